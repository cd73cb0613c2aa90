// Writes the game's glyph table: the 256 code-page-437 glyphs of a PSF
// console font of 8 x 8 pixels, found through the font's Unicode table, as
// C++ source. Run by the build's target font_table; its output is kept in
// the sources, so that a build needs no font.
//
//   torvenhald-font-table FONT.psf[.gz] OUTPUT.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "psf_font.h"

namespace {

// Characters close enough to show a code whose own character the font lacks.
struct Stand {
  std::uint8_t code;
  char32_t character;
};
constexpr Stand Stands[] = {
    {0x10, 0x25B6},  // black right-pointing triangle for the pointer
    {0x11, 0x25C0},  // black left-pointing triangle for the pointer
};

int GlyphOrStand(const PsfFont& font, int code) {
  const int glyph = GlyphOfCode(font, static_cast<std::uint8_t>(code));
  if (glyph >= 0) return glyph;
  for (const Stand& stand : Stands) {
    const auto found = font.glyphOf.find(stand.character);
    if (stand.code == code && found != font.glyphOf.end()) return found->second;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: torvenhald-font-table FONT.psf[.gz] OUTPUT.cpp\n");
    return 2;
  }
  PsfFont font;
  std::string error;
  if (!ReadPsfFont(argv[1], font, error)) {
    std::fprintf(stderr, "torvenhald-font-table: %s\n", error.c_str());
    return 1;
  }
  if (font.width != 8 || font.height != 8) {
    std::fprintf(stderr, "torvenhald-font-table: %s is %d x %d, not 8 x 8\n", argv[1],
                 font.width, font.height);
    return 1;
  }
  std::string blanks;
  std::ostringstream rows;
  for (int code = 0; code < 256; ++code) {
    const int glyph = GlyphOrStand(font, code);
    if (glyph < 0) {
      char name[8];
      std::snprintf(name, sizeof name, " 0x%02X", code);
      blanks += name;
    }
    char line[96];
    std::snprintf(line, sizeof line, "    {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},  // 0x%02X\n",
                  glyph < 0 ? 0 : GlyphRow(font, glyph, 0), glyph < 0 ? 0 : GlyphRow(font, glyph, 1),
                  glyph < 0 ? 0 : GlyphRow(font, glyph, 2), glyph < 0 ? 0 : GlyphRow(font, glyph, 3),
                  glyph < 0 ? 0 : GlyphRow(font, glyph, 4), glyph < 0 ? 0 : GlyphRow(font, glyph, 5),
                  glyph < 0 ? 0 : GlyphRow(font, glyph, 6), glyph < 0 ? 0 : GlyphRow(font, glyph, 7), code);
    rows << line;
  }
  // A font that lacks the glyphs of the game itself is the wrong font.
  for (const int needed : {0x20, 0x41, 0xB1, 0xBA, 0xBB, 0xBC, 0xC8, 0xC9, 0xCD, 0xDB, 0xFA})
    if (GlyphOrStand(font, needed) < 0) {
      std::fprintf(stderr, "torvenhald-font-table: %s has no glyph for code 0x%02X\n", argv[1], needed);
      return 1;
    }
  std::ostringstream out;
  out << "// The code-page-437 glyphs of the VGA font at 8 x 8 pixels, written by\n"
         "// tools/font_table.cpp from console-setup's Uni2-VGA8.psf.gz (public\n"
         "// domain): remake it with the build's target font_table, never by hand.\n"
         "// Blank, for want of their characters in the font:"
      << blanks << ".\n"
         "#include \"screen/pixels/font_table.h\"\n\n"
         "const std::uint8_t FontGlyphs[256][8] = {\n"
      << rows.str() << "};\n";
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "torvenhald-font-table: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
