// Properties that must hold for every seed: random fleets are complete and
// never touch, and the computer plays a clean, bounded game against them.
#include <gtest/gtest.h>

#include <string>

#include "battle/targeting.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "game/new_game.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// How many seeds each test walks, from 1 up, so a failing seed named in a message can be played
// again by itself.
constexpr int Fleets = 3000;
constexpr int Games = 2000;

// "" when WorkGrid holds PlayerGrid's ships, a halo of Blocked around them by
// side and corner, and 0 everywhere else.
std::string HaloFault() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      // OnGrid is asked before PlayerGrid is read, so a cell at the edge never looks past the
      // grid. The cell itself is among the nine, which does no harm because a ship cell is settled
      // first below.
      bool besideShip = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          besideShip = besideShip || (OnGrid(r + dr, c + dc) &&
                                      PlayerGrid(r + dr, c + dc) == Ship);
      const float expected = PlayerGrid(r, c) == Ship ? float(Ship)
                             : besideShip             ? float(Blocked)
                                                      : float(Empty);
      // Exact comparison is sound here: the codes are small whole numbers, which a float holds
      // without rounding.
      if (WorkGrid(r, c) != expected)
        return "row " + std::to_string(r) + ", column " + std::to_string(c) +
               Picture(WorkGrid);
    }
  return "";
}

TEST(Property, RandomFleetsAreCompleteAndNeverTouch) {
  for (int seed = 1; seed <= Fleets; ++seed) {
    ResetAll(static_cast<std::uint64_t>(seed));
    Headless.logEvents = false;
    RandomPlayerFleet();
    ASSERT_EQ(FleetFault(PlayerGrid), "") << "seed " << seed;
    ASSERT_EQ(HaloFault(), "") << "seed " << seed;
    for (const auto& row : PlayerGrid.cells)
      for (std::int16_t code : row) ASSERT_TRUE(code == Ship || code == Empty);
  }
}

TEST(Property, ComputerSinksAFleetCleanlyWithin100Shots) {
  for (int seed = 1; seed <= Games; ++seed) {
    ResetAll(static_cast<std::uint64_t>(seed));
    Headless.logEvents = false;
    // One End takes the random fleet, so NewGame returns with both fleets placed and no key left
    // over.
    Headless.keys = {KeyStrEnd};
    NewGame();
    ASSERT_EQ(FleetFault(PlayerGrid), "") << "seed " << seed;
    ASSERT_EQ(FleetFault(ComputerGrid), "") << "seed " << seed;

    int shots = 0;
    while (GameState == 0) {
      // The grid has 100 cells and each shot must resolve a new one. The limit also stops the loop
      // if the game never ends.
      ASSERT_LT(shots, 100) << "seed " << seed << Picture(PlayerGrid);
      const Grid<std::int16_t> before = PlayerGrid;
      const std::int16_t result = ComputerFire();
      DrawGrids();
      ++shots;

      int marked = 0;
      for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
          const std::int16_t was = before.cells[r][c],
                             now = PlayerGrid.cells[r][c];
          if (was == now) continue;
          // Besides the shot itself, only empty cells turning Blocked may change. A marked or
          // Blocked cell that changes fails, whatever it becomes.
          const bool shot =
              (was == Empty && now == Miss) || (was == Ship && now == Hit);
          ASSERT_TRUE(shot || (was == Empty && now == Blocked))
              << "seed " << seed << ", shot " << shots << ": row " << r + 1
              << ", column " << c + 1 << " went from " << was << " to " << now;
          if (shot) {
            ++marked;
            ASSERT_EQ(result, now == Hit ? 1 : 0) << "seed " << seed;
          }
        }
      // A shot at a resolved cell changes nothing and gives 0 here.
      ASSERT_EQ(marked, 1) << "seed " << seed << ", shot " << shots
                           << " fell on a resolved cell" << Picture(before);
    }
    // Only the computer fires in this loop, so the player must be the loser, with the whole fleet
    // hit.
    ASSERT_EQ(GameState, -1) << "seed " << seed;
    int hits = 0;
    for (const auto& row : PlayerGrid.cells)
      for (std::int16_t code : row) hits += code == Hit;
    ASSERT_EQ(hits, FleetCells) << "seed " << seed;
  }
}

}  // namespace
