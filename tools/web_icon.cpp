// torvenhald-web-icon: the page's icon, the game's own icon at 32 pixels, as
// a PNG.
//
//   node torvenhald-web-icon.js FILE
//
// Built by Emscripten with the page and run by Node.js, so that the page's
// build needs no native tools.
#include <cstdio>

#include "frontends/pixels/icon.h"
#include "png_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: torvenhald-web-icon FILE\n", stderr);
    return 2;
  }
  constexpr int Size = 2 * IconBaseSize;
  if (WritePng(argv[1], Size, Size, RenderIcon(Size))) return 0;
  std::fprintf(stderr, "torvenhald-web-icon: cannot write %s\n", argv[1]);
  return 1;
}
