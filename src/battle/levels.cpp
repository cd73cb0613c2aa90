#include "battle/levels.h"

#include <cstdlib>
#include <iterator>

#include "battle/cell_bits.h"
#include "battle/easy_aim.h"
#include "battle/hard_aim.h"
#include "battle/shots.h"
#include "battle/targeting.h"
#include "fleet/border_placement.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"

// Once every ship cell is hit, or no cell is open, nothing is left to find:
// the open cells are ruled out and the shot goes to a resolved cell, finding
// nothing, as the normal computer's does when the battle loop asks for a
// shot after its last hit.
static std::int16_t FireAtNothing() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) BlockIfEmpty(r, c);
  return FireAtPlayer(1, 1);
}

static bool NothingLeftToFind() {
  const Sighting seen = SightingOf(PlayerGrid);
  return CountCells(seen.hits) >= FleetCells || (seen.hits | seen.clear) == AllCells;
}

static std::int16_t EasyShot() { return NothingLeftToFind() ? FireAtNothing() : EasyFire(); }
static std::int16_t HardShot() { return NothingLeftToFind() ? FireAtNothing() : HardFire(); }

static constexpr Level Table[] = {
    {LevelEasy, "easy", "", EasyShot, PlaceShipsRandomly},
    {LevelNormal, "normal", "the game's own", ComputerFire, PlaceShipsRandomly},
    {LevelHard, "hard", "", HardShot, PlaceShipsNearBorder},
};

const std::span<const Level> Levels = Table;

const Level* FindLevel(std::int16_t number) {
  for (const Level& level : Levels)
    if (level.number == number) return &level;
  return nullptr;
}

const Level* LevelNamed(std::string_view name) {
  for (const Level& level : Levels)
    if (name == level.name) return &level;
  return nullptr;
}

const Level& LevelOf(std::int16_t number) {
  const Level* level = FindLevel(number);
  if (level == nullptr) std::abort();
  return *level;
}

std::string LevelNameList(bool asides) {
  std::string list;
  for (std::size_t i = 0; i < Levels.size(); ++i) {
    if (i > 0) list += i + 1 == Levels.size() ? " or " : ", ";
    list += Levels[i].name;
    if (asides && *Levels[i].aside != 0) list += std::string(" (") + Levels[i].aside + ")";
  }
  return list;
}

// The shot of `level`, an entry of the table: each entry's aim called
// directly, not through its pointer, for the page's waits (Asyncify) follow
// only direct calls.
template <std::size_t I = 0>
static std::int16_t FireAt(const Level& level) {
  constexpr auto fire = Table[I].fire;
  if constexpr (I + 1 == std::size(Table))
    return fire();
  else
    return &level == &Table[I] ? fire() : FireAt<I + 1>(level);
}

std::int16_t ComputerFireAtLevel() { return FireAt(LevelOf(ComputerLevel)); }
