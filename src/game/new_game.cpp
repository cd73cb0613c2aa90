#include "game/new_game.h"

#include "fleet/grids.h"
#include "fleet/manual_placement.h"
#include "fleet/random_placement.h"
#include "screen/console.h"
#include "screen/drawing.h"

void NewGame() {
  WorkGrid = {};
  PlayerGrid = {};
  for (auto& count : ShipTally) count = 0;
  ComputerGrid = {};
  // Blanks every cell: wipes the old game's marks and revealed ships.
  DrawGrids();

  for (std::int16_t n = 1; n <= 10; ++n) {
    MoveTo(static_cast<std::int16_t>(n + GridTop), 19);
    PutNumber3(n);
  }
  MoveTo(16, 9);
  PutLine("ABCDEFGHIJ");
  MoveTo(16, 23);
  PutLine("ABCDEFGHIJ");
  // The frames come after the row numbers: the left frame's right edge then
  // covers each number's leading blank, and the frame stays unbroken.
  DrawGridFrame(PlayerGridLeft, White);
  DrawGridFrame(ComputerGridLeft, White);

  PlaceFleetByHand();

  WorkGrid = {};
  for (auto& count : ShipTally) count = 0;
  for (const FleetEntry& entry : Fleet)
    PlaceShipsRandomly(entry.length, entry.count);
  WorkToComputerGrid();

  // Only ships go into battle: the placement halos are dropped.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      if (PlayerGrid(r, c) != Ship) PlayerGrid(r, c) = Empty;
      if (ComputerGrid(r, c) != Ship) ComputerGrid(r, c) = Empty;
    }

  DrawBox(7, 18, 26, 4);
  PutAt(19, 8, "[ARROWS] - Move cursor    ");
  PutAt(20, 8, " [SPACE] - Fire           ");
  PutAt(21, 8, "   [END] - Restart game   ");
  PutAt(22, 8, "   [ESC] - Exit           ");

  GameState = 0;
  LargestAfloat = 4;
  DrawGrids();
}
