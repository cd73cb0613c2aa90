// Properties that must hold for every seed: random fleets are complete and
// never touch, the computer plays a clean, bounded game against them, and
// every cell's score is what its definition says.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "battle/targeting.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "game/new_game.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

constexpr int Fleets = 3000;
constexpr int Games = 2000;
constexpr int ScoredGrids = 3000;

// "" when WorkGrid holds PlayerGrid's ships, a halo of Blocked around them by
// side and corner, and 0 everywhere else.
std::string HaloFault() {
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      bool besideShip = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          besideShip = besideShip || (OnGrid(r + dr, c + dc) &&
                                      PlayerGrid(r + dr, c + dc) == Ship);
      const float expected = PlayerGrid(r, c) == Ship ? float(Ship)
                             : besideShip             ? float(Blocked)
                                                      : float(Empty);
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
    Headless.keys = {KeyStrEnd};
    NewGame();
    ASSERT_EQ(FleetFault(PlayerGrid), "") << "seed " << seed;
    ASSERT_EQ(FleetFault(ComputerGrid), "") << "seed " << seed;

    int shots = 0;
    while (GameState == 0) {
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
          const bool shot =
              (was == Empty && now == Miss) || (was == Ship && now == Hit);
          ASSERT_TRUE(shot || (was == Empty && now == Blocked))
              << "seed " << seed << ", shot " << shots << ": row " << r + 1
              << ", column " << c + 1 << " went from " << was << " to " << now;
          if (shot) {
            ++marked;
            ASSERT_EQ(result, now == Hit ? 1 : 0) << "seed " << seed;
            // The opening shot goes to the centre of the open sea.
            if (shots == 1) {
              ASSERT_TRUE(r >= 4 && r <= 5 && c >= 4 && c <= 5)
                  << "seed " << seed << ": first shot at row " << r + 1
                  << ", column " << c + 1;
            }
          }
        }
      ASSERT_EQ(marked, 1) << "seed " << seed << ", shot " << shots
                           << " fell on a resolved cell" << Picture(before);
    }
    ASSERT_EQ(GameState, -1) << "seed " << seed;
    int hits = 0;
    for (const auto& row : PlayerGrid.cells)
      for (std::int16_t code : row) hits += code == Hit;
    ASSERT_EQ(hits, FleetCells) << "seed " << seed;
  }
}

// The score of an open cell walked out cell by cell: the open stretches up,
// down, left and right of it, each counting the cell itself, and 60 beside a
// hit.
int ScoreByWalking(int r, int c) {
  const auto open = [](int row, int col) {
    return OnGrid(row, col) && !IsResolved(PlayerGrid(row, col));
  };
  const auto stretch = [&](int dr, int dc) {
    int n = 0;
    while (open(r + n * dr, c + n * dc)) ++n;
    return n;
  };
  const auto hit = [](int row, int col) {
    return OnGrid(row, col) && PlayerGrid(row, col) == Hit;
  };
  const bool besideHit =
      hit(r - 1, c) || hit(r + 1, c) || hit(r, c - 1) || hit(r, c + 1);
  return stretch(-1, 0) * stretch(1, 0) + stretch(0, -1) * stretch(0, 1) +
         (besideHit ? 60 : 0);
}

TEST(Property, ScoresMatchTheirDefinitionOnAnyGrid) {
  std::mt19937 generator(7);
  const std::int16_t codes[] = {Empty, Empty, Empty, Miss, Ship, Hit, Blocked};
  std::uniform_int_distribution<int> pick(0, 6);
  for (int run = 1; run <= ScoredGrids; ++run) {
    ResetAll();
    // Hits on few cells, so that LargestAfloat often stays above 0 and the
    // grid keeps open cells.
    for (auto& row : PlayerGrid.cells)
      for (auto& cell : row) {
        cell = codes[pick(generator)];
        if (cell == Hit && pick(generator) > 1) cell = Empty;
      }
    LargestAfloat = static_cast<std::int16_t>(run % 5);
    const std::int16_t best = ScoreTargets();
    int highest = 0;
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) {
        const int score =
            IsResolved(PlayerGrid(r, c)) ? 0 : ScoreByWalking(r, c);
        highest = std::max(highest, score);
        ASSERT_EQ(WorkGrid(r, c), float(score))
            << "run " << run << ", row " << r << ", column " << c
            << Picture(PlayerGrid);
      }
    ASSERT_EQ(best, highest) << "run " << run;
  }
}

}  // namespace
