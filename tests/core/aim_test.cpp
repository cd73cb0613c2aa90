// The computer's aim and the redraw against the reference (the rules as first
// written, reference_rules.cpp): over many whole games, every computer shot
// and every redraw must leave the same records, screen, console events and
// random draws as the reference does from the same start.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "battle/shots.h"
#include "battle/target_board.h"
#include "battle/targeting.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "game/new_game.h"
#include "reference_rules.h"
#include "screen/drawing.h"
#include "by_name.h"
#include "test_support.h"

namespace {

constexpr int Games = 1000;
constexpr int AnyGridRuns = 20000;

// Everything a shot or a redraw may read or change.
struct Records {
  Grid<std::int16_t> player, computer;
  Grid<float> work;
  std::int16_t tally[5];
  std::int16_t largest, state, cursorCol, cursorRow;
  ScreenModel screen;
  std::mt19937_64 generator;
  long randomsDrawn, unitsWaited;
  std::deque<float> randoms;
  std::vector<ConsoleEvent> events;
};

Records Take() {
  Records r{PlayerGrid, ComputerGrid, WorkGrid, {}, LargestAfloat, GameState,
            CursorCol, CursorRow, Screen, Headless.generator, Headless.randomsDrawn,
            Headless.unitsWaited, Headless.randoms, Headless.events};
  std::memcpy(r.tally, ShipTally, sizeof r.tally);
  return r;
}

void Restore(const Records& r) {
  PlayerGrid = r.player;
  ComputerGrid = r.computer;
  WorkGrid = r.work;
  std::memcpy(ShipTally, r.tally, sizeof r.tally);
  LargestAfloat = r.largest;
  GameState = r.state;
  CursorCol = r.cursorCol;
  CursorRow = r.cursorRow;
  Screen = r.screen;
  Headless.generator = r.generator;
  Headless.randomsDrawn = r.randomsDrawn;
  Headless.unitsWaited = r.unitsWaited;
  Headless.randoms = r.randoms;
  Headless.events = r.events;
}

// "" when a and b agree, else what differs.
std::string Difference(const Records& a, const Records& b) {
  if (!(a.player == b.player)) return "PlayerGrid" + Picture(a.player) + Picture(b.player);
  if (!(a.computer == b.computer)) return "ComputerGrid";
  if (!(a.work == b.work)) return "WorkGrid" + Picture(a.work) + Picture(b.work);
  if (std::memcmp(a.tally, b.tally, sizeof a.tally) != 0) return "ShipTally";
  if (a.largest != b.largest) return "LargestAfloat";
  if (a.state != b.state) return "GameState";
  if (a.cursorCol != b.cursorCol || a.cursorRow != b.cursorRow) return "the cursor";
  for (int row = 0; row < ScreenRows; ++row)
    for (int col = 0; col < ScreenCols; ++col)
      if (a.screen.cells[row][col].glyph != b.screen.cells[row][col].glyph ||
          a.screen.cells[row][col].foreground != b.screen.cells[row][col].foreground)
        return "screen row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
  if (a.screen.background != b.screen.background || a.screen.foreground != b.screen.foreground ||
      a.screen.row != b.screen.row || a.screen.col != b.screen.col)
    return "the screen's colours or text cursor";
  if (a.generator != b.generator || a.randomsDrawn != b.randomsDrawn || a.randoms != b.randoms)
    return "the random draws";
  if (a.unitsWaited != b.unitsWaited || a.events != b.events) return "the console events";
  return "";
}

// Runs one step the game's way and the reference's way from the same
// records, and fails on any difference. Leaves the records as both left
// them; gives the game's result.
int Compare(const std::function<int()>& game, const std::function<int()>& reference,
            const std::string& where) {
  Headless.events.clear();
  const Records before = Take();
  const int result = game();
  const Records ours = Take();
  Restore(before);
  const int expected = reference();
  const std::string difference = Difference(ours, Take());
  EXPECT_EQ(result, expected) << where;
  EXPECT_EQ(difference, "") << where;
  EXPECT_TRUE(TargetBoardIsAsRebuilt()) << where;
  return result;
}

int Fire() { return ComputerFire(); }
int FireAsReference() { return Reference::ComputerFire(); }
int Draw() { return DrawGrids(), 0; }
int DrawAsReference() { return Reference::DrawGrids(), 0; }

TEST(Aim, WholeGamesGoShotByShotAsTheReference) {
  std::mt19937 dice(11);
  const auto chance = [&](int in) { return std::uniform_int_distribution<int>(1, in)(dice) == 1; };
  int computerShots = 0, restarts = 0, lost = 0, won = 0;
  for (int game = 1; game <= Games && !HasFailure(); ++game) {
    // Now and then the records stay from the game before, as when End
    // starts a new game.
    if (!chance(4)) EraseRecords();
    ResetHeadless(static_cast<std::uint64_t>(game));
    Headless.keys = {KeyStrEnd};
    NewGame();
    const std::string where = "game " + std::to_string(game);
    // A player who aims at ships more or less often, so that either side wins.
    const int aim = game % 2 == 0 ? 3 : 30;
    int turnsAfterTheEnd = 0;
    for (int turn = 1; turnsAfterTheEnd < 3 && !HasFailure(); ++turn) {
      if (GameState != 0) ++turnsAfterTheEnd;
      if (chance(150)) {
        ++restarts;
        Headless.keys = {KeyStrEnd};
        NewGame();
      }
      // The player mostly fires at a cell not shot yet, sometimes at any cell.
      const bool atAShip = chance(aim), atAnyCell = chance(10);
      std::int16_t x, y;
      do {
        x = static_cast<std::int16_t>(std::uniform_int_distribution<int>(1, 10)(dice));
        y = static_cast<std::int16_t>(std::uniform_int_distribution<int>(1, 10)(dice));
      } while (!atAnyCell && (ComputerGrid(y, x) % 2 != 0 ||
                              (atAShip && ComputerGrid(y, x) != Ship && GameState == 0)));
      const std::int16_t result = PlayerFire(x, y);
      const std::string at = where + ", turn " + std::to_string(turn);
      Compare(Draw, DrawAsReference, at + ", the redraw after the player's shot");
      if (GameState != 0 || result != 0) continue;
      int hit;
      do {
        ++computerShots;
        hit = Compare(Fire, FireAsReference, at + ", the computer's shot");
        Compare(Draw, DrawAsReference, at + ", the redraw after the computer's shot");
      } while (hit == 1);
    }
    lost += GameState < 0;
    won += GameState > 0;
  }
  // The games went every way a game can go.
  EXPECT_GT(computerShots, Games * 30);
  EXPECT_GT(restarts, 5);
  EXPECT_GT(lost, Games / 10);
  EXPECT_GT(won, Games / 10);
}

// The first cell of the computer's grid, row by row, that holds a ship or
// not, as (x, y).
std::pair<std::int16_t, std::int16_t> FirstComputerCell(bool ship) {
  for (std::int16_t y = 1; y <= 10; ++y)
    for (std::int16_t x = 1; x <= 10; ++x)
      if ((ComputerGrid(y, x) == Ship) == ship) return {x, y};
  return {0, 0};
}

// Writes over the screen cell of the computer's grid at (x, y).
void WriteOver(std::pair<std::int16_t, std::int16_t> cell) {
  PutAt(static_cast<std::int16_t>(cell.second + GridTop),
        static_cast<std::int16_t>(cell.first + ComputerGridLeft), "#");
}

// What may change between two redraws of a game in play.
struct RedrawCase {
  const char* name;
  std::function<void()> change;
};

class Redraws : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(Redraws, FollowWhatChangedSinceTheLastOne) {
  ResetAll(3);
  Headless.keys = {KeyStrEnd};
  NewGame();
  ComputerFire();
  DrawGrids();
  DrawGrids();
  ASSERT_EQ(GameState, 0);
  GetParam().change();
  Compare(Draw, DrawAsReference, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Redraws,
    ::testing::Values(
        RedrawCase{.name = "Nothing", .change = [] {}},
        RedrawCase{.name = "TheCellOverAnEmptyCell",
                   .change = [] { WriteOver(FirstComputerCell(false)); }},
        RedrawCase{.name = "TheCellOverAHiddenShip",
                   .change = [] { WriteOver(FirstComputerCell(true)); }},
        RedrawCase{.name = "TheColour", .change = [] { SetForeground(LightRed); }},
        RedrawCase{.name = "AShotAtTheComputer",
                   .change =
                       [] {
                         const auto [x, y] = FirstComputerCell(true);
                         PlayerFire(x, y);
                       }},
        RedrawCase{.name = "TheComputersGrid",
                   .change =
                       [] {
                         const auto [x, y] = FirstComputerCell(false);
                         ComputerGrid(y, x) = Miss;
                       }},
        RedrawCase{.name = "TheWholeScreen", .change = [] { SetTextScreen(); }},
        RedrawCase{.name = "TheGameDecided", .change = [] { GameState = 1; }}),
    ByName());

// Any grid, and any change to it between two shots: cells opened again,
// lines of hits that no fleet makes, LargestAfloat out of its range.
TEST(Aim, ScoresAndShotsAsTheReferenceOnAnyGrid) {
  std::mt19937 dice(5);
  const auto upTo = [&](int n) { return std::uniform_int_distribution<int>(1, n)(dice); };
  const std::int16_t codes[] = {Empty, Empty, Empty, Miss, Ship, Hit, Blocked};
  ResetAll();
  int fallbacks = 0;
  for (int run = 1; run <= AnyGridRuns && !HasFailure(); ++run) {
    if (upTo(50) == 1) {
      // A fleet with some of its cells hit: lines of hits as in a game.
      WorkGrid = {};
      for (const FleetEntry& entry : Fleet) PlaceShipsRandomly(entry.length, entry.count);
      for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
          PlayerGrid(r, c) = WorkGrid(r, c) == Ship ? (upTo(2) == 1 ? Hit : Ship) : Empty;
    }
    for (int changes = upTo(3) == 1 ? upTo(30) : upTo(2); changes > 0; --changes)
      PlayerGrid(upTo(10), upTo(10)) = codes[upTo(7) - 1];
    LargestAfloat = static_cast<std::int16_t>(upTo(10) == 1 ? upTo(8) - 2 : upTo(5) - 1);
    const std::string where = "run " + std::to_string(run) + Picture(PlayerGrid);
    switch (upTo(3)) {
      case 1:
        Compare(ScoreTargets, Reference::ScoreTargets, where);
        break;
      case 2:
        Compare([] { return BlockRunEnds(), 0; }, [] { return Reference::BlockRunEnds(), 0; },
                where);
        break;
      default:
        Compare(Fire, FireAsReference, where);
    }
    fallbacks += !Target.straight;
  }
  EXPECT_GT(fallbacks, AnyGridRuns / 10);
}

TEST(Aim, PutNumber3AsTheReference) {
  // Positions on the screen, at its right edge and off it.
  const std::pair<std::int16_t, std::int16_t> places[] = {
      {3, 5}, {3, 38}, {3, 39}, {25, 40}, {26, 5}, {0, 1}, {3, 0}, {3, -2}};
  for (const auto& place : places)
    for (const std::int16_t n : {0, 7, 10, 99, 100, 999, 1000, 12345, -1, -42, -999, -32768}) {
      const std::int16_t row = place.first, col = place.second;
      ResetAll();
      FillScreen('#');
      Compare([=] { return MoveTo(row, col), PutNumber3(n), 0; },
              [=] { return MoveTo(row, col), Reference::PutNumber3(n), 0; },
              std::to_string(n) + " at " + std::to_string(row) + ", " + std::to_string(col));
    }
}

}  // namespace
