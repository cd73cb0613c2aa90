#include "battle/levels.h"

#include <cstring>

#include "battle/cell_bits.h"
#include "battle/easy_aim.h"
#include "battle/hard_aim.h"
#include "battle/shots.h"
#include "battle/targeting.h"
#include "fleet/grids.h"

// Once every ship cell is hit, or no cell is open, nothing is left to find:
// the open cells are ruled out and the shot goes to a resolved cell, finding
// nothing, as the normal computer's does when the battle loop asks for a
// shot after its last hit.
static std::int16_t FireAtNothing() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) BlockIfEmpty(r, c);
  return FireAtPlayer(1, 1);
}

std::int16_t ComputerFireAtLevel() {
  if (ComputerLevel == LevelNormal) return ComputerFire();
  const Sighting seen = SightingOf(PlayerGrid);
  if (CountCells(seen.hits) >= FleetCells || (seen.hits | seen.clear) == AllCells)
    return FireAtNothing();
  return ComputerLevel == LevelEasy ? EasyFire() : HardFire();
}

std::int16_t LevelNamed(const char* name) {
  for (std::int16_t level = LevelEasy; level <= LevelHard; ++level)
    if (std::strcmp(name, LevelName(level)) == 0) return level;
  return -2;
}

const char* LevelName(std::int16_t level) {
  return level == LevelEasy ? "easy" : level == LevelHard ? "hard" : "normal";
}
