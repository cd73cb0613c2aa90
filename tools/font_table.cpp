// Writes the game's glyph table: the 256 code-page-437 glyphs of PSF console
// fonts of 8 x 8 pixels, found through each font's Unicode table, as C++
// source. Run by the build's target font-table; its output is kept in the
// sources, so that a build needs no font.
//
//   torvenhald-font-table FONT.psf[.gz]... OUTPUT.cpp
//
// Each code takes its glyph from the first font that gives its character a
// glyph of its own. A font of few glyphs draws some characters with the
// glyph of a neighbour (the double box-drawing lines with the single ones);
// such a code then comes from the next font that tells them apart, and from
// the first font only when none does.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "psf_font.h"

namespace {

// Characters close enough to show a code whose own character a font lacks.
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

// Whether another code's character is drawn with the same glyph.
bool Shared(const PsfFont& font, int code, int glyph) {
  for (int other = 0; other < 256; ++other)
    if (other != code && GlyphOfCode(font, static_cast<std::uint8_t>(other)) == glyph) return true;
  return false;
}

struct Choice {
  int font;   // -1: blank
  int glyph;
};

Choice Choose(const std::vector<PsfFont>& fonts, int code) {
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    const int glyph = GlyphOrStand(fonts[f], code);
    if (glyph >= 0 && !Shared(fonts[f], code, glyph)) return {static_cast<int>(f), glyph};
  }
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    const int glyph = GlyphOrStand(fonts[f], code);
    if (glyph >= 0) return {static_cast<int>(f), glyph};
  }
  return {-1, -1};
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A comment of the text, in lines of at most 78 columns.
std::string Comment(const std::string& text) {
  std::string out, line = "//";
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (line.size() + 1 + word.size() > 78) {
      out += line + "\n";
      line = "//";
    }
    line += " " + word;
  }
  return out + line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: torvenhald-font-table FONT.psf[.gz]... OUTPUT.cpp\n");
    return 2;
  }
  const std::vector<std::string> paths(argv + 1, argv + argc - 1);
  const char* output = argv[argc - 1];
  std::vector<PsfFont> fonts(paths.size());
  for (std::size_t f = 0; f < paths.size(); ++f) {
    std::string error;
    if (!ReadPsfFont(paths[f], fonts[f], error)) {
      std::fprintf(stderr, "torvenhald-font-table: %s\n", error.c_str());
      return 1;
    }
    if (fonts[f].width != 8 || fonts[f].height != 8) {
      std::fprintf(stderr, "torvenhald-font-table: %s is %d x %d, not 8 x 8\n", paths[f].c_str(),
                   fonts[f].width, fonts[f].height);
      return 1;
    }
  }
  // A first font that lacks the glyphs of the game itself is the wrong font.
  for (const int needed : {0x20, 0x41, 0xB1, 0xBA, 0xBB, 0xBC, 0xC8, 0xC9, 0xCD, 0xDB, 0xFA})
    if (GlyphOrStand(fonts[0], needed) < 0) {
      std::fprintf(stderr, "torvenhald-font-table: %s has no glyph for code 0x%02X\n",
                   paths[0].c_str(), needed);
      return 1;
    }
  std::string blanks;
  std::vector<std::string> fromOthers(fonts.size());
  std::ostringstream rows;
  for (int code = 0; code < 256; ++code) {
    const Choice choice = Choose(fonts, code);
    char name[8];
    std::snprintf(name, sizeof name, " 0x%02X", code);
    if (choice.font < 0) blanks += name;
    if (choice.font > 0) fromOthers[choice.font] += name;
    std::uint8_t bits[8] = {};
    if (choice.font >= 0)
      for (int y = 0; y < 8; ++y) bits[y] = GlyphRow(fonts[choice.font], choice.glyph, y);
    char line[96];
    std::snprintf(line, sizeof line,
                  "    {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},  // 0x%02X\n",
                  bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6], bits[7], code);
    rows << line;
  }
  std::ostringstream out;
  out << Comment("The code-page-437 glyphs of the VGA font at 8 x 8 pixels, written by "
                 "tools/font_table.cpp from console-setup's " + BaseName(paths[0]) +
                 " (public domain): remake it with the build's target font-table, never by hand.");
  for (std::size_t f = 1; f < fonts.size(); ++f)
    if (!fromOthers[f].empty())
      out << Comment("From " + BaseName(paths[f]) + ", which tells them apart:" + fromOthers[f] + ".");
  if (!blanks.empty()) out << Comment("Blank, for want of their characters in the fonts:" + blanks + ".");
  out << "#include \"frontends/pixels/font_table.h\"\n\n"
         "const std::uint8_t FontGlyphs[256][8] = {\n"
      << rows.str() << "};\n";
  std::ofstream file(output, std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "torvenhald-font-table: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
