// The computer's levels: easy and hard beside the game's own aim, their
// pure pieces as tables, whole games shot by shot, and the hard computer's
// own fleet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/cell_bits.h"
#include "battle/easy_aim.h"
#include "battle/hard_aim.h"
#include "battle/levels.h"
#include "battle/targeting.h"
#include "fleet/border_placement.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "frontends/headless/head_to_head.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// A grid drawn row by row as Picture draws it: '.' Empty, 'o' Miss, '#'
// Ship, 'X' Hit, '-' Blocked; '*' marks an Empty cell and '+' a Blocked one
// that the case expects among the targets.
struct Drawn {
  Grid<std::int16_t> grid{};
  CellBits marked = 0;
};
Drawn Draw(const std::vector<std::string>& rows) {
  Drawn drawn;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const char glyph = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      std::int16_t& cell = drawn.grid.cells[r][c];
      cell = glyph == 'o'                    ? Miss
             : glyph == '#'                  ? Ship
             : glyph == 'X'                  ? Hit
             : glyph == '-' || glyph == '+' ? Blocked
                                             : Empty;
      if (glyph == '*' || glyph == '+') drawn.marked |= CellBit(r + 1, c + 1);
    }
  return drawn;
}

std::string CellsText(CellBits cells) {
  std::string text;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if ((cells & CellBit(r, c)) != 0)
        text += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
  return text;
}

struct EasyCase {
  std::string name;
  std::vector<std::string> rows;
  bool everyUnshotCell;  // no target marked: every cell not fired at
};

class EasyAim : public ::testing::TestWithParam<EasyCase> {};

TEST_P(EasyAim, Targets) {
  const Drawn drawn = Draw(GetParam().rows);
  CellBits expected = drawn.marked;
  if (GetParam().everyUnshotCell)
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c)
        if (drawn.grid(r, c) != Miss && drawn.grid(r, c) != Hit) expected |= CellBit(r, c);
  EXPECT_EQ(CellsText(EasyTargets(drawn.grid)), CellsText(expected)) << Picture(drawn.grid);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EasyAim,
    ::testing::Values(
        EasyCase{"NoHitAnyCellNotFiredAtRuledOutToo",
                 {"o.........", "..-.......", "..........", "....#.....", "..........",
                  "..........", "......o...", "..........", "..........", "........-."},
                 true},
        EasyCase{"LoneHitItsFourNeighbours",
                 {"..........", "..........", "..........", "....*.....", "...*X*....",
                  "....*.....", "..........", "..........", "..........", ".........."},
                 false},
        EasyCase{"LoneHitInTheCornerTwo",
                 {"X*........", "*-........", "..........", "..........", "..........",
                  "..........", "..........", "..........", "..........", ".........."},
                 false},
        EasyCase{"LoneHitBesideMissesTheOthers",
                 {"..........", "..........", "..........", "....o.....", "...*Xo....",
                  "....*.....", "..........", "..........", "..........", ".........."},
                 false},
        EasyCase{"RuledOutCellBesideAHitStillATarget",
                 {"..........", "..........", "..........", "....+.....", "...*X*....",
                  "....*.....", "..........", "..........", "..........", ".........."},
                 false},
        EasyCase{"LineAcrossItsTwoEnds",
                 {"..........", "..........", "..........", "..........", "..*XX*....",
                  "..........", "..........", "..........", "..........", ".........."},
                 false},
        EasyCase{"LineDownOneEndShot",
                 {"..........", "..........", ".......o..", ".......X..", ".......X..",
                  ".......X..", ".......*..", "..........", "..........", ".........."},
                 false},
        EasyCase{"LineAgainstTheEdgeItsOtherEnd",
                 {".......*XX", "..........", "..........", "..........", "..........",
                  "..........", "..........", "..........", "..........", ".........."},
                 false},
        EasyCase{"ClosedLineMeansRandomAgain",
                 {"..........", "..........", "..........", "..........", ".oXXo.....",
                  "..........", "..........", "..........", "..........", ".........."},
                 true},
        EasyCase{"TwoShipsBothFollowed",
                 {"..*.......", ".*X*......", "..*.......", "..........", "..........",
                  "..........", "......oXX*", "..........", "..........", ".........."},
                 false}),
    ByName());

TEST(Levels, CountFitsOnAnEmptyGridIsEveryPlace) {
  // Across and down: 10 rows of 11 - length first cells, and as many columns.
  EXPECT_EQ(CountFits(0, 4), 140);
  EXPECT_EQ(CountFits(0, 3), 160);
  EXPECT_EQ(CountFits(0, 2), 180);
  EXPECT_EQ(CountFits(0, 1), 100);
}

struct PlacesCase {
  std::string name;
  std::vector<std::string> rows;  // '#' taken, '*' cells to cover
  std::int16_t length;
  int across, down;
};

class PlaceCount : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(PlaceCount, FreeAndCovering) {
  const PlacesCase& c = GetParam();
  const Drawn drawn = Draw(c.rows);
  CellBits free = AllCells;
  for (int r = 1; r <= 10; ++r)
    for (int col = 1; col <= 10; ++col)
      if (drawn.grid(r, col) == Ship) free &= ~CellBit(r, col);
  const Places places = PlacesFor(free, drawn.marked, c.length);
  EXPECT_EQ(CountCells(places.across), c.across);
  EXPECT_EQ(CountCells(places.down), c.down);
  // Every place found lies on free cells and covers every marked one.
  for (const auto& [bits, step] : {std::pair{places.across, 1}, std::pair{places.down, RowStride}})
    for (CellBits left = bits; left != 0; left &= left - 1) {
      const int first = LowestCell(left);
      const CellBits ship = ShipCellsAt(c.length, static_cast<std::uint8_t>(
                                                      first | (step == 1 ? 0 : DownPlace)));
      EXPECT_EQ(CountCells(ship), c.length);
      EXPECT_EQ(ship & ~free, CellBits{0});
      EXPECT_EQ(drawn.marked & ~ship, CellBits{0});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PlaceCount,
    ::testing::Values(
        PlacesCase{"CornerCellAShipOfFourThereTwoWays",
                   {"*.........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "..........", ".........."},
                   4, 1, 1},
        PlacesCase{"MiddleCellFourWaysEachWay",
                   {"..........", "..........", "..........", "..........", "....*.....",
                    "..........", "..........", "..........", "..........", ".........."},
                   4, 4, 4},
        PlacesCase{"TwoCellsAcrossOnlyAcross",
                   {"..........", "..........", "..........", "..........", "....**....",
                    "..........", "..........", "..........", "..........", ".........."},
                   3, 2, 0},
        PlacesCase{"TakenCellsCutTheRow",
                   {"..#.......", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "..........", ".........."},
                   3, 5 + 9 * 8, 9 * 8 + 7},
        PlacesCase{"TooManyToCoverNone",
                   {"..........", "..........", "..........", "..........", ".***......",
                    "..........", "..........", "..........", "..........", ".........."},
                   2, 0, 0},
        PlacesCase{"OneCellShipCoversOnlyItsCell",
                   {"..........", "..........", "......*...", "..........", "..........",
                    "..........", "..........", "..........", "..........", ".........."},
                   1, 1, 0}),
    ByName());

TEST(Levels, SightingReadsShotsAndNeverTheShipsNotHit) {
  Grid<std::int16_t> withShips = GridOf(EdgeFleet, std::int16_t{Empty});
  Grid<std::int16_t> water{};
  for (Grid<std::int16_t>* grid : {&withShips, &water}) {
    (*grid)(5, 5) = Miss;
    (*grid)(2, 2) = Blocked;
  }
  withShips(1, 1) = Hit;
  water(1, 1) = Hit;
  const Sighting a = SightingOf(withShips), b = SightingOf(water);
  EXPECT_EQ(a.hits, b.hits);
  EXPECT_EQ(a.clear, b.clear);
  EXPECT_EQ(a.hits, CellBit(1, 1));
  EXPECT_EQ(a.clear, CellBit(5, 5) | CellBit(2, 2));
}

// The cells that no ship can hold by the rule that ships never touch, from
// the hits alone: diagonal to a hit, beside a hit across a line it is part
// of, or beyond a line of four.
bool RuledOutByTouch(const Grid<std::int16_t>& grid, int row, int col) {
  const auto hit = [&](int r, int c) { return OnGrid(r, c) && grid.cells[r - 1][c - 1] == Hit; };
  for (int dr : {-1, 1})
    for (int dc : {-1, 1})
      if (hit(row + dr, col + dc)) return true;
  for (const auto& [dr, dc] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
    if (!hit(row + dr, col + dc)) continue;
    // The hit beside is part of a line that runs the other way.
    const int r = row + dr, c = col + dc;
    if (dr == 0 ? hit(r - 1, c) || hit(r + 1, c) : hit(r, c - 1) || hit(r, c + 1)) return true;
    int length = 0;
    while (hit(row + dr * (length + 1), col + dc * (length + 1))) ++length;
    if (length >= 4) return true;
  }
  return false;
}

struct Shot {
  int row, col;
  bool operator==(const Shot&) const = default;
};

// The cell that the last shot changed to Miss or Hit, by comparing grids;
// (0, 0) when none did.
Shot ShotBetween(const Grid<std::int16_t>& before, const Grid<std::int16_t>& after) {
  Shot shot{0, 0};
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c)
      if (before.cells[r][c] != after.cells[r][c] &&
          (after.cells[r][c] == Miss || after.cells[r][c] == Hit)) {
        EXPECT_EQ(shot, (Shot{0, 0})) << "two cells shot at once" << Picture(after);
        shot = {r + 1, c + 1};
      }
  return shot;
}

struct GameRecord {
  std::vector<Shot> shots;
  long randomsDrawn;
};

// A whole game at `level` against a random fleet, shot by shot, checking
// each shot; the shot after the last, that the battle loop asks for, too.
GameRecord PlayAndCheck(std::int16_t level, std::uint64_t seed) {
  ResetAll(seed);
  Headless.logEvents = false;
  NextComputerLevel = level;
  Headless.keys.assign(1, KeyStrEnd);
  NewGame();
  EXPECT_EQ(ComputerLevel, level);
  GameRecord record{{}, 0};
  while (GameState == 0 && record.shots.size() <= 100) {
    const Grid<std::int16_t> before = PlayerGrid;
    const std::int16_t result = ComputerFireAtLevel();
    const Shot shot = ShotBetween(before, PlayerGrid);
    if (shot == Shot{0, 0}) {
      ADD_FAILURE() << "no cell shot" << Picture(before);
      break;
    }
    const std::int16_t was = before(shot.row, shot.col);
    EXPECT_TRUE(was != Miss && was != Hit) << "fired again at " << shot.row << "," << shot.col;
    if (level != LevelEasy) {
      EXPECT_NE(was, Blocked) << Picture(before);
      EXPECT_FALSE(RuledOutByTouch(before, shot.row, shot.col))
          << "fired at " << shot.row << "," << shot.col << Picture(before);
    }
    EXPECT_EQ(result, was == Ship ? 1 : 0);
    record.shots.push_back(shot);
    DrawGrids();
  }
  EXPECT_EQ(GameState, -1) << "the fleet stands after " << record.shots.size() << " shots";
  const Grid<std::int16_t> sunk = PlayerGrid;
  EXPECT_EQ(ComputerFireAtLevel(), 0);
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      EXPECT_TRUE(PlayerGrid(r, c) == sunk(r, c) || PlayerGrid(r, c) == Blocked)
          << "the shot after the last changed " << r << "," << c;
  record.randomsDrawn = Headless.randomsDrawn;
  return record;
}

struct LevelCase {
  std::string name;
  std::int16_t level;
  int games;
};

class WholeGames : public ::testing::TestWithParam<LevelCase> {};

TEST_P(WholeGames, ShotsAreLegalAndTheSameForASeed) {
  for (int g = 0; g < GetParam().games; ++g) {
    const GameRecord first = PlayAndCheck(GetParam().level, 100 + g);
    const GameRecord again = PlayAndCheck(GetParam().level, 100 + g);
    EXPECT_EQ(first.shots, again.shots) << "seed " << 100 + g;
    EXPECT_EQ(first.randomsDrawn, again.randomsDrawn);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeGames,
                         ::testing::Values(LevelCase{"Easy", LevelEasy, 40},
                                           LevelCase{"Normal", LevelNormal, 40},
                                           LevelCase{"Hard", LevelHard, 12}),
                         ByName());

TEST(Levels, NormalIsTheGamesOwnAimDrawForDraw) {
  for (std::uint64_t seed : {1, 2, 3}) {
    ResetAll(seed);
    Headless.keys.assign(1, KeyStrEnd);
    NewGame();
    const Grid<std::int16_t> start = PlayerGrid;
    std::vector<std::int16_t> results;
    while (GameState == 0) {
      results.push_back(ComputerFire());
      DrawGrids();
    }
    const auto events = Headless.events;
    const long draws = Headless.randomsDrawn;

    ResetAll(seed);
    Headless.keys.assign(1, KeyStrEnd);
    NewGame();
    ASSERT_EQ(PlayerGrid, start);
    std::vector<std::int16_t> atLevel;
    while (GameState == 0) {
      atLevel.push_back(ComputerFireAtLevel());
      DrawGrids();
    }
    EXPECT_EQ(atLevel, results);
    EXPECT_EQ(Headless.events, events);
    EXPECT_EQ(Headless.randomsDrawn, draws);
  }
}

// The hard computer's next shot from the state `kept` with the player's
// unshot cells as in `fleet`: the shots so far left as they are.
Shot NextHardShot(const Grid<std::int16_t>& shotSoFar, const Grid<std::int16_t>& fleet,
                  const HardAimRecord& kept, const std::mt19937_64& generator) {
  Grid<std::int16_t> grid = shotSoFar;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (!IsResolved(grid(r, c))) grid(r, c) = fleet(r, c) == Ship ? Ship : Empty;
  PlayerGrid = grid;
  HardAim = kept;
  Headless.generator = generator;
  const Grid<std::int16_t> before = PlayerGrid;
  ComputerFireAtLevel();
  return ShotBetween(before, PlayerGrid);
}

TEST(Levels, HardNeverReadsTheCellsItHasNotShot) {
  int compared = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    ResetAll(seed);
    Headless.logEvents = false;
    NextComputerLevel = LevelHard;
    Headless.keys.assign(1, KeyStrEnd);
    NewGame();
    const Grid<std::int16_t> fleet = PlayerGrid;
    for (int shot = 0; GameState == 0 && shot <= 100; ++shot) {
      if (shot % 9 == 4) {
        // Another fleet that agrees with every shot so far: one the computer
        // keeps in mind, checked here against the grid.
        const Sighting seen = SightingOf(PlayerGrid);
        for (const KeptFleet& other : HardAim.fleets) {
          Grid<std::int16_t> otherGrid{};
          for (int r = 1; r <= 10; ++r)
            for (int c = 1; c <= 10; ++c)
              if ((other.cells & CellBit(r, c)) != 0) otherGrid(r, c) = Ship;
          if (!FleetFault(otherGrid).empty() || !FleetAgrees(other, seen)) continue;
          bool differs = false;
          for (int r = 1; r <= 10; ++r)
            for (int c = 1; c <= 10; ++c) {
              const bool shotThere = IsResolved(PlayerGrid(r, c));
              EXPECT_TRUE(!shotThere || (PlayerGrid(r, c) == Hit) == (otherGrid(r, c) == Ship));
              differs = differs || (!shotThere && (otherGrid(r, c) == Ship) != (fleet(r, c) == Ship));
            }
          if (!differs) continue;
          const Grid<std::int16_t> shotSoFar = PlayerGrid;
          const HardAimRecord kept = HardAim;
          const std::mt19937_64 generator = Headless.generator;
          const Shot mine = NextHardShot(shotSoFar, fleet, kept, generator);
          const Shot theirs = NextHardShot(shotSoFar, otherGrid, kept, generator);
          EXPECT_EQ(mine, theirs) << "seed " << seed << ", shot " << shot;
          // Back to the game as it stood.
          PlayerGrid = shotSoFar;
          HardAim = kept;
          Headless.generator = generator;
          ++compared;
          break;
        }
      }
      ComputerFireAtLevel();
      DrawGrids();
    }
  }
  EXPECT_GE(compared, 20);
}

TEST(Levels, TheComputersShotKeepsTheLevelANewGameTakesIt) {
  ResetAll(5);
  Headless.logEvents = false;
  NextComputerLevel = LevelHard;
  Headless.keys.assign(1, KeyStrEnd);
  NewGame();
  ASSERT_EQ(ComputerLevel, LevelHard);
  NextComputerLevel = LevelEasy;
  ComputerFireAtLevel();
  EXPECT_EQ(ComputerLevel, LevelHard);
  Headless.keys.assign(1, KeyStrEnd);
  NewGame();
  EXPECT_EQ(ComputerLevel, LevelEasy);
}

// The cells of a grid that hold a ship, hit or not.
template <typename Cell>
CellBits ShipsOf(const Grid<Cell>& grid) {
  CellBits ships = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (grid(r, c) == Cell(Ship) || grid(r, c) == Cell(Hit)) ships |= CellBit(r, c);
  return ships;
}

// A game started with a random fleet at `first`, `chosen` picked in its
// placement or once it is set up, then the battle's first shot.
struct Chosen {
  Grid<std::int16_t> player, computer;
  long randomsDrawn;
  std::mt19937_64 afterSetUp;  // the generator as the set-up left it
};
enum class ChosenWhen { InThePlacement, BeforeTheFirstShot };
Chosen PlayFirstShot(std::uint64_t seed, std::int16_t first, std::int16_t chosen, ChosenWhen when) {
  ResetAll(seed);
  Headless.logEvents = false;
  NextComputerLevel = first;
  if (when == ChosenWhen::InThePlacement) Headless.onPoll = [chosen] { NextComputerLevel = chosen; };
  Headless.keys.assign(1, KeyStrEnd);
  StartGame();
  Headless.onPoll = nullptr;
  const std::mt19937_64 afterSetUp = Headless.generator;
  NextComputerLevel = chosen;
  Headless.keys.assign(1, KeyStrSpace);
  BattlePass();
  EXPECT_EQ(ComputerLevel, chosen);
  return {PlayerGrid, ComputerGrid, Headless.randomsDrawn, afterSetUp};
}

struct ChosenCase {
  std::string name;
  std::int16_t first, chosen;
  ChosenWhen when;
};

class LevelChosen : public ::testing::TestWithParam<ChosenCase> {};

// A level picked before the battle's first shot is the game's: where both
// levels lay their fleet alike, the game is draw for draw the one the
// chosen level would have played from the start; where they do not, the
// fleet is laid again by the chosen level from the draws that follow the
// set-up.
TEST_P(LevelChosen, IsThisGames) {
  const ChosenCase& c = GetParam();
  const bool sameFleet = (c.first == LevelHard) == (c.chosen == LevelHard);
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    const Chosen game = PlayFirstShot(seed, c.first, c.chosen, c.when);
    if (c.when == ChosenWhen::InThePlacement || sameFleet) {
      const Chosen fromStart = PlayFirstShot(seed, c.chosen, c.chosen, c.when);
      EXPECT_EQ(game.player, fromStart.player) << "seed " << seed << Picture(game.player);
      EXPECT_EQ(game.computer, fromStart.computer) << "seed " << seed << Picture(game.computer);
      EXPECT_EQ(game.randomsDrawn, fromStart.randomsDrawn) << "seed " << seed;
      continue;
    }
    const CellBits ships = ShipsOf(game.computer);
    Headless.generator = game.afterSetUp;
    WorkGrid = {};
    for (auto& count : ShipTally) count = 0;
    for (const FleetEntry& entry : Fleet) {
      if (c.chosen == LevelHard)
        PlaceShipsNearBorder(entry.length, entry.count);
      else
        PlaceShipsRandomly(entry.length, entry.count);
    }
    EXPECT_EQ(CellsText(ships), CellsText(ShipsOf(WorkGrid))) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelChosen,
    ::testing::Values(
        ChosenCase{"NormalToEasyBeforeTheFirstShot", LevelNormal, LevelEasy, ChosenWhen::BeforeTheFirstShot},
        ChosenCase{"EasyToNormalBeforeTheFirstShot", LevelEasy, LevelNormal, ChosenWhen::BeforeTheFirstShot},
        ChosenCase{"NormalToHardBeforeTheFirstShot", LevelNormal, LevelHard, ChosenWhen::BeforeTheFirstShot},
        ChosenCase{"HardToNormalBeforeTheFirstShot", LevelHard, LevelNormal, ChosenWhen::BeforeTheFirstShot},
        ChosenCase{"HardToEasyBeforeTheFirstShot", LevelHard, LevelEasy, ChosenWhen::BeforeTheFirstShot},
        ChosenCase{"NormalToHardInThePlacement", LevelNormal, LevelHard, ChosenWhen::InThePlacement},
        ChosenCase{"HardToEasyInThePlacement", LevelHard, LevelEasy, ChosenWhen::InThePlacement}),
    ByName());

// Once the battle's first shot is fired, the game keeps its level and its
// fleet; End's new game takes the level chosen meanwhile.
TEST(Levels, ALevelChosenAfterTheFirstShotWaitsForTheNextGame) {
  ResetAll(3);
  Headless.logEvents = false;
  Headless.keys.assign(1, KeyStrEnd);
  StartGame();
  Headless.keys.assign(1, KeyStrSpace);
  BattlePass();
  ASSERT_TRUE(BattleBegun());
  const CellBits ships = ShipsOf(ComputerGrid);
  NextComputerLevel = LevelHard;
  Headless.keys = {KeyStrRight, KeyStrSpace};
  BattlePass();
  BattlePass();
  EXPECT_EQ(ComputerLevel, LevelNormal);
  EXPECT_EQ(CellsText(ShipsOf(ComputerGrid)), CellsText(ships));
  Headless.keys = {KeyStrEnd, KeyStrEnd};
  BattlePass();
  EXPECT_FALSE(BattleBegun());
  EXPECT_EQ(ComputerLevel, LevelHard);
}

TEST(Levels, NamesBothWays) {
  for (std::int16_t level : {LevelEasy, LevelNormal, LevelHard})
    EXPECT_EQ(LevelNamed(LevelName(level)), level);
  EXPECT_EQ(LevelNamed("easy"), LevelEasy);
  EXPECT_EQ(LevelNamed("normal"), LevelNormal);
  EXPECT_EQ(LevelNamed("hard"), LevelHard);
  for (const char* other : {"", "Hard", "medium", "hard "}) EXPECT_EQ(LevelNamed(other), -2);
}

struct WeightCase {
  std::string name;
  std::int16_t x, y, extent, orientation, weight;
};

class BorderWeightCase : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BorderWeightCase, GrowsWithTheCellsOnTheBorder) {
  const WeightCase& c = GetParam();
  EXPECT_EQ(BorderWeight(c.x, c.y, c.extent, c.orientation), c.weight);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BorderWeightCase,
    ::testing::Values(WeightCase{"InsideNone", 3, 3, 3, 1, BorderWeightBase},
                      WeightCase{"AlongTheTopAll", 3, 1, 3, 1, BorderWeightBase + 4 * BorderPull},
                      WeightCase{"DownFromTheTopOne", 3, 1, 3, 0, BorderWeightBase + BorderPull},
                      WeightCase{"CornerCellOnce", 10, 10, 0, 1, BorderWeightBase + BorderPull},
                      WeightCase{"DownTheRightEdgeAll", 10, 4, 2, 0,
                                 BorderWeightBase + 3 * BorderPull}),
    ByName());

TEST(Levels, TheHardFleetIsLegalVariedAndLeansOnTheBorder) {
  ResetAll(9);
  Headless.logEvents = false;
  std::set<Grid<std::int16_t>, bool (*)(const Grid<std::int16_t>&, const Grid<std::int16_t>&)>
      fleets([](const Grid<std::int16_t>& a, const Grid<std::int16_t>& b) {
        return std::lexicographical_compare(&a.cells[0][0], &a.cells[0][0] + 100, &b.cells[0][0],
                                            &b.cells[0][0] + 100);
      });
  int border = 0, random = 0;
  constexpr int Fleets = 200;
  for (int f = 0; f < Fleets; ++f) {
    NextComputerLevel = LevelHard;
    Headless.keys.assign(1, KeyStrEnd);
    NewGame();
    ASSERT_EQ(FleetFault(ComputerGrid), "");
    fleets.insert(ComputerGrid);
    WorkGrid = {};
    for (const FleetEntry& entry : Fleet) PlaceShipsRandomly(entry.length, entry.count);
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) {
        const bool edge = r == 1 || r == 10 || c == 1 || c == 10;
        border += edge && ComputerGrid(r, c) == Ship;
        random += edge && WorkGrid(r, c) == Ship;
      }
  }
  EXPECT_EQ(fleets.size(), std::size_t{Fleets});
  // The random placement puts about 7 of the 20 ship cells on the border,
  // the hard computer's about 15; neither every ship cell.
  EXPECT_GT(border, 12 * Fleets);
  EXPECT_LT(border, 17 * Fleets);
  EXPECT_LT(random, 9 * Fleets);
}

TEST(Levels, TheHardFleetDrawsOnePlaceAShipByWeight) {
  ResetAll(1);
  // The lowest draw takes the first place that fits, in the order down then
  // across, each from the top left.
  Headless.randoms.assign(10, 0.0f);
  WorkGrid = {};
  PlaceShipsNearBorder(4, 1);
  EXPECT_EQ(Headless.randomsDrawn, 1);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(WorkGrid(r, 1), Ship);
  EXPECT_EQ(WorkGrid(5, 1), Blocked);
  // The highest takes the last: across in the bottom right corner.
  Headless.randoms.assign(1, 0.99999f);
  PlaceShipsNearBorder(3, 1);
  for (int c = 8; c <= 10; ++c) EXPECT_EQ(WorkGrid(10, c), Ship);
}

}  // namespace

namespace {

// A side's shots written as 'x' for a hit and 'o' for a miss.
ShotSequence Sequence(const std::string& shots) {
  ShotSequence sequence{{0, 0}, static_cast<std::int16_t>(shots.size())};
  for (std::size_t i = 0; i < shots.size(); ++i)
    if (shots[i] == 'x') sequence.hits[i / 64] |= std::uint64_t{1} << (i % 64);
  return sequence;
}

struct MatchCase {
  std::string name;
  std::string first, second;
  std::int16_t winner;  // 1 the side that fires first, -1 the other
};

class Match : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Match, IsPlayedTurnByTurnAHitFiringAgain) {
  EXPECT_EQ(FirstSideWins(Sequence(GetParam().first), Sequence(GetParam().second)),
            GetParam().winner);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Match,
    ::testing::Values(
        // The first sinks its fleet in its first turn, hitting throughout.
        MatchCase{"FirstSinksInOneTurn", "xxx", "x", 1},
        // Equal shots: the first finishes its last turn before the second.
        MatchCase{"TieGoesToTheFirst", "oxox", "xoox", 1},
        MatchCase{"FewerShotsWinSecondToo", "ooox", "oox", -1},
        // Hits lengthen a turn but never give a side an extra turn: the
        // second side's long run of hits in its second turn wins.
        MatchCase{"ARunOfHitsInOneTurn", "oooxx", "oxxxxx", -1},
        MatchCase{"MissesDecideNotHits", "xxxxoxxxxo" "x", "ooxxxxxxxx" "x", 1},
        // Past 64 shots the hits are read from the second word.
        MatchCase{"LongGames", std::string(70, 'o') + "x", std::string(69, 'o') + "x", -1}),
    ByName());

}  // namespace
