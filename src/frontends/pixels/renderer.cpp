/*
 * Turns the screen model into palette-coloured pixels, then places and stretches them in an area
 * of any size. FitViewport picks the scale that the later functions take. PictureRowTop and
 * MachineRowAt are inverse roundings of the same 1.2 k stretch, so drawing, clipping and pointer
 * lookup agree on which screen row belongs to which cell.
 */
#include "frontends/pixels/renderer.h"

#include <algorithm>
#include <cstddef>

#include "frontends/pixels/font_table.h"

const std::uint32_t PaletteRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void RenderScreen(const ScreenModel& screen, Picture& picture) {
  // The mask keeps the index within the 16 palette entries whatever the model holds.
  const std::uint32_t paper = PaletteRgb[screen.background & 15];
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) {
      const ScreenCell& cell = screen.cells[r][c];
      const std::uint32_t ink = PaletteRgb[cell.foreground & 15];
      const std::uint8_t* glyph = FontGlyphs[cell.glyph];
      for (int y = 0; y < 8; ++y) {
        std::uint32_t* out = &picture.pixels[r * 8 + y][c * 8];
        for (int x = 0; x < 8; ++x) out[x] = (glyph[y] & (0x80 >> x)) != 0 ? ink : paper;
      }
    }
}

Viewport FitViewport(int areaWidth, int areaHeight) {
  // The picture is 320 k x 240 k: 200 rows of 1.2 k.
  const int k = std::min(areaWidth / PixelWidth, areaHeight / (PixelHeight * 6 / 5));
  // Area 1000 x 700: min(3, 2) gives k 2, a 640 x 480 picture at (180, 110).
  if (k < 1) return {};
  Viewport v{};
  v.scale = k;
  v.width = PixelWidth * k;
  v.height = PixelHeight * 6 / 5 * k;
  v.x = (areaWidth - v.width) / 2;
  v.y = (areaHeight - v.height) / 2;
  return v;
}

int PictureRowTop(const Viewport& viewport, int my) {
  // Adding 5 before dividing by 10 rounds to nearest in integers. At scale 1, rows 0 to 5 start at
  // 0, 1, 2, 4, 5 and 6, so row 2 is two screen rows tall.
  return (12 * viewport.scale * my + 5) / 10;
}

// The largest my with PictureRowTop(my) <= py: 12 k my + 5 < 10 (py + 1).
int MachineRowAt(const Viewport& viewport, int py) {
  // At scale 1, py 3 gives 34 / 12 = 2 and py 4 gives 44 / 12 = 3, matching those tops.
  return (10 * py + 4) / (12 * viewport.scale);
}

bool CellAt(const Viewport& viewport, int px, int py, std::int16_t& row,
            std::int16_t& col) {
  const int x = px - viewport.x, y = py - viewport.y;
  // This test must precede the divisions: a viewport of scale 0 has width 0, so it rejects every
  // point before dividing by zero.
  if (x < 0 || y < 0 || x >= viewport.width || y >= viewport.height) return false;
  col = static_cast<std::int16_t>(x / viewport.scale / 8 + 1);
  row = static_cast<std::int16_t>(MachineRowAt(viewport, y) / 8 + 1);
  return true;
}

PixelRect CellsRect(const Viewport& viewport, int areaWidth, int areaHeight, int row, int col0,
                    int cols) {
  const Viewport& v = viewport;
  const int left = std::max(0, v.x + col0 * 8 * v.scale);
  const int top = std::max(0, v.y + PictureRowTop(v, row * 8));
  const int right = std::min(areaWidth, v.x + (col0 + cols) * 8 * v.scale);
  const int bottom = std::min(areaHeight, v.y + PictureRowTop(v, row * 8 + 8));
  // Cells wholly outside the area leave the clipped edges crossed or equal, which would give a
  // negative or zero size.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

void ScaleCells(const Picture& picture, const Viewport& viewport,
                const PixelFormat& format, std::uint32_t* area, int pitch,
                int row0, int col0, int rows, int cols) {
  // Nothing is clipped here: the caller's cells and viewport must lie within the area. Scale 0
  // writes nothing.
  const int k = viewport.scale;
  const int left = viewport.x + col0 * 8 * k;
  const int width = cols * 8 * k;
  for (int my = row0 * 8; my < (row0 + rows) * 8; ++my) {
    const std::uint32_t* source = &picture.pixels[my][col0 * 8];
    const int top = viewport.y + PictureRowTop(viewport, my);
    // Ending at the next row's top leaves no gap or overlap. From scale 1 up, each machine row
    // gets at least one screen row.
    const int bottom = viewport.y + PictureRowTop(viewport, my + 1);
    // The first screen row of a machine row is drawn; the others copy it.
    std::uint32_t* first = area + static_cast<std::ptrdiff_t>(top) * pitch + left;
    for (int mx = 0; mx < cols * 8; ++mx) {
      const std::uint32_t rgb = source[mx];
      const std::uint32_t pixel = ((rgb >> 16 & 0xFF) << format.redShift) |
                                  ((rgb >> 8 & 0xFF) << format.greenShift) |
                                  ((rgb & 0xFF) << format.blueShift) | format.opaque;
      std::fill_n(first + mx * k, k, pixel);
    }
    for (int py = top + 1; py < bottom; ++py)
      std::copy_n(first, width, area + static_cast<std::ptrdiff_t>(py) * pitch + left);
  }
}
