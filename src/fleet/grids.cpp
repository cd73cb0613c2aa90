/*
 * Holds the game's shared state and the few operations over it: copies between WorkGrid and the
 * two fleets' grids, and the scan of ShipTally against Fleet.
 */
#include "fleet/grids.h"

#include <cmath>

Grid<std::int16_t> PlayerGrid;
Grid<std::int16_t> ComputerGrid;
Grid<float> WorkGrid;
std::int16_t ShipTally[LongestShip + 1];
std::int16_t LargestAfloat;
std::int16_t GameState;
bool ComputerFleetHidden;
std::int16_t CursorCol;
std::int16_t CursorRow;
std::int16_t ComputerLevel;
std::int16_t NextComputerLevel;

void PlayerGridToWork() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) WorkGrid(r, c) = PlayerGrid(r, c);
}

void WorkToComputerGrid() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      ComputerGrid(r, c) =
          static_cast<std::int16_t>(std::nearbyint(WorkGrid(r, c)));
}

std::int16_t LongestUncounted(std::int16_t otherwise) {
  // With the four and both threes counted but only two of the twos, the scan stops at length 2.
  for (const FleetEntry& entry : Fleet)
    if (ShipTally[entry.length] != entry.count)
      return entry.length == LongestShip ? otherwise : entry.length;
  return 0;
}
