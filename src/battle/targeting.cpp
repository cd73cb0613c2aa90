#include "battle/targeting.h"

#include <bit>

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

// The cells to block in one row or column, given as bits of its cells: the
// cells just beyond each run of hits at least `length` long that a cell of
// the line ends. A run that reaches the line's last cell is never ended, so
// it is left alone. With `length` 0 every cell but the hits.
static unsigned RunEndsOfLine(unsigned hits, int length) {
  constexpr unsigned Line = 0x3FF, LastCell = 0x200;
  if (length == 0) return Line & ~hits;
  if ((hits & LastCell) != 0)
    hits &= (1u << std::bit_width(Line & ~hits)) - 1;
  if (hits == 0) return 0;
  unsigned lastCells = hits, firstCells = hits;
  for (int i = 1; i < length; ++i) {
    lastCells &= hits << i;
    firstCells &= hits >> i;
  }
  lastCells &= ~(hits >> 1);
  firstCells &= ~(hits << 1);
  return ((lastCells << 1) | (firstCells >> 1)) & Line;
}

// The blocking of BlockRunEnds on the board, which holds PlayerGrid: the
// rows and the columns alike, as only Empty cells turn Blocked and the runs
// are made of hits alone.
static void BlockBoardRunEnds() {
  unsigned blocked[10];
  for (int r = 0; r < 10; ++r)
    blocked[r] = RunEndsOfLine(Board.hitRows[r], LargestAfloat) & Board.emptyRows[r];
  for (int c = 0; c < 10; ++c)
    for (unsigned rows = RunEndsOfLine(Board.hitCols[c], LargestAfloat) &
                         Board.emptyCols[c];
         rows != 0; rows &= rows - 1)
      blocked[std::countr_zero(rows)] |= 1u << c;
  bool any = false;
  for (int r = 0; r < 10; ++r)
    for (unsigned cols = blocked[r]; cols != 0; cols &= cols - 1) {
      SetBoardCell(r + 1, std::countr_zero(cols) + 1, Blocked);
      any = true;
    }
  if (any) SyncTargetBoard();
}

void BlockRunEnds() {
  PlayerGridToWork();
  TallySunkShips();
  SyncTargetBoard();
  BlockBoardRunEnds();
}

static int CountBits(unsigned bits) {
  int n = 0;
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

// TallySunkShips from the board, for hits that lie in straight lines of at
// most 4 cells, none touching another by a side, as the hits on a fleet
// always do: each line is then counted once, by its length. Gives false and
// counts nothing for any other hits.
static bool TallyStraightLines() {
  const std::uint16_t* hits = Board.hitRows;
  int lone = 0, atLeast[5] = {};
  for (int r = 0; r < 10; ++r) {
    const unsigned row = hits[r];
    if (row == 0) continue;
    const unsigned above = r > 0 ? hits[r - 1] : 0u;
    const auto below = [&](int n) { return r + n < 10 ? unsigned{hits[r + n]} : 0u; };
    const unsigned across = row & (row << 1 | row >> 1);
    const unsigned down = row & (above | below(1));
    if ((across & down) != 0 || (row & row >> 1 & row >> 2 & row >> 3 & row >> 4) != 0 ||
        (row & below(1) & below(2) & below(3) & below(4)) != 0)
      return false;
    lone += CountBits(row & ~across & ~down);
    unsigned acrossFrom = row & ~(row << 1), downFrom = row & ~above;
    for (int n = 1; n < 4; ++n) {
      acrossFrom &= row >> n;
      downFrom &= below(n);
      atLeast[n + 1] += CountBits(acrossFrom | downFrom);
    }
  }
  ShipTally[1] = static_cast<std::int16_t>(lone);
  for (int length = 2; length <= 4; ++length)
    ShipTally[length] = static_cast<std::int16_t>(
        atLeast[length] - (length < 4 ? atLeast[length + 1] : 0));
  LargestAfloat = LongestUncounted(LargestAfloat);
  return true;
}

std::int16_t ScoreTargets() {
  SyncTargetBoard();
  if (TallyStraightLines())
    BlockBoardRunEnds();
  else
    BlockRunEnds();
  WorkGrid = Board.scores;
  return BestScore();
}

std::int16_t ComputerFire() {
  const std::int16_t best = ScoreTargets();
  // Ties are broken at random, by position in row-major order.
  const std::int16_t k = RandomUpTo(CellsScoring(best));
  const int cell = NthCellScoring(best, k);
  return FireAtPlayer(static_cast<std::int16_t>(cell % 10 + 1),
                      static_cast<std::int16_t>(cell / 10 + 1));
}
