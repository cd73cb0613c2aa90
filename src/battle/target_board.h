// What the computer knows of the player's grid, kept from one shot to the
// next so that a shot works out only what changed: the grid as bit rows and
// bit columns, the lines of hits, every cell's score, and the cells grouped
// by score. ScoreTargets reads the scores from it; Reference::ScoreTargets
// (tests/core/reference_rules.cpp) is the plain version the tests hold that
// to, shot by shot and on any grid, with TargetBoardIsAsRebuilt after each.
//
// The target board (`Target`) is made from PlayerGrid alone, and every sync
// compares PlayerGrid with the copy it was made from: whatever changed the
// grid (a shot, a new game, erased records, a test), the change is taken in
// before the target board is used, so it never answers for a grid that is
// gone. After a sync, it is exactly what a target board made afresh from the
// same grid would be.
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
  // Between the taking in and the working out: the cells whose scores are
  // to be worked out again, four bit rows of 16 bits to a word, and the rows
  // and columns where a hit came or went, as bits.
  std::uint64_t stale[3];
  std::uint16_t hitMovedRows, hitMovedCols;
  // The lines of hits. `straight`: they are straight lines of at most LongestShip
  // cells, none touching another by a side, as the hits on a fleet always
  // are; `tally` then counts them by length, 1 to LongestShip, as
  // TallySunkShips does.
  bool straight;
  std::int16_t tally[LongestShip + 1];
  // The cells of each row and column that BlockRunEnds blocks, when they are
  // Empty, while LargestAfloat is runEndsLength (-1 before the first shot).
  std::int16_t runEndsLength;
  std::uint16_t rowRunEnds[10], colRunEnds[10];
  // Every cell's score, kept as ScoreTargets leaves it in WorkGrid.
  Grid<float> scores;
  // The cells holding each score, as bits of their indexes (0-63, 64-99),
  // and how many; the scores held by some cell, as bits.
  std::uint64_t cellsScoring[HighestScore + 1][2];
  std::int16_t cellCount[HighestScore + 1];
  std::uint64_t scoresHeld[2];
  bool operator==(const TargetBoard&) const = default;
};

extern TargetBoard Target;

// Takes in every cell of PlayerGrid that differs from Target.seen, then works
// out again what those cells change: the scores of the cells in their open
// stretches and beside them, and the lines of hits when a hit came or went.
void SyncTargetBoard();
// The run ends worked out for LargestAfloat `length`, 0 to 11.
void WorkOutRunEnds(std::int16_t length);
// Sets a cell of PlayerGrid and of the board alike; what it changes is worked
// out at the next sync, or by WorkOutBoardChanges.
void SetBoardCell(int row, int col, std::int16_t code);
// Works out what the cells set since the last sync change, as a sync would
// when nothing else changed.
void WorkOutBoardChanges();

// The best score any cell holds.
std::int16_t BestScore();
// Counts the cells holding `score`.
std::int16_t CellsScoring(std::int16_t score);
// The index of the k-th cell (from 1) holding `score`, in row-major order.
int NthCellScoring(std::int16_t score, std::int16_t k);
// True when the board is what a board made afresh would be of the grid it
// was made from, run ends included: the recount that the tests and the fuzzer
// make after every shot. Leaves the board and PlayerGrid as they were.
bool TargetBoardIsAsRebuilt();
