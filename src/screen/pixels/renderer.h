// The machine's own screen: the screen model as 320 x 200 pixels, 40 x 25
// cells of 8 x 8 glyphs in the 16-colour palette, and where that picture
// stands in a window or on a page. Plain code, shared by every front end
// that draws pixels.
#pragma once

#include <cstdint>

#include "screen/console.h"

constexpr int PixelWidth = ScreenCols * 8;   // 320
constexpr int PixelHeight = ScreenRows * 8;  // 200

// 0xRRGGBB of each palette colour.
extern const std::uint32_t PaletteRgb[16];

// One 0xRRGGBB pixel per machine pixel, row by row from the top left.
struct Picture {
  std::uint32_t pixels[PixelHeight][PixelWidth];
};

// Every cell's glyph in its foreground colour over the one background.
void RenderScreen(const ScreenModel& screen, Picture& picture);

// The picture in an area of w x h screen pixels: each machine pixel k wide and
// 1.2 k tall (rounded to whole pixels), k the largest that fits (at least 1),
// centred, black around it.
struct Viewport {
  int scale;           // k
  int x, y;            // top left of the picture in the area
  int width, height;   // the picture's size in screen pixels
};
Viewport FitViewport(int areaWidth, int areaHeight);

// The screen cell under an area pixel, 1-based; false outside the picture.
bool CellAt(const Viewport& viewport, int px, int py, std::int16_t& row,
            std::int16_t& col);
