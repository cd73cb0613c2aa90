// The reference for the computer's shots and the redraw: the game's rules
// worked out afresh from the records at every call, by other means than the
// game's own (reference_rules.cpp). Each procedure must leave the records,
// the screen and the console as the game's procedure of the same name does.
#pragma once

#include <cstdint>

namespace Reference {

// The redraw, cell by cell, and the number at the text cursor.
void DrawGrids();
void PutNumber3(std::int16_t n);

// The blocking that the scores start with; the scores; the computer's shot
// at the best-scoring cell, its choice among equals drawn at random.
void BlockRunEnds();
std::int16_t ScoreTargets();
std::int16_t ComputerFire();

// The lines of hits counted; one shot at the player's grid.
void TallySunkShips();
std::int16_t FireAtPlayer(std::int16_t x, std::int16_t y);

}  // namespace Reference
