// The computer's shot at the level of the game: easy, normal (the game's
// own aim, ComputerFire) or hard, each through FireAtPlayer.
#pragma once

#include <cstdint>

// Fires one shot of the computer at ComputerLevel: 1 hit, 0 otherwise.
std::int16_t ComputerFireAtLevel();
// The level named `name` ("easy", "normal", "hard"), or -2 for any other name.
std::int16_t LevelNamed(const char* name);
// The name of a level.
const char* LevelName(std::int16_t level);
