// How the computer chooses the cell of the player's grid it fires at.
#pragma once

#include <cstdint>

// The computer's shot: scores the cells (ScoreTargets), draws one of those
// holding the best score at random (RandomUpTo over them in row-major
// order) and fires at it (FireAtPlayer). Gives 1 for a hit, 0 otherwise.
std::int16_t ComputerFire();
// Scores every cell into WorkGrid and gives the best score, 0 to 120: 0 for
// a resolved cell, else the stretches of open cells across and down that
// take it in, 60 more beside a hit. Blocks the run ends first (BlockRunEnds).
// Read from the target board, which keeps the scores from shot to shot.
std::int16_t ScoreTargets();
// Copies PlayerGrid into WorkGrid and tallies the sunk ships; then, across
// and down, blocks the Empty cells just beyond each line of hits at least
// LargestAfloat long that a cell of the grid ends, at both its ends (every
// Empty cell once LargestAfloat is 0).
void BlockRunEnds();
// Counts the lines of hits of WorkGrid by length into ShipTally, longest
// first, clearing each counted line there; then, once the ship of four is
// counted, lowers LargestAfloat to the longest length not all counted.
void TallySunkShips();
