// The check of an opened fleet, as a table of fleets drawn as rows, and over
// the fleets that the game's own placement lays.
#include <gtest/gtest.h>

#include "duel.h"
#include "match/fleet_check.h"

namespace {

using namespace duel;

// One ship of 4, two of 3, three of 2, four of 1, none touching.
const std::vector<std::string> Legal = {
    "####.###..",  //
    "..........",  //
    "###.##.##.",  //
    "..........",  //
    "##.#.#.#..",  //
    "..........",  //
    "#.........",  //
};

// Takes the rows by value, so the drawing it starts from stays as it is for the next case. Each x
// and y given must lie within 0 to 9, since neither is checked here.
std::vector<std::string> Changed(std::vector<std::string> rows,
                                 std::initializer_list<std::pair<Cell, char>> cells) {
  // Legal draws seven rows. Filling up to ten gives changes lower down, such as the one at {9, 9},
  // a row to land in.
  rows.resize(10, "..........");
  for (const auto& [cell, mark] : cells)
    rows[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)] = mark;
  return rows;
}

TEST(FleetCheck, ATableOfFleets) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    // No value means a legal fleet. A FleetProblem with an empty cell is a fault that has no one
    // place, such as a missing single.
    std::optional<FleetProblem> problem;
  };
  // Several cases clear a cell for each one they set, so the total stays at 20 and only the shapes
  // are wrong. Setting {6, 4} joins the singles at {5, 4} and {7, 4} into a third ship of 3,
  // reported at its first cell; the ship of 5 is reported at its fifth, {4, 0}.
  const Case cases[] = {
      {"legal", Legal, std::nullopt},
      {"legal along the edges", {"#.#.#.#...", "..........", "##.##...##", "..........",
                                 "###.###...", "..........", "#.........", "#.........",
                                 "#.........", "#........."},
       std::nullopt},
      {"a corner touches", Changed(Legal, {{{0, 6}, '.'}, {{2, 5}, '#'}}),
       FleetProblem{Fault::ShipsTouch, Cell{2, 5}}},
      {"a corner touches the other way", Changed(Legal, {{{3, 4}, '.'}, {{4, 5}, '#'}}),
       FleetProblem{Fault::ShipsTouch, Cell{4, 5}}},
      {"two ships end to end", Changed(Legal, {{{0, 6}, '.'}, {{6, 4}, '#'}}),
       FleetProblem{Fault::WrongFleet, Cell{5, 4}}},
      {"a bent ship", Changed(Legal, {{{0, 6}, '.'}, {{0, 5}, '#'}}),
       FleetProblem{Fault::ShipsTouch, Cell{0, 4}}},
      {"a ship of 5", Changed(Legal, {{{0, 6}, '.'}, {{4, 0}, '#'}, {{5, 0}, '.'}, {{6, 0}, '.'},
                                      {{7, 0}, '.'}, {{0, 8}, '#'}, {{0, 9}, '#'}, {{2, 9}, '#'}}),
       FleetProblem{Fault::ShipTooLong, Cell{4, 0}}},
      {"a single too many", Changed(Legal, {{{9, 9}, '#'}}),
       FleetProblem{Fault::WrongFleet, Cell{9, 9}}},
      {"a single missing", Changed(Legal, {{{0, 6}, '.'}}),
       FleetProblem{Fault::WrongFleet, std::nullopt}},
      {"a pair for two singles", Changed(Legal, {{{0, 6}, '#'}, {{1, 6}, '#'}, {{7, 4}, '.'}}),
       FleetProblem{Fault::WrongFleet, Cell{0, 6}}},
      {"no fleet", {}, FleetProblem{Fault::WrongFleet, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckFleet(Rows(c.rows)), c.problem) << c.name;
}

// Every fleet the game places is legal, and taking away or adding any one
// cell makes it illegal.
TEST(FleetCheck, TheGamesFleetsAreLegalAndNoCellCanChange) {
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    const ShipBits fleet = GameFleet(seed);
    // Stops the test here, since changing a fleet that is already illegal would prove nothing.
    ASSERT_EQ(CheckFleet(fleet), std::nullopt) << "seed " << seed;
    for (std::size_t i = 0; i < fleet.size(); ++i) {
      ShipBits changed = fleet;
      // One flip leaves 19 or 21 ship cells where a legal fleet has 20, so even a new single far
      // from the rest must be refused.
      changed[i] = !changed[i];
      EXPECT_NE(CheckFleet(changed), std::nullopt) << "seed " << seed << " cell " << i;
    }
  }
}

}  // namespace
