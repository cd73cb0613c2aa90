// The records that hold the whole state of a game, for the whole run.
#pragma once

#include <array>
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

// The fleet, longest first: one ship of 4, two of 3, three of 2, four of 1.
// Everything else known of its make-up is worked out from this list.
struct FleetEntry {
  std::int16_t length;
  std::int16_t count;
};
constexpr FleetEntry Fleet[] = {{4, 1}, {3, 2}, {2, 3}, {1, 4}};

// The kinds of ship (the entries of Fleet), the longest ship, the ships and
// their cells.
constexpr int FleetKinds = sizeof Fleet / sizeof Fleet[0];
constexpr std::int16_t LongestShip = Fleet[0].length;
constexpr int ShipsInFleet = [] {
  int ships = 0;
  for (const FleetEntry& entry : Fleet) ships += entry.count;
  return ships;
}();
constexpr int FleetCells = [] {
  int cells = 0;
  for (const FleetEntry& entry : Fleet) cells += entry.length * entry.count;
  return cells;
}();
// Counts by length (ShipTally), the scans of lines of hits and the placement
// take every length from LongestShip down to 1, each once.
static_assert([] {
  for (int i = 0; i < FleetKinds; ++i)
    if (Fleet[i].length != LongestShip - i || Fleet[i].count < 1) return false;
  return Fleet[FleetKinds - 1].length == 1;
}(), "Fleet lists each length from the longest down to 1 once, longest first");

// Ship k of every fleet, in the order the random placement lays them: its
// length. And the ships of each kind, Fleet[i]: the first one's k and how
// many.
constexpr std::array<std::int16_t, ShipsInFleet> ShipLengths = [] {
  std::array<std::int16_t, ShipsInFleet> lengths{};
  int k = 0;
  for (const FleetEntry& entry : Fleet)
    for (int n = 0; n < entry.count; ++n) lengths[k++] = entry.length;
  return lengths;
}();
struct KindOfShips {
  int first, count;
};
constexpr std::array<KindOfShips, FleetKinds> ShipsOfKind = [] {
  std::array<KindOfShips, FleetKinds> groups{};
  int first = 0;
  for (int i = 0; i < FleetKinds; ++i) {
    groups[i] = {first, Fleet[i].count};
    first += Fleet[i].count;
  }
  return groups;
}();

extern Grid<std::int16_t> PlayerGrid;    // the player's fleet, drawn on the left
extern Grid<std::int16_t> ComputerGrid;  // the computer's fleet, on the right
// Scratch: a placement board, a copy of PlayerGrid, or the target scores.
// Only whole numbers are ever stored in it.
extern Grid<float> WorkGrid;
// Ships counted by length, 1 to LongestShip; [0] unused.
extern std::int16_t ShipTally[LongestShip + 1];
extern std::int16_t LargestAfloat;    // longest player ship not known sunk, 0 to LongestShip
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

// True for Miss, Hit and Blocked: cells whose content the computer knows.
inline bool IsResolved(std::int16_t code) { return code % 2 != 0; }
// True when (row, col) lies on the grid.
inline bool OnGrid(int row, int col) {
  return row >= 1 && row <= 10 && col >= 1 && col <= 10;
}

// Takes the lengths from LongestShip down and gives the first whose
// ShipTally entry is short of the fleet's count, or 0 when every length is
// complete. Gives `otherwise` while the longest ship is not counted.
std::int16_t LongestUncounted(std::int16_t otherwise);

// WorkGrid becomes a copy of PlayerGrid, cell by cell: what the placement's
// fit test and the computer's tally of sunk ships read.
void PlayerGridToWork();
// ComputerGrid becomes WorkGrid, each cell rounded to its whole number: the
// computer's fleet, laid at random into WorkGrid with its halos.
void WorkToComputerGrid();
