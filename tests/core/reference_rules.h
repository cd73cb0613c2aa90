// The reference for the computer's shots and the redraw: the game's rules as
// first written, cell by cell (reference_rules.cpp). Each procedure does what
// the game's procedure of the same name must do, on the same records and the
// same console.
#pragma once

#include <cstdint>

namespace Reference {

std::int16_t ComputerFire();
std::int16_t ScoreTargets();
void BlockRunEnds();
void TallySunkShips();
std::int16_t FireAtPlayer(std::int16_t x, std::int16_t y);
void CloseSunkShip(std::int16_t x, std::int16_t y);
void BlockIfEmpty(int row, int col);
void DrawGrids();
void PutNumber3(std::int16_t n);

}  // namespace Reference
