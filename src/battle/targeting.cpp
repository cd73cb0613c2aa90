#include "battle/targeting.h"

#include <bit>
#include <cstring>

#include "battle/shots.h"
#include "battle/target_board.h"
#include "fleet/grids.h"
#include "screen/console.h"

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
  for (int length = 1; length <= LongestShip; ++length) ShipTally[length] = 0;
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
  for (int length = LongestShip; length >= 1; --length)
    for (int i = 0; i < hits; ++i)
      if (WorkGrid(hitRows[i], hitCols[i]) == Hit) {
        TallyLine(hitRows[i], hitCols[i], 0, 1, length);
        TallyLine(hitRows[i], hitCols[i], 1, 0, length);
      }
  LargestAfloat = LongestUncounted(LargestAfloat);
}

// The bits that two sets of ten bit lines share, taken four lines at a time.
static std::uint64_t Overlap(const std::uint16_t (&a)[10], const std::uint16_t (&b)[10]) {
  std::uint64_t wordsOfA[3] = {}, wordsOfB[3] = {};
  std::memcpy(wordsOfA, a, sizeof a);
  std::memcpy(wordsOfB, b, sizeof b);
  return (wordsOfA[0] & wordsOfB[0]) | (wordsOfA[1] & wordsOfB[1]) | (wordsOfA[2] & wordsOfB[2]);
}

// The blocking of BlockRunEnds, on the board, which holds PlayerGrid. The
// rows and the columns are blocked alike, as only Empty cells turn Blocked
// and the runs are made of hits alone.
static void BlockBoardRunEnds() {
  // Only a test sets LargestAfloat outside 0 to LongestShip; a run is never longer
  // than the grid.
  const int length = LargestAfloat < 0 ? 0 : LargestAfloat > 11 ? 11 : LargestAfloat;
  WorkOutRunEnds(static_cast<std::int16_t>(length));
  // Mostly nothing is left to block: one test for the whole grid.
  if ((Overlap(Target.rowRunEnds, Target.emptyRows) | Overlap(Target.colRunEnds, Target.emptyCols)) ==
      0)
    return;
  for (int r = 0; r < 10; ++r)
    for (unsigned cols = Target.rowRunEnds[r] & Target.emptyRows[r]; cols != 0;
         cols &= cols - 1)
      SetBoardCell(r + 1, std::countr_zero(cols) + 1, Blocked);
  for (int c = 0; c < 10; ++c)
    for (unsigned rows = Target.colRunEnds[c] & Target.emptyCols[c]; rows != 0;
         rows &= rows - 1)
      SetBoardCell(std::countr_zero(rows) + 1, c + 1, Blocked);
  WorkOutBoardChanges();
}

void BlockRunEnds() {
  PlayerGridToWork();
  TallySunkShips();
  SyncTargetBoard();
  BlockBoardRunEnds();
}

std::int16_t ScoreTargets() {
  SyncTargetBoard();
  if (Target.straight) {
    // What TallySunkShips gives for such lines, without the copy to WorkGrid
    // that the scores overwrite.
    for (int length = 1; length <= LongestShip; ++length) ShipTally[length] = Target.tally[length];
    LargestAfloat = LongestUncounted(LargestAfloat);
    BlockBoardRunEnds();
  } else {
    // BlockRunEnds but for its sync: the board holds PlayerGrid already.
    PlayerGridToWork();
    TallySunkShips();
    BlockBoardRunEnds();
  }
  WorkGrid = Target.scores;
  return BestScore();
}

std::int16_t ComputerFire() {
  const std::int16_t best = ScoreTargets();
  // Ties are broken at random, by position in row-major order.
  const std::int16_t k = RandomUpTo(CellsScoring(best));
  const int cell = NthCellScoring(best, k);
  if (cell < 0) return 0;  // unreachable: k starts within 1 to the number of ties
  return FireAtPlayer(static_cast<std::int16_t>(cell % 10 + 1),
                      static_cast<std::int16_t>(cell / 10 + 1));
}
