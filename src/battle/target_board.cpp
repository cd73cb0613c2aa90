#include "battle/target_board.h"

#include <array>
#include <bit>
#include <cstring>

TargetBoard Board;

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

static void PutBit(std::uint16_t& bits, unsigned bit, bool on) {
  bits = static_cast<std::uint16_t>(on ? bits | bit : bits & ~bit);
}

// Cell (r + 1, c + 1) of the board now holds `code`; its row and column are
// to be scored again, which covers the neighbours whose bonus it changes.
static void TakeCell(int r, int c, std::int16_t code) {
  const unsigned inRow = 1u << c, inCol = 1u << r;
  const bool hit = code == Hit, open = !IsResolved(code), empty = code == Empty;
  PutBit(Board.hitRows[r], inRow, hit);
  PutBit(Board.openRows[r], inRow, open);
  PutBit(Board.emptyRows[r], inRow, empty);
  PutBit(Board.hitCols[c], inCol, hit);
  PutBit(Board.openCols[c], inCol, open);
  PutBit(Board.emptyCols[c], inCol, empty);
  Board.seen.cells[r][c] = code;
  Board.staleRows = static_cast<std::uint16_t>(Board.staleRows | inCol);
  Board.staleCols = static_cast<std::uint16_t>(Board.staleCols | inRow);
}

static void ScoreCell(int r, int c) {
  const unsigned inRow = 1u << c, inCol = 1u << r;
  int score = 0;
  if ((Board.openRows[r] & inRow) != 0) {
    score = Stretches[Board.openRows[r]][c] + Stretches[Board.openCols[c]][r];
    if ((Board.hitRows[r] & (inRow << 1 | inRow >> 1)) != 0 ||
        (Board.hitCols[c] & (inCol << 1 | inCol >> 1)) != 0)
      score += Beside;
  }
  const int index = r * 10 + c;
  const int old = Board.score[index];
  if (old == score) return;
  const std::uint64_t bit = std::uint64_t{1} << (index & 63);
  std::uint64_t* const was = Board.cellsScoring[old];
  was[index >> 6] &= ~bit;
  if ((was[0] | was[1]) == 0)
    Board.scoresHeld[old >> 6] &= ~(std::uint64_t{1} << (old & 63));
  Board.cellsScoring[score][index >> 6] |= bit;
  Board.scoresHeld[score >> 6] |= std::uint64_t{1} << (score & 63);
  Board.score[index] = static_cast<std::uint8_t>(score);
  Board.scores.cells[r][c] = static_cast<float>(score);
}

// Scores every cell of the stale rows and columns, each cell once.
static void ScoreStaleCells() {
  for (int r = 0; r < 10; ++r) {
    unsigned cols = (Board.staleRows >> r & 1) != 0 ? 0x3FFu : Board.staleCols;
    for (; cols != 0; cols &= cols - 1) ScoreCell(r, std::countr_zero(cols));
  }
  Board.staleRows = 0;
  Board.staleCols = 0;
}

void RebuildTargetBoard() {
  Board = {};
  Board.built = true;
  // Every cell starts at score 0 and is scored from there.
  Board.cellsScoring[0][0] = ~std::uint64_t{0};
  Board.cellsScoring[0][1] = (std::uint64_t{1} << 36) - 1;
  Board.scoresHeld[0] = 1;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) TakeCell(r, c, PlayerGrid.cells[r][c]);
  ScoreStaleCells();
}

void SyncTargetBoard() {
  if (!Board.built) {
    RebuildTargetBoard();
    return;
  }
  // Four cells at a time: most of the grid is as it was.
  const std::int16_t* now = &PlayerGrid.cells[0][0];
  const std::int16_t* was = &Board.seen.cells[0][0];
  for (int i = 0; i < 100; i += 4) {
    std::uint64_t a, b;
    std::memcpy(&a, now + i, sizeof a);
    std::memcpy(&b, was + i, sizeof b);
    if (a == b) continue;
    for (int j = i; j < i + 4; ++j)
      if (now[j] != was[j]) TakeCell(j / 10, j % 10, now[j]);
  }
  ScoreStaleCells();
}

void SetBoardCell(int row, int col, std::int16_t code) {
  PlayerGrid(row, col) = code;
  TakeCell(row - 1, col - 1, code);
}

std::int16_t BestScore() {
  const std::uint64_t* held = Board.scoresHeld;
  return static_cast<std::int16_t>(held[1] != 0 ? 63 + std::bit_width(held[1])
                                                : std::bit_width(held[0]) - 1);
}

// Bits are counted one by one: without a popcount instruction in the target,
// std::popcount is a call, and these words hold few bits.
static int CountBits(std::uint64_t bits) {
  int n = 0;
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

std::int16_t CellsScoring(std::int16_t score) {
  const std::uint64_t* cells = Board.cellsScoring[score];
  return static_cast<std::int16_t>(CountBits(cells[0]) + CountBits(cells[1]));
}

int NthCellScoring(std::int16_t score, std::int16_t k) {
  const std::uint64_t* cells = Board.cellsScoring[score];
  for (int word = 0; word < 2; ++word) {
    std::uint64_t bits = cells[word];
    for (; bits != 0; bits &= bits - 1)
      if (--k == 0) return word * 64 + std::countr_zero(bits);
  }
  return -1;
}
