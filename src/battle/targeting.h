// How the computer chooses the cell of the player's grid it fires at.
#pragma once

#include <cstdint>

// Fires one shot at one of the best-scoring cells: 1 hit, 0 otherwise.
std::int16_t ComputerFire();
// Scores every cell into WorkGrid and gives the best score, 0 to 120.
std::int16_t ScoreTargets();
// Blocks the cells just beyond each line of hits at least LargestAfloat long.
void BlockRunEnds();
// Counts the lines of hits by length into ShipTally and lowers LargestAfloat.
void TallySunkShips();
