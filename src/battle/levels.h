// The computer's levels, one table: each level its name, its aim and how it
// lays its own fleet. The options, the simulator, the page and the battle
// read it; a level is one entry here and the files of its aim.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct Level {
  std::int16_t number;  // as ComputerLevel and NextComputerLevel hold it
  const char* name;     // as --level, the simulator and the page take it
  const char* aside;    // what the help says of it after its name, or ""
  // Fires one shot at PlayerGrid: 1 hit, 0 otherwise.
  std::int16_t (*fire)();
  // Lays the computer's ships of `length`, `count` of them, into WorkGrid.
  void (*layShips)(std::int16_t length, std::int16_t count);
};

// Every level, the weakest first.
extern const std::span<const Level> Levels;

// The entry of `number`, or nullptr when no level has it. The numbers come
// into the game through this and LevelNamed alone, which refuse any other.
const Level* FindLevel(std::int16_t number);
// The entry named `name`, or nullptr.
const Level* LevelNamed(std::string_view name);
// The entry of `number`, which the table holds: a number it does not hold
// got past FindLevel and LevelNamed, and ends the program rather than play
// some other level.
const Level& LevelOf(std::int16_t number);
// The names as a sentence lists them: "easy, normal or hard"; with
// `asides`, each followed by its aside in brackets where it has one.
std::string LevelNameList(bool asides = false);

// Fires one shot of the computer at ComputerLevel: 1 hit, 0 otherwise.
std::int16_t ComputerFireAtLevel();
