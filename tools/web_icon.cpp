// torvenhald-web-icon: the page's icons, drawn by the game's own icon
// renderer, as PNG files in the site's folder: icon.png (32 pixels, the
// page's own), icon-192.png and icon-512.png (the installed app's), and
// icon-maskable.png (512 pixels, for launchers that cut icons to a shape).
//
//   node torvenhald-web-icon.js DIR
//
// Built by Emscripten with the page and run by Node.js, so that the page's
// build needs no native tools.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/pixels/icon.h"
#include "png_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: torvenhald-web-icon DIR\n", stderr);
    return 2;
  }
  struct Icon {
    const char* name;
    int size;
    std::vector<std::uint32_t> pixels;
  };
  const Icon icons[] = {
      {"icon.png", 32, RenderIcon(32)},
      {"icon-192.png", 192, RenderIcon(192)},
      {"icon-512.png", 512, RenderIcon(512)},
      {"icon-maskable.png", 512, RenderMaskableIcon(512)},
  };
  for (const Icon& icon : icons) {
    const std::string path = std::string(argv[1]) + "/" + icon.name;
    if (!WritePng(path.c_str(), icon.size, icon.size, icon.pixels)) {
      std::fprintf(stderr, "torvenhald-web-icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
