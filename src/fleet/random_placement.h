// Random fleets on WorkGrid, and the fit test that both placements share.
//
// A ship is its first cell (x, y), column first, its extent e (length - 1)
// and its orientation: 0 runs down from the first cell, nonzero runs right.
#pragma once

#include <cstdint>

#include "fleet/grids.h"

// 1 when every cell of the ship holds 0 in WorkGrid, else 0: the one fit
// test of both placements. Reads the cells from the first one on and stops
// at the first that is taken; the caller keeps the ship on the grid. Changes
// nothing.
std::int16_t ShipFits(std::int16_t x, std::int16_t y, std::int16_t extent,
                      std::int16_t orientation);
// Adds `count` ships of `length` to WorkGrid, each with its halo, where it
// fits: three random draws an attempt (orientation, column, row) until it
// does. Never erases WorkGrid, which holds only earlier placement.
void PlaceShipsRandomly(std::int16_t length, std::int16_t count);
// The whole fleet at random for the player: erases WorkGrid and PlayerGrid,
// lays the fleet into WorkGrid, copies its ships alone into PlayerGrid (the
// halos stay in WorkGrid) and redraws both grids. Leaves ShipTally alone.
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
