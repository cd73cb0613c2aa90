// torvenhald-level-choice: the site's index.html, the page's own with its
// choice of the computer's level filled in from the table of levels
// (level_choice.h).
//
//   node torvenhald-level-choice.js PAGE SITE_PAGE
//
// Built by Emscripten with the page and run by Node.js, as the icons' tool.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "level_choice.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: torvenhald-level-choice PAGE SITE_PAGE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::optional<std::string> written = WithLevelChoice(page);
  if (!in || !written) {
    std::fprintf(stderr, "torvenhald-level-choice: no \"%s\" in %s\n", LevelChoiceMarker, argv[1]);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << *written;
  if (!out.flush()) {
    std::fprintf(stderr, "torvenhald-level-choice: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
