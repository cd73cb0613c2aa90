#include "fleet/grids.h"

#include <cmath>

Grid<std::int16_t> PlayerGrid;
Grid<std::int16_t> ComputerGrid;
Grid<float> WorkGrid;
std::int16_t ShipTally[5];
std::int16_t LargestAfloat;
std::int16_t GameState;
bool ComputerFleetHidden;
std::int16_t CursorCol;
std::int16_t CursorRow;
std::int16_t ComputerLevel;
std::int16_t NextComputerLevel;

void EraseGridRecords() {
  PlayerGrid = {};
  ComputerGrid = {};
  WorkGrid = {};
  for (auto& count : ShipTally) count = 0;
  LargestAfloat = 0;
  GameState = 0;
  ComputerFleetHidden = false;
  CursorCol = 0;
  CursorRow = 0;
  ComputerLevel = LevelNormal;
  NextComputerLevel = LevelNormal;
}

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
  for (const FleetEntry& entry : Fleet)
    if (ShipTally[entry.length] != entry.count)
      return entry.length == 4 ? otherwise : entry.length;
  return 0;
}
