// What the computer knows of the player's grid, kept from one shot to the
// next so that a shot works out only what changed: the grid as bit rows and
// bit columns, every cell's score, and the cells grouped by score.
//
// The board is made from PlayerGrid alone, and every sync compares PlayerGrid
// with the copy the board was made from: whatever changed the grid (a shot, a
// new game, erased records, a test), the change is taken in before the board
// is used, so the board never answers for a grid that is gone.
#pragma once

#include <cstdint>

#include "fleet/grids.h"

constexpr int HighestScore = 120;

struct TargetBoard {
  Grid<std::int16_t> seen;  // PlayerGrid as the board last took it in
  bool built;               // false until the first sync
  // Bit c - 1 of entry r - 1 is cell (r, c) of a row; bit r - 1 of entry
  // c - 1 is the same cell of a column.
  std::uint16_t hitRows[10], openRows[10], emptyRows[10];
  std::uint16_t hitCols[10], openCols[10], emptyCols[10];
  // Rows and columns whose cells' scores are still to be worked out.
  std::uint16_t staleRows, staleCols;
  Grid<float> scores;  // what ScoreTargets leaves in WorkGrid
  // The same scores by cell index, (r - 1) * 10 + c - 1: row-major order.
  std::uint8_t score[100];
  // The cells holding each score, as bits of their indexes (0-63, 64-99),
  // and the scores held by some cell, as bits.
  std::uint64_t cellsScoring[HighestScore + 1][2];
  std::uint64_t scoresHeld[2];
  bool operator==(const TargetBoard&) const = default;
};

extern TargetBoard Board;

// Takes in every cell of PlayerGrid that differs from Board.seen, then works
// out the scores of the rows and columns that changed.
void SyncTargetBoard();
// The board taken in afresh from PlayerGrid, as at the first sync.
void RebuildTargetBoard();
// Sets a cell of PlayerGrid and of the board alike; the scores follow at the
// next sync.
void SetBoardCell(int row, int col, std::int16_t code);
// The best score any cell holds.
std::int16_t BestScore();
// Counts the cells holding `score`.
std::int16_t CellsScoring(std::int16_t score);
// The index of the k-th cell (from 1) holding `score`, in row-major order.
int NthCellScoring(std::int16_t score, std::int16_t k);
