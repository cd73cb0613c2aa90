// torvenhald-level-choice: the site's index.html, the page's own with its
// choice of the computer's level filled in from the table of levels
// (battle/levels.h): an option for each level, in the table's order, which
// is the order SetComputerLevel counts, the game's own level chosen.
//
//   node torvenhald-level-choice.js PAGE SITE_PAGE
//
// Built by Emscripten with the page and run by Node.js, as the icons' tool.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "battle/levels.h"
#include "fleet/grids.h"

// The line of the page that the options take the place of.
constexpr const char* Marker = "<!-- the levels of battle/levels.h -->";

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: torvenhald-level-choice PAGE SITE_PAGE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = page.find(Marker);
  if (!in || at == std::string::npos) {
    std::fprintf(stderr, "torvenhald-level-choice: no \"%s\" in %s\n", Marker, argv[1]);
    return 1;
  }
  const std::size_t lineStart = page.rfind('\n', at) + 1;
  const std::string indent = page.substr(lineStart, at - lineStart);
  std::ostringstream options;
  for (std::size_t i = 0; i < Levels.size(); ++i)
    options << (i == 0 ? "" : indent) << "<option value=\"" << Levels[i].name << "\""
            << (Levels[i].number == LevelNormal ? " selected" : "") << ">" << Levels[i].name
            << "</option>" << (i + 1 < Levels.size() ? "\n" : "");
  std::ofstream out(argv[2]);
  out << page.substr(0, at) << options.str() << page.substr(at + std::string(Marker).size());
  if (!out.flush()) {
    std::fprintf(stderr, "torvenhald-level-choice: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
