// The records that hold the whole state of a game, for the whole run.
#pragma once

#include <cstdint>

// Cell codes. An even code is an open cell, whose content the computer does
// not know; an odd one (Blocked counts as odd) is a resolved cell.
constexpr std::int16_t Blocked = -1;  // halo when placing; ruled out in battle
constexpr std::int16_t Empty = 0;
constexpr std::int16_t Miss = 1;
constexpr std::int16_t Ship = 2;
constexpr std::int16_t Hit = 3;

// A 10 x 10 grid addressed (row, column), both 1 to 10, stored row by row.
template <typename Cell>
struct Grid {
  Cell cells[10][10];
  Cell& operator()(int row, int col) { return cells[row - 1][col - 1]; }
  const Cell& operator()(int row, int col) const { return cells[row - 1][col - 1]; }
  bool operator==(const Grid&) const = default;
};

extern Grid<std::int16_t> PlayerGrid;    // the player's fleet, drawn on the left
extern Grid<std::int16_t> ComputerGrid;  // the computer's fleet, on the right
// Scratch: a placement board, a copy of PlayerGrid, or the target scores.
// Only whole numbers are ever stored in it.
extern Grid<float> WorkGrid;
extern std::int16_t ShipTally[5];     // ships counted by length 1 to 4; [0] unused
extern std::int16_t LargestAfloat;    // longest player ship not known sunk, 0-4
extern std::int16_t GameState;        // 0 playing, 1 player won, -1 player lost
// True while the opponent's fleet is known only by its answers to the
// player's shots (a player elsewhere): ComputerGrid's other cells are Empty,
// and the game is won by FleetCells hits there, not by no Ship cell left.
extern bool ComputerFleetHidden;
extern std::int16_t CursorCol;        // the player's aim on ComputerGrid, 1-10
extern std::int16_t CursorRow;

// The computer's levels: a beginner's aim, the game's own, and the strongest.
constexpr std::int16_t LevelEasy = -1;
constexpr std::int16_t LevelNormal = 0;
constexpr std::int16_t LevelHard = 1;
extern std::int16_t ComputerLevel;     // the level of the game being played
// The level chosen: set by the options or by the player's choice on the
// page. A game takes it at the end of its placement and again before its
// first shot (game/new_game.h), and keeps it from then on to its end.
extern std::int16_t NextComputerLevel;

// The fleet, longest first: one ship of 4, two of 3, three of 2, four of 1.
struct FleetEntry {
  std::int16_t length;
  std::int16_t count;
};
constexpr FleetEntry Fleet[4] = {{4, 1}, {3, 2}, {2, 3}, {1, 4}};
constexpr int FleetCells = 20;

// True for Miss, Hit and Blocked: cells whose content the computer knows.
inline bool IsResolved(std::int16_t code) { return code % 2 != 0; }
// True when (row, col) lies on the grid.
inline bool OnGrid(int row, int col) {
  return row >= 1 && row <= 10 && col >= 1 && col <= 10;
}

// Takes the lengths from 4 down and gives the first whose ShipTally entry is
// short of the fleet's count, or 0 when every length is complete. Gives
// `otherwise` while the one ship of 4 is not counted.
std::int16_t LongestUncounted(std::int16_t otherwise);

// The records above back to zero, as when the program starts (the whole
// program's records: EraseRecords, game/new_game.h).
void EraseGridRecords();

// WorkGrid becomes a copy of PlayerGrid, cell by cell: what the placement's
// fit test and the computer's tally of sunk ships read.
void PlayerGridToWork();
// ComputerGrid becomes WorkGrid, each cell rounded to its whole number: the
// computer's fleet, laid at random into WorkGrid with its halos.
void WorkToComputerGrid();
