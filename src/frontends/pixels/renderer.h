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
// 1.2 k tall (rounded to whole pixels), k the largest that fits, centred,
// black around it. The picture is 320 k x 240 k. In an area smaller than
// 320 x 240 it is not shown: scale 0, nothing inside, so that nothing is ever
// drawn outside the area.
struct Viewport {
  int scale;           // k
  int x, y;            // top left of the picture in the area
  int width, height;   // the picture's size in screen pixels
};
Viewport FitViewport(int areaWidth, int areaHeight);

// The first screen row, from the picture's top, of machine row my (0 to
// 200): 1.2 k my rounded to the nearest, so rows are 1.2 k tall on average.
int PictureRowTop(const Viewport& viewport, int my);
// The machine row under screen row py of the picture (0 <= py < height).
int MachineRowAt(const Viewport& viewport, int py);

// The screen cell under an area pixel, 1-based; false outside the picture.
bool CellAt(const Viewport& viewport, int px, int py, std::int16_t& row,
            std::int16_t& col);

// The area pixels of cells [col0, col0 + cols) of row `row` (0-based), the
// part inside the w x h area: what a front end sends on after ScaleCells.
// Width and height 0 when none of it is inside.
struct PixelRect {
  int x, y, width, height;
};
PixelRect CellsRect(const Viewport& viewport, int areaWidth, int areaHeight, int row, int col0,
                    int cols);

// Writes the screen pixels of cells [row0, row0 + rows) x [col0, col0 + cols)
// (0-based) of the picture, scaled, into an area of 32-bit pixels given as
// `pitch` pixels a row. `pack` turns a 0xRRGGBB colour into the area's own
// pixel format.
struct PixelFormat {
  int redShift, greenShift, blueShift;
  std::uint32_t opaque;  // bits set in every pixel (alpha)
};
constexpr PixelFormat Xrgb8888 = {16, 8, 0, 0};
void ScaleCells(const Picture& picture, const Viewport& viewport,
                const PixelFormat& format, std::uint32_t* area, int pitch,
                int row0, int col0, int rows, int cols);
