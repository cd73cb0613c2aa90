/*
 * Draws the icon by filling four cells of a blank screen model, passing it through RenderScreen
 * and enlarging the picture's corner. The maskable variant calls the plain one at a smaller size
 * and pastes the result, centred, on blue.
 */
#include "frontends/pixels/icon.h"

#include <cmath>
#include <memory>

#include "frontends/pixels/renderer.h"
#include "screen/drawing.h"

std::vector<std::uint32_t> RenderIcon(int size) {
  auto screen = std::make_unique<ScreenModel>();
  screen->background = static_cast<std::uint8_t>(Blue);
  const char glyphs[2][2] = {{GlyphShip, GlyphHit}, {GlyphMiss, GlyphShade}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      screen->cells[r][c] = {static_cast<std::uint8_t>(glyphs[r][c]), static_cast<std::uint8_t>(White)};
  auto picture = std::make_unique<Picture>();
  RenderScreen(*screen, *picture);
  // Each picture pixel becomes a k x k block: at size 48, k is 3, so x 0 to 2 read picture column
  // 0 and x 47 reads column 15.
  const int k = size / IconBaseSize;
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      icon[static_cast<std::size_t>(y) * size + x] = picture->pixels[y / k][x / k];
  return icon;
}

std::vector<std::uint32_t> RenderMaskableIcon(int size) {
  // The glyphs' square fits the circle when its side is at most the
  // circle's diameter over the square root of 2.
  const int k = static_cast<int>(0.8 * size / std::sqrt(2.0)) / IconBaseSize;
  // Size 192 gives k = 108 / 16 = 6, side 96 and offset 48.
  const int side = k * IconBaseSize;
  const int offset = (size - side) / 2;
  const std::vector<std::uint32_t> glyphs = RenderIcon(side);
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size, PaletteRgb[Blue]);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      icon[static_cast<std::size_t>(y + offset) * size + x + offset] =
          glyphs[static_cast<std::size_t>(y) * side + x];
  return icon;
}
