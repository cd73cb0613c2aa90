#include "battle/shots.h"

#include "fleet/grids.h"
#include "screen/console.h"
#include "screen/drawing.h"

// The flash of the whole screen, which calm mode leaves out.
static void Flash(std::int16_t colour) {
  if (!CalmMode) SetBackground(colour);
}

// Calm mode's sign of a shot instead: the frame of the grid that was shot at
// takes the colour of what the shot found (light blue a miss, yellow a hit,
// white a cell already shot) and keeps it until a shot there finds something
// else. A run of hits or of misses thus changes nothing, and during play a
// colour lasts at least a shot and a blink of the cursor: four changes take
// at least 45 units, 1.1 s at the terminal's pace (DrawGridFrame holds back
// the quicker ones of a game that is over). The frame back to white after
// each flash would change it four times in 0.7 s.
static void ColourFrame(std::int16_t frameLeft, std::int16_t colour) {
  if (CalmMode) DrawGridFrame(frameLeft, colour);
}

// Marks the shot cell and flashes the screen: light blue for a miss, light red
// and yellow three times for a hit, nothing for a resolved cell; in calm mode
// the same pauses with the frame coloured instead. Gives 0 for a miss, 1 for
// a hit, -1 for a resolved cell. The caller ends the flash.
static std::int16_t MarkShot(std::int16_t& cell, std::int16_t frameLeft) {
  if (cell == Empty) {
    Flash(LightBlue);
    ColourFrame(frameLeft, LightBlue);
    cell = Miss;
    return 0;
  }
  if (cell == Ship) {
    ColourFrame(frameLeft, Yellow);
    for (int i = 0; i < 3; ++i) {
      Flash(LightRed);
      Pause(FlashUnits);
      Flash(Yellow);
      Pause(FlashUnits);
    }
    cell = Hit;
    return 1;
  }
  ColourFrame(frameLeft, White);
  return -1;
}

bool PlayerShooting = false;

static void EndFlash() {
  Pause(FlashUnits);
  Flash(Blue);
}

std::int16_t PlayerFire(std::int16_t x, std::int16_t y) {
  PlayerShooting = true;
  const std::int16_t result = MarkShot(ComputerGrid(y, x), ComputerGridLeft);
  EndFlash();
  return result;
}

std::int16_t FireAtPlayer(std::int16_t x, std::int16_t y) {
  PlayerShooting = false;
  const std::int16_t result = MarkShot(PlayerGrid(y, x), PlayerGridLeft);
  if (result == 1) {
    // Ships never touch, so no ship can lie diagonally beside a hit.
    BlockIfEmpty(y - 1, x - 1);
    BlockIfEmpty(y + 1, x - 1);
    BlockIfEmpty(y - 1, x + 1);
    BlockIfEmpty(y + 1, x + 1);
    CloseSunkShip(x, y);
  }
  EndFlash();
  return result == 1 ? 1 : 0;
}

void BlockIfEmpty(int row, int col) {
  if (OnGrid(row, col) && PlayerGrid(row, col) == Empty)
    PlayerGrid(row, col) = Blocked;
}

// The run of hits through (row, col) along the step (dr, dc): when it is as
// long as LargestAfloat, the first cells beyond each end are blocked.
static void CloseRun(int row, int col, int dr, int dc) {
  int length = 1;
  int beforeRow = row - dr, beforeCol = col - dc;
  while (OnGrid(beforeRow, beforeCol) &&
         PlayerGrid(beforeRow, beforeCol) == Hit) {
    ++length;
    beforeRow -= dr;
    beforeCol -= dc;
  }
  int afterRow = row + dr, afterCol = col + dc;
  while (OnGrid(afterRow, afterCol) && PlayerGrid(afterRow, afterCol) == Hit) {
    ++length;
    afterRow += dr;
    afterCol += dc;
  }
  if (length != LargestAfloat) return;
  BlockIfEmpty(beforeRow, beforeCol);
  BlockIfEmpty(afterRow, afterCol);
}

void CloseSunkShip(std::int16_t x, std::int16_t y) {
  CloseRun(y, x, 0, 1);
  CloseRun(y, x, 1, 0);
}
