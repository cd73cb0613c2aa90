// The machine's glyphs: code-page-437 code -> 8 rows of 8 pixels, the
// leftmost pixel the highest bit. Written by tools/font_table.cpp.
#pragma once

#include <cstdint>

extern const std::uint8_t FontGlyphs[256][8];
