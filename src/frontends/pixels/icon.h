// The game's icon: four of its own glyphs (a ship, a hit, a miss and the
// battle cursor) in white on the blue of play, 2 x 2 cells of the machine's
// screen, drawn by the renderer and scaled by whole pixels.
#pragma once

#include <cstdint>
#include <vector>

// The icon's size at scale 1, in pixels: 2 cells of 8.
constexpr int IconBaseSize = 16;

// A size x size icon as 0xRRGGBB pixels, row by row; size a multiple of 16.
std::vector<std::uint32_t> RenderIcon(int size);
// The icon for a launcher that cuts it to its own shape (a "maskable" icon of
// a web app): the glyphs at the largest whole scale that keeps them inside
// the circle of 0.4 size around the middle, which every such shape keeps, on
// blue to the edges. size is even and at least 48.
std::vector<std::uint32_t> RenderMaskableIcon(int size);
