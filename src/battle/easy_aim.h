// The easy computer's aim, a beginner's: shots at random until one hits,
// then at the cells that would carry that ship on (beside a lone hit, at
// the ends of a line of hits) until none is left. It does not reason that
// ships never touch, and fires at the cells the game marks as ruled out as
// at any other it has not fired at.
#pragma once

#include <cstdint>

#include "battle/cell_bits.h"

// The cells the easy computer would fire at next on `grid`: those it has not
// fired at beside a lone hit or at either end of a line of hits, or, when
// there are none, every cell it has not fired at.
CellBits EasyTargets(const Grid<std::int16_t>& grid);
// Fires at one of EasyTargets(PlayerGrid), drawn at random: 1 hit, 0 otherwise.
std::int16_t EasyFire();
