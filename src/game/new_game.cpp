#include "game/new_game.h"

#include "battle/hard_aim.h"
#include "battle/levels.h"
#include "battle/target_board.h"
#include "fleet/grids.h"
#include "fleet/manual_placement.h"
#include "game/played_game.h"
#include "screen/console.h"
#include "screen/drawing.h"

// The computer's fleet into WorkGrid and ComputerGrid, as its level lays
// it, without the halos.
static void LayComputerFleet() {
  WorkGrid = {};
  for (auto& count : ShipTally) count = 0;
  for (const FleetEntry& entry : Fleet) LevelOf(ComputerLevel).layShips(entry.length, entry.count);
  WorkToComputerGrid();
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (ComputerGrid(r, c) != Ship) ComputerGrid(r, c) = Empty;
}

void NewGame() {
  WorkGrid = {};
  PlayerGrid = {};
  for (auto& count : ShipTally) count = 0;
  ComputerGrid = {};
  // The hard computer's fleets in mind were the last game's: its first shot
  // draws them afresh.
  HardAim = {};
  // Blanks every cell: wipes the old game's marks and revealed ships.
  DrawGrids();

  for (std::int16_t n = 1; n <= 10; ++n) {
    MoveTo(static_cast<std::int16_t>(n + GridTop), RowNumbersCol);
    PutNumber3(n);
  }
  MoveTo(ColumnLettersRow, PlayerGridLeft + 1);
  PutLine(ColumnLetters);
  MoveTo(ColumnLettersRow, ComputerGridLeft + 1);
  PutLine(ColumnLetters);
  // The frames come after the row numbers: the left frame's right edge then
  // covers each number's leading blank, and the frame stays unbroken.
  DrawGridFrame(PlayerGridLeft, White);
  DrawGridFrame(ComputerGridLeft, White);

  PlaceFleetByHand();

  // A level chosen during the placement is this game's.
  ComputerLevel = NextComputerLevel;
  LayComputerFleet();

  // Only ships go into battle: the placement halos are dropped.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (PlayerGrid(r, c) != Ship) PlayerGrid(r, c) = Empty;

  DrawLegend(BattleLegend);

  GameState = 0;
  LargestAfloat = 4;
  DrawGrids();
}

bool BattleBegun() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (ComputerGrid(r, c) == Miss || ComputerGrid(r, c) == Hit) return true;
  return false;
}

void TakeChosenLevel() {
  if (NextComputerLevel == ComputerLevel) return;
  const bool sameFleet = LevelOf(NextComputerLevel).layShips == LevelOf(ComputerLevel).layShips;
  ComputerLevel = NextComputerLevel;
  if (!sameFleet) LayComputerFleet();
}

void EraseRecords() {
  EraseGridRecords();
  // Not yet made, as at the start: the computer's first shot makes it.
  Target = {};
  HardAim = {};
  EraseDrawingRecords();
  EraseScreenRecords();
  ErasePlayedGameRecords();
}
