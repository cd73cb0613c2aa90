#include "game/new_game.h"

#include "battle/hard_aim.h"
#include "battle/opponent.h"
#include "battle/target_board.h"
#include "fleet/grids.h"
#include "fleet/manual_placement.h"
#include "game/played_game.h"
#include "game/records.h"
#include "screen/console.h"
#include "screen/drawing.h"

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

  ComputerFleetHidden = CurrentOpponent->fleetHidden;
  OpponentLaysFleet();

  // Only ships go into battle: the placement halos are dropped.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (PlayerGrid(r, c) != Ship) PlayerGrid(r, c) = Empty;

  DrawLegend(BattleLegend);

  GameState = 0;
  LargestAfloat = LongestShip;
  DrawGrids();
}

bool BattleBegun() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      for (const std::int16_t code : {ComputerGrid(r, c), PlayerGrid(r, c)})
        if (code == Miss || code == Hit) return true;
  return false;
}

void EraseRecords() {
#define TORVENHALD_RESTORE(record, start) Restore(record, start);
  TORVENHALD_RECORDS(TORVENHALD_RESTORE)
#undef TORVENHALD_RESTORE
  EraseDrawingRecords();
  ErasePlayedGameRecords();
}
