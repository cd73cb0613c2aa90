#include "battle/target_board.h"

#include <array>
#include <bit>
#include <cstring>

TargetBoard Target;

// Stretches[line][i]: for an open cell i (bit i of the line's open cells) the
// number of stretches of open cells through it, its distance to the open
// stretch's first cell times its distance to the last, both counting the
// cell; 0 for a resolved cell. A cell's score is its row's count plus its
// column's, with 60 more beside a hit.
static constexpr auto Stretches = [] {
  std::array<std::array<std::uint8_t, 10>, 1024> table{};
  for (unsigned line = 0; line < 1024; ++line)
    for (int first = 0; first < 10;) {
      if ((line >> first & 1) == 0) {
        ++first;
        continue;
      }
      int last = first;
      while (last + 1 < 10 && (line >> (last + 1) & 1) != 0) ++last;
      for (int i = first; i <= last; ++i)
        table[line][i] = static_cast<std::uint8_t>((i - first + 1) * (last - i + 1));
      first = last + 1;
    }
  return table;
}();

constexpr int Beside = 60;

// The procedures below do without branches where they can: which cells a
// shot changes cannot be foreseen, and a mispredicted branch costs more than
// the work.
static void PutBit(std::uint16_t& bits, unsigned bit, bool on) {
  bits = static_cast<std::uint16_t>((bits & ~bit) | (on ? bit : 0u));
}

// The stretch of set bits of `line` through bit i, which is set.
static unsigned StretchThrough(unsigned line, int i) {
  const int end = i + std::countr_one(line >> i);
  // The first cell is just above the highest clear bit below i; the lowest
  // bit set keeps the count away from zero, and the branch zero would take.
  const int first = std::bit_width((~line & ((1u << i) - 1)) << 1 | 1u) - 1;
  return ((1u << end) - 1) & ~((1u << first) - 1);
}

// Spread[rows]: bit 16 k for each bit k of four rows, a column of Target.stale.
static constexpr auto Spread = [] {
  std::array<std::uint64_t, 16> table{};
  for (unsigned rows = 0; rows < 16; ++rows)
    for (int k = 0; k < 4; ++k)
      if ((rows >> k & 1) != 0) table[rows] |= std::uint64_t{1} << (16 * k);
  return table;
}();

// Target.stale holds four rows to a word, sixteen bits to a row.
static void MarkStale(int r, unsigned cols) {
  Target.stale[r / 4] |= std::uint64_t{cols} << (r % 4 * 16);
}

// Cell (r + 1, c + 1) of the board now holds `code`. The scores it changes
// are those of the cells in the open stretches through it, before and after,
// and, when it turns to or from a hit, of the cells beside it.
static void TakeCell(int r, int c, std::int16_t code) {
  const unsigned inRow = 1u << c, inCol = 1u << r;
  const bool hit = code == Hit, open = !IsResolved(code), empty = code == Empty;
  const bool hitMoved = ((Target.hitRows[r] & inRow) != 0) != hit;
  const unsigned beside = hitMoved ? 0x3FFu : 0u;
  // Only this cell's bit changes, so the stretches through it before and
  // after together are the stretch through it with the cell taken as open.
  const unsigned acrossStale = StretchThrough(Target.openRows[r] | inRow, c) |
                               (beside & (inRow << 1 | inRow >> 1));
  unsigned downStale = StretchThrough(Target.openCols[c] | inCol, r) |
                       (beside & (inCol << 1 | inCol >> 1));
  PutBit(Target.hitRows[r], inRow, hit);
  PutBit(Target.openRows[r], inRow, open);
  PutBit(Target.emptyRows[r], inRow, empty);
  PutBit(Target.hitCols[c], inCol, hit);
  PutBit(Target.openCols[c], inCol, open);
  PutBit(Target.emptyCols[c], inCol, empty);
  Target.seen.cells[r][c] = code;
  Target.hitMovedRows = static_cast<std::uint16_t>(Target.hitMovedRows | (hitMoved ? inCol : 0u));
  Target.hitMovedCols = static_cast<std::uint16_t>(Target.hitMovedCols | (hitMoved ? inRow : 0u));
  MarkStale(r, acrossStale);
#pragma GCC unroll 3
  for (int word = 0; word < 3; ++word)
    Target.stale[word] |= Spread[downStale >> (4 * word) & 0xF] << c;
}

// Puts cell `index` into the group of `score`.
static inline void JoinGroup(int index, int score) {
  Target.cellsScoring[score][index >> 6] |= std::uint64_t{1} << (index & 63);
  ++Target.cellCount[score];
  Target.scoresHeld[score >> 6] |= std::uint64_t{1} << (score & 63);
  (&Target.scores.cells[0][0])[index] = static_cast<float>(score);
}

// Scores the cells `cols` of row r again, the row's part of each score worked
// out once for them all.
[[gnu::always_inline]] static inline void ScoreRow(int r, unsigned cols) {
  const unsigned open = Target.openRows[r], hits = Target.hitRows[r];
  const unsigned above = r > 0 ? Target.hitRows[r - 1] : 0u;
  const unsigned below = r < 9 ? Target.hitRows[r + 1] : 0u;
  const unsigned besideHit = open & (hits << 1 | hits >> 1 | above | below);
  const std::uint8_t* const across = Stretches[open].data();
  for (; cols != 0; cols &= cols - 1) {
    const int c = std::countr_zero(cols);
    const int score =
        across[c] + Stretches[Target.openCols[c]][r] + Beside * static_cast<int>(besideHit >> c & 1);
    // The cell leaves its old score's group, which may be left empty, and
    // joins its new one, which may be the same.
    const int index = r * 10 + c;
    const auto old = static_cast<int>((&Target.scores.cells[0][0])[index]);
    std::uint64_t* const was = Target.cellsScoring[old];
    was[index >> 6] &= ~(std::uint64_t{1} << (index & 63));
    --Target.cellCount[old];
    Target.scoresHeld[old >> 6] &= ~(std::uint64_t{Target.cellCount[old] == 0} << (old & 63));
    JoinGroup(index, score);
  }
}

// Bits are counted one by one: without a popcount instruction in the target,
// std::popcount is a call, and these words hold few bits.
static int CountBits(std::uint64_t bits) {
  int n = 0;
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

// The cells just beyond the runs of hits in one row or column, given as bits
// of its cells, that BlockRunEnds blocks, when they are Empty, while
// LargestAfloat is `length` (0 to 11).
static unsigned RunEndsOfLine(unsigned hits, int length) {
  constexpr unsigned Line = 0x3FF, LastCell = 0x200;
  if (length == 0) return Line & ~hits;
  if (hits == 0) return 0;
  // A run that reaches the line's last cell is never ended, so it is left
  // alone.
  if ((hits & LastCell) != 0) hits &= (1u << std::bit_width(Line & ~hits)) - 1;
  unsigned lastCells = hits, firstCells = hits;
  for (int i = 1; i < length; ++i) {
    lastCells &= hits << i;
    firstCells &= hits >> i;
  }
  lastCells &= ~(hits >> 1);
  firstCells &= ~(hits << 1);
  return ((lastCells << 1) | (firstCells >> 1)) & Line;
}

// Counts the lines of hits into Target.tally when they are straight (see
// TargetBoard), each once, by its length.
static void TallyStraightLines() {
  static_assert(LongestShip == 4, "a line of hits is straight here at 4 cells at most");
  // Four rows without hits below the last, so that every row looks down
  // alike.
  unsigned hits[14] = {};
  for (int r = 0; r < 10; ++r) hits[r] = Target.hitRows[r];
  int lone = 0, atLeast[LongestShip + 2] = {};
  Target.straight = false;
  for (std::int16_t& n : Target.tally) n = 0;
  unsigned above = 0;
  for (int r = 0; r < 10; above = hits[r], ++r) {
    const unsigned row = hits[r];
    if (row == 0) continue;
    const unsigned* const below = &hits[r];
    const unsigned across = row & (row << 1 | row >> 1);
    const unsigned down = row & (above | below[1]);
    if ((across & down) != 0 || (row & row >> 1 & row >> 2 & row >> 3 & row >> 4) != 0 ||
        (row & below[1] & below[2] & below[3] & below[4]) != 0)
      return;
    lone += CountBits(row & ~across & ~down);
    unsigned acrossFrom = row & ~(row << 1), downFrom = row & ~above;
#pragma GCC unroll 3
    for (int n = 1; n < 4; ++n) {
      acrossFrom &= row >> n;
      downFrom &= below[n];
      atLeast[n + 1] += CountBits(acrossFrom | downFrom);
    }
  }
  Target.straight = true;
  Target.tally[1] = static_cast<std::int16_t>(lone);
  for (int length = 2; length <= LongestShip; ++length)
    Target.tally[length] = static_cast<std::int16_t>(atLeast[length] - atLeast[length + 1]);
}

void WorkOutRunEnds(std::int16_t length) {
  if (length == Target.runEndsLength) return;
  Target.runEndsLength = length;
  for (int i = 0; i < 10; ++i) {
    Target.rowRunEnds[i] = static_cast<std::uint16_t>(RunEndsOfLine(Target.hitRows[i], length));
    Target.colRunEnds[i] = static_cast<std::uint16_t>(RunEndsOfLine(Target.hitCols[i], length));
  }
}

// Works out what the cells taken in since the last time change: the scores,
// and the lines of hits where a hit came or went.
[[gnu::always_inline]] static inline void WorkOutChanges() {
  for (int r = 0; r < 10; ++r) {
    const unsigned cols = Target.stale[r / 4] >> (r % 4 * 16) & 0x3FF;
    if (cols != 0) ScoreRow(r, cols);
  }
  for (std::uint64_t& word : Target.stale) word = 0;
  if ((Target.hitMovedRows | Target.hitMovedCols) == 0) return;
  TallyStraightLines();
  if (Target.runEndsLength >= 0) {
    for (unsigned rows = Target.hitMovedRows; rows != 0; rows &= rows - 1) {
      const int r = std::countr_zero(rows);
      Target.rowRunEnds[r] =
          static_cast<std::uint16_t>(RunEndsOfLine(Target.hitRows[r], Target.runEndsLength));
    }
    for (unsigned cols = Target.hitMovedCols; cols != 0; cols &= cols - 1) {
      const int c = std::countr_zero(cols);
      Target.colRunEnds[c] =
          static_cast<std::uint16_t>(RunEndsOfLine(Target.hitCols[c], Target.runEndsLength));
    }
  }
  Target.hitMovedRows = 0;
  Target.hitMovedCols = 0;
}

// The board made afresh from `grid`.
static void MakeBoard(const Grid<std::int16_t>& grid) {
  Target = {};
  Target.built = true;
  Target.seen = grid;
  // The board was cleared, so the bits need only be set.
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const std::int16_t code = grid.cells[r][c];
      const unsigned hit = code == Hit, open = !IsResolved(code), empty = code == Empty;
      Target.hitRows[r] = static_cast<std::uint16_t>(Target.hitRows[r] | hit << c);
      Target.openRows[r] = static_cast<std::uint16_t>(Target.openRows[r] | open << c);
      Target.emptyRows[r] = static_cast<std::uint16_t>(Target.emptyRows[r] | empty << c);
      Target.hitCols[c] = static_cast<std::uint16_t>(Target.hitCols[c] | hit << r);
      Target.openCols[c] = static_cast<std::uint16_t>(Target.openCols[c] | open << r);
      Target.emptyCols[c] = static_cast<std::uint16_t>(Target.emptyCols[c] | empty << r);
    }
  Target.runEndsLength = -1;
  TallyStraightLines();
  // Every cell starts in the group of score 0, as the cleared scores say,
  // and is scored from there as after a shot.
  Target.cellsScoring[0][0] = ~std::uint64_t{0};
  Target.cellsScoring[0][1] = (std::uint64_t{1} << 36) - 1;
  Target.cellCount[0] = 100;
  Target.scoresHeld[0] = 1;
  for (int r = 0; r < 10; ++r) ScoreRow(r, 0x3FF);
}

// True when no cell of the grid is resolved: the low bit of every code is
// clear.
static bool AllOpen(const Grid<std::int16_t>& grid) {
  const std::int16_t* const cells = &grid.cells[0][0];
  std::uint64_t odd = 0;
  for (int i = 0; i < 25; ++i) {
    std::uint64_t four;
    std::memcpy(&four, cells + 4 * i, sizeof four);
    odd |= four;
  }
  return (odd & 0x0001000100010001u) == 0;
}

// The board made afresh from PlayerGrid, as at the first sync.
static void RebuildTargetBoard() {
  if (!AllOpen(PlayerGrid)) {
    MakeBoard(PlayerGrid);
    return;
  }
  // As every new game's grid: without a shot, the board is the same for
  // every such grid but for its Empty cells.
  static const TargetBoard open = [] {
    MakeBoard(Grid<std::int16_t>{});
    return Target;
  }();
  Target = open;
  Target.seen = PlayerGrid;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const unsigned full = PlayerGrid.cells[r][c] != Empty;
      Target.emptyRows[r] = static_cast<std::uint16_t>(Target.emptyRows[r] & ~(full << c));
      Target.emptyCols[c] = static_cast<std::uint16_t>(Target.emptyCols[c] & ~(full << r));
    }
}

// More groups of four changed cells than a shot and its blocking change.
constexpr int RebuildAbove = 12;

void SyncTargetBoard() {
  if (!Target.built) {
    RebuildTargetBoard();
    return;
  }
  // Four cells at a time, and without a branch for each four: most of the
  // grid is as it was, and where it is not cannot be foreseen.
  const std::int16_t* now = &PlayerGrid.cells[0][0];
  const std::int16_t* was = &Target.seen.cells[0][0];
  std::uint32_t changed = 0;
  // Unrolled: the loop's own count and jump cost a third of each step.
#pragma GCC unroll 25
  for (int i = 0; i < 25; ++i) {
    std::uint64_t a, b;
    std::memcpy(&a, now + 4 * i, sizeof a);
    std::memcpy(&b, was + 4 * i, sizeof b);
    changed |= std::uint32_t{a != b} << i;
  }
  // A new game changes most of the grid: made afresh, it costs less than
  // cell by cell.
  if (CountBits(changed) > RebuildAbove) {
    RebuildTargetBoard();
    return;
  }
  for (; changed != 0; changed &= changed - 1) {
    const int first = 4 * std::countr_zero(changed);
    std::uint64_t a, b;
    std::memcpy(&a, now + first, sizeof a);
    std::memcpy(&b, was + first, sizeof b);
    // The changed cells of the four, each a 16-bit lane of a ^ b.
    for (std::uint64_t lanes = a ^ b; lanes != 0;) {
      const int lane = std::countr_zero(lanes) / 16;
      lanes &= ~(std::uint64_t{0xFFFF} << (16 * lane));
      const int j = first + lane;
      TakeCell(j / 10, j % 10, now[j]);
    }
  }
  WorkOutChanges();
}

void WorkOutBoardChanges() { WorkOutChanges(); }

void SetBoardCell(int row, int col, std::int16_t code) {
  PlayerGrid(row, col) = code;
  TakeCell(row - 1, col - 1, code);
}

std::int16_t BestScore() {
  const std::uint64_t* held = Target.scoresHeld;
  return static_cast<std::int16_t>(held[1] != 0 ? 63 + std::bit_width(held[1])
                                                : std::bit_width(held[0]) - 1);
}

std::int16_t CellsScoring(std::int16_t score) { return Target.cellCount[score]; }

int NthCellScoring(std::int16_t score, std::int16_t k) {
  const std::uint64_t* cells = Target.cellsScoring[score];
  for (int word = 0; word < 2; ++word) {
    std::uint64_t bits = cells[word];
    for (; bits != 0; bits &= bits - 1)
      if (--k == 0) return word * 64 + std::countr_zero(bits);
  }
  return -1;
}

bool TargetBoardIsAsRebuilt() {
  if (!Target.built) return true;
  const TargetBoard kept = Target;
  const Grid<std::int16_t> grid = PlayerGrid;
  PlayerGrid = kept.seen;
  RebuildTargetBoard();
  if (kept.runEndsLength >= 0) WorkOutRunEnds(kept.runEndsLength);
  const bool same = Target == kept;
  Target = kept;
  PlayerGrid = grid;
  return same;
}
