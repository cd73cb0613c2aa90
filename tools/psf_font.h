// A console font in the PC Screen Font format (PSF 1 or 2, gzip-compressed
// or not) with its Unicode table, its glyphs found by the code page of the
// screen (screen/code_page.h): what the font tool needs to turn the font into
// the game's glyph table, and what the tests check that table against.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PsfFont {
  int glyphCount;
  int width;
  int height;
  int bytesPerRow;
  std::vector<std::uint8_t> bitmaps;   // glyph after glyph, row by row
  std::map<char32_t, int> glyphOf;     // Unicode character -> glyph index
};

// Reads a font file; false with a reason in `error` when it cannot be read
// or is no PSF font with a Unicode table.
bool ReadPsfFont(const std::string& path, PsfFont& font, std::string& error);

// The glyph index of a code-page-437 code, -1 when the font has none.
int GlyphOfCode(const PsfFont& font, std::uint8_t code);

// Row y of glyph `glyph` as 8 bits, the leftmost pixel the highest bit.
std::uint8_t GlyphRow(const PsfFont& font, int glyph, int y);
