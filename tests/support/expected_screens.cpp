/*
 * Brings the headless console to a known screen by playing seed 1 until its scripted keys run out,
 * and tells which cells of that screen a comparison must leave out. The exception for used-up keys
 * is the normal way out of RunGame, and Screen keeps the last picture drawn.
 */
#include "expected_screens.h"

#include "fleet/grids.h"
#include "frontends/headless/headless_console.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "screen/drawing.h"

void PlayToScreen(ExpectedScreen which) {
  EraseRecords();
  ResetHeadless(1);
  if (which == ExpectedScreen::Battle) Headless.keys.push_back(KeyStrEnd);
  try {
    RunGame();
  } catch (const KeysUsedUp&) {
  }
}

// GridTop and the Left constants name the line just before the grid, so its cells are at offsets 1
// to 10.
bool CellVaries(int row, int col, ExpectedScreen which) {
  const bool playerGrid = row > GridTop && row <= GridTop + 10 && col > PlayerGridLeft &&
                          col <= PlayerGridLeft + 10;
  const bool cursor = which == ExpectedScreen::Battle && row == GridTop + CursorRow &&
                      col == ComputerGridLeft + CursorCol;
  return playerGrid || cursor;
}
