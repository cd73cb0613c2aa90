// The game's rules for the computer's shots and the redraw after each, as
// they were first written: every shot worked out afresh from the records,
// cell by cell. The game's own procedures must give exactly what these give,
// shot by shot; they are kept here, apart from the game, as its reference.
#include "reference_rules.h"

#include <string>

#include "fleet/grids.h"
#include "screen/console.h"
#include "screen/drawing.h"

namespace Reference {

// Hit cells of WorkGrid from (row, col) along the step (dr, dc).
static int HitsFrom(int row, int col, int dr, int dc) {
  int count = 0;
  while (OnGrid(row, col) && WorkGrid(row, col) == Hit) {
    ++count;
    row += dr;
    col += dc;
  }
  return count;
}

// Counts the line of hits from (row, col) along (dr, dc) when it is exactly
// `length` long, and clears it so that it is counted only once.
static void TallyLine(int row, int col, int dr, int dc, int length) {
  if (HitsFrom(row, col, dr, dc) != length) return;
  ++ShipTally[length];
  for (int i = 0; i < length; ++i) WorkGrid(row + i * dr, col + i * dc) = 0;
}

void TallySunkShips() {
  for (int length = 1; length <= 4; ++length) ShipTally[length] = 0;
  // The passes only ever clear cells, so every cell that a pass finds holding
  // Hit is among those that held it before the first: the passes visit those
  // alone, in the same row-major order.
  int hitRows[100], hitCols[100], hits = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (WorkGrid(r, c) == Hit) {
        hitRows[hits] = r;
        hitCols[hits] = c;
        ++hits;
      }
  for (int length = 4; length >= 1; --length)
    for (int i = 0; i < hits; ++i)
      if (WorkGrid(hitRows[i], hitCols[i]) == Hit) {
        TallyLine(hitRows[i], hitCols[i], 0, 1, length);
        TallyLine(hitRows[i], hitCols[i], 1, 0, length);
      }
  LargestAfloat = LongestUncounted(LargestAfloat);
}

// One row (dr, dc = 0, 1) or column (1, 0) from its first cell (row, col):
// a run of hits at least LargestAfloat long that a non-hit cell ends gets
// that cell and the cell before the run blocked. A run that reaches the edge
// is never ended, so it is left alone.
static void BlockLineRunEnds(int row, int col, int dr, int dc) {
  int length = 0, firstRow = 0, firstCol = 0;
  for (int i = 0; i < 10; ++i, row += dr, col += dc) {
    if (PlayerGrid(row, col) == Hit) {
      if (length == 0) {
        firstRow = row;
        firstCol = col;
      }
      ++length;
      continue;
    }
    if (length >= LargestAfloat) {
      BlockIfEmpty(row, col);
      if (length > 0) BlockIfEmpty(firstRow - dr, firstCol - dc);
    }
    length = 0;
  }
}

void BlockRunEnds() {
  PlayerGridToWork();
  TallySunkShips();
  for (int r = 1; r <= 10; ++r) BlockLineRunEnds(r, 1, 0, 1);
  for (int c = 1; c <= 10; ++c) BlockLineRunEnds(1, c, 1, 0);
}

// Open cells from (row, col) along (dr, dc), the cell itself included.
static int OpenFrom(int row, int col, int dr, int dc) {
  int count = 0;
  while (OnGrid(row, col) && !IsResolved(PlayerGrid(row, col))) {
    ++count;
    row += dr;
    col += dc;
  }
  return count;
}

static bool IsHit(int row, int col) {
  return OnGrid(row, col) && PlayerGrid(row, col) == Hit;
}

std::int16_t ScoreTargets() {
  BlockRunEnds();
  // An open cell lies in one stretch of open cells across its row and one
  // down its column; its four counts are its distances to the stretches'
  // ends, itself included. Each stretch's ends are found once, as the scan
  // enters it: rowLast and colLast[c] are the last cells of the stretches
  // entered so far, so a cell beyond them starts a new one.
  int rowFirst = 0, colFirst[11] = {}, colLast[11] = {};
  int best = 0;
  for (int r = 1; r <= 10; ++r) {
    int rowLast = 0;
    for (int c = 1; c <= 10; ++c) {
      if (IsResolved(PlayerGrid(r, c))) {
        WorkGrid(r, c) = 0;
        continue;
      }
      if (c > rowLast) {
        rowFirst = c;
        rowLast = c + OpenFrom(r, c, 0, 1) - 1;
      }
      if (r > colLast[c]) {
        colFirst[c] = r;
        colLast[c] = r + OpenFrom(r, c, 1, 0) - 1;
      }
      const int up = r - colFirst[c] + 1, down = colLast[c] - r + 1;
      const int left = c - rowFirst + 1, right = rowLast - c + 1;
      // Beside a hit outranks everything else; then the number of stretches
      // of open cells through this cell that could hold a ship.
      const int bonus = IsHit(r, c - 1) || IsHit(r, c + 1) ||
                                IsHit(r - 1, c) || IsHit(r + 1, c)
                            ? 60
                            : 0;
      const int score = up * down + left * right + bonus;
      WorkGrid(r, c) = static_cast<float>(score);
      if (score > best) best = score;
    }
  }
  return static_cast<std::int16_t>(best);
}

std::int16_t ComputerFire() {
  const std::int16_t best = ScoreTargets();
  std::int16_t ties = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (WorkGrid(r, c) == best) ++ties;
  // Ties are broken at random, by position in row-major order.
  std::int16_t k = RandomUpTo(ties);
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (WorkGrid(r, c) == best && --k == 0)
        return FireAtPlayer(static_cast<std::int16_t>(c),
                            static_cast<std::int16_t>(r));
  return 0;  // unreachable: k starts within 1 to the number of ties
}

// Marks the shot cell and flashes the screen: light blue for a miss, light red
// and yellow three times for a hit, nothing for a resolved cell. Gives 0 for
// a miss, 1 for a hit, -1 for a resolved cell. The caller ends the flash.
static std::int16_t MarkShot(std::int16_t& cell) {
  if (cell == Empty) {
    SetBackground(LightBlue);
    cell = Miss;
    return 0;
  }
  if (cell == Ship) {
    for (int i = 0; i < 3; ++i) {
      SetBackground(LightRed);
      Pause(FlashUnits);
      SetBackground(Yellow);
      Pause(FlashUnits);
    }
    cell = Hit;
    return 1;
  }
  return -1;
}

static void EndFlash() {
  Pause(FlashUnits);
  SetBackground(Blue);
}

std::int16_t FireAtPlayer(std::int16_t x, std::int16_t y) {
  const std::int16_t result = MarkShot(PlayerGrid(y, x));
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

static void PutGlyph(int row, int col, char glyph) {
  PutAt(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col),
        std::string_view(&glyph, 1));
}

// The glyph of a cell that shows no ship: Miss, Hit, or a blank for the rest.
static char ShotGlyph(std::int16_t code) {
  if (code == Miss) return GlyphMiss;
  if (code == Hit) return GlyphHit;
  return GlyphBlank;
}

void DrawGrids() {
  int intactPlayer = 0, intactComputer = 0, hitsOnPlayer = 0,
      hitsOnComputer = 0;
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const std::int16_t mine = PlayerGrid(r, c);
      if (mine == Ship)
        ++intactPlayer;
      else if (mine == Hit)
        ++hitsOnPlayer;
      PutGlyph(r + GridTop, c + PlayerGridLeft,
               mine == Ship ? GlyphShip : ShotGlyph(mine));

      const std::int16_t theirs = ComputerGrid(r, c);
      if (theirs == Ship)
        ++intactComputer;
      else if (theirs == Hit)
        ++hitsOnComputer;
      // A hidden ship prints nothing at all: the cell keeps what it shows.
      if (theirs != Ship)
        PutGlyph(r + GridTop, c + ComputerGridLeft, ShotGlyph(theirs));
      else if (GameState != 0)
        PutGlyph(r + GridTop, c + ComputerGridLeft, GlyphShip);
    }
  }
  MoveTo(3, 12);
  PutNumber3(static_cast<std::int16_t>(hitsOnPlayer));
  MoveTo(3, 26);
  PutNumber3(static_cast<std::int16_t>(hitsOnComputer));

  // A decided game stays decided until the next game: a player who has lost
  // must not turn the loss into a win by firing on at the revealed fleet.
  if (GameState != 0) return;
  if (intactPlayer == 0) GameState = -1;
  if (intactComputer == 0) GameState = 1;
}

void PutNumber3(std::int16_t n) {
  std::string field = std::to_string(n);
  if (field.size() < 3) field.insert(0, 3 - field.size(), ' ');
  PutText(field);
}

}  // namespace Reference
