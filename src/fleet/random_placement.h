// Random fleets on WorkGrid, and the fit test that both placements share.
//
// A ship is its first cell (x, y), column first, its extent e (length - 1)
// and its orientation: 0 runs down from the first cell, nonzero runs right.
#pragma once

#include <cstdint>

#include "fleet/grids.h"

std::int16_t ShipFits(std::int16_t x, std::int16_t y, std::int16_t extent,
                      std::int16_t orientation);
void PlaceShipsRandomly(std::int16_t length, std::int16_t count);
void RandomPlayerFleet();

// Writes a ship's cells as Ship and its halo, every cell beside it by a side
// or a corner and on the grid, as Blocked. The caller has checked the fit, so
// no halo cell holds a ship.
template <typename Cell>
void LayShip(Grid<Cell>& grid, int x, int y, int extent, int orientation) {
  const int lastCol = orientation != 0 ? x + extent : x;
  const int lastRow = orientation != 0 ? y : y + extent;
  for (int r = y - 1; r <= lastRow + 1; ++r)
    for (int c = x - 1; c <= lastCol + 1; ++c)
      if (OnGrid(r, c))
        grid(r, c) = (r >= y && r <= lastRow && c >= x && c <= lastCol)
                         ? Cell(Ship)
                         : Cell(Blocked);
}
