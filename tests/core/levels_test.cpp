// The computer's levels: their table, easy and hard beside the game's own
// aim, their pure pieces as tables, whole games shot by shot, each level's
// shots drawn from the answers to them alone, a new hard game's draws, and
// the hard computer's own fleet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/cell_bits.h"
#include "battle/easy_aim.h"
#include "battle/hard_aim.h"
#include "battle/levels.h"
#include "battle/target_board.h"
#include "battle/targeting.h"
#include "fleet/border_placement.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "simulator/head_to_head.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// A grid drawn row by row as Picture draws it: '.' Empty, 'o' Miss, '#'
// Ship, 'X' Hit, '-' Blocked; '*' marks an Empty cell and '+' a Blocked one
// that the case expects among the targets.
struct Drawn {
  // Value-initialised, so a cell not written holds zero.
  Grid<std::int16_t> grid{};
  CellBits marked = 0;
};
// Needs ten rows of ten glyphs. The array cells counts from 0 and CellBit from 1, hence the added
// ones.
Drawn Draw(const std::vector<std::string>& rows) {
  Drawn drawn;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const char glyph = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      std::int16_t& cell = drawn.grid.cells[r][c];
      // '*' falls through to Empty and '+' is taken as Blocked; both are then marked as well, so
      // one glyph gives the cell's state and the expectation together.
      cell = glyph == 'o'                    ? Miss
             : glyph == '#'                  ? Ship
             : glyph == 'X'                  ? Hit
             : glyph == '-' || glyph == '+' ? Blocked
                                             : Empty;
      if (glyph == '*' || glyph == '+') drawn.marked |= CellBit(r + 1, c + 1);
    }
  return drawn;
}

// Lists the cells row by row, so that a failed comparison shows positions and not a bare number:
// the bits of (1, 2) and (2, 1) give "(1,2)(2,1)".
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
  // Blocked cells are included, because the easy computer may fire at cells that the rules have
  // already ruled out.
  if (GetParam().everyUnshotCell)
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c)
        if (drawn.grid(r, c) != Miss && drawn.grid(r, c) != Hit) expected |= CellBit(r, c);
  EXPECT_EQ(CellsText(EasyTargets(drawn.grid)), CellsText(expected)) << Picture(drawn.grid);
}

// A lone hit asks for the neighbours straight beside it that are not yet shot, a line for its two
// ends alone: hits at (5, 4) and (5, 5) give (5, 3) and (5, 6). When misses close both ends, as
// around (5, 3) and (5, 4), there is nothing to follow and each unshot cell is a target again.
// Where two ships are hit, the targets of both are joined.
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
  // A ship of one cell lies the same way across and down, so it is counted once: 100 places, not
  // 200.
  EXPECT_EQ(CountFits(0, 1), 100);
}

// The numbers across and down are how many places are expected each way for a ship of this length.
struct PlacesCase {
  std::string name;
  std::vector<std::string> rows;  // '#' taken, '*' cells to cover
  std::int16_t length;
  int across, down;
};

class PlaceCount : public ::testing::TestWithParam<PlacesCase> {};

// Checks the counts first, then turns each place back into ship cells and tests those, so that a
// right count of wrong places fails too.
TEST_P(PlaceCount, FreeAndCovering) {
  const PlacesCase& c = GetParam();
  const Drawn drawn = Draw(c.rows);
  CellBits free = AllCells;
  // Starts with the whole grid and takes away the cells drawn as '#'. The marked cells stay free,
  // since the ship has to cover them.
  for (int r = 1; r <= 10; ++r)
    for (int col = 1; col <= 10; ++col)
      if (drawn.grid(r, col) == Ship) free &= ~CellBit(r, col);
  const Places places = PlacesFor(free, drawn.marked, c.length);
  // A set bit stands for the first cell of one place, so counting bits counts places.
  EXPECT_EQ(CountCells(places.across), c.across);
  EXPECT_EQ(CountCells(places.down), c.down);
  // Every place found lies on free cells and covers every marked one.
  for (const auto& [bits, step] : {std::pair{places.across, 1}, std::pair{places.down, RowStride}})
    for (CellBits left = bits; left != 0; left &= left - 1) {
      // The loop clears the lowest bit each time round, so this goes through the places in order.
      // A place is written as its first cell's number, with DownPlace added when the ship runs
      // down.
      const int first = LowestCell(left);
      const CellBits ship = ShipCellsAt(c.length, static_cast<std::uint8_t>(
                                                      first | (step == 1 ? 0 : DownPlace)));
      EXPECT_EQ(CountCells(ship), c.length);
      // No ship cell may lie outside the free ones; the line after it asks that no marked cell
      // lies outside the ship.
      EXPECT_EQ(ship & ~free, CellBits{0});
      EXPECT_EQ(drawn.marked & ~ship, CellBits{0});
    }
}

// With (1, 3) taken, a ship of three fits across row 1 from columns 4 to 8, five places, and eight
// ways in each of the other nine rows: 5 + 72. Down, column 3 allows first rows 2 to 8, seven
// places, and nine columns allow eight each: 72 + 7. A one-cell ship is listed as across alone, so
// its count down is 0.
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
  // Both grids get the same three shot or blocked cells; one has a fleet beneath them and the
  // other none. Equal sightings mean that the unhit ships do not show through.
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
  // Misses and Blocked cells go into the same set, as neither can hold a ship.
  EXPECT_EQ(a.clear, CellBit(5, 5) | CellBit(2, 2));
}

// The cells that no ship can hold by the rule that ships never touch, from
// the hits alone: diagonal to a hit, beside a hit across a line it is part
// of, or beyond a line of four.
bool RuledOutByTouch(const Grid<std::int16_t>& grid, int row, int col) {
  // The test for the grid's edge comes first, so cells outside count as not hit and the array is
  // not read there.
  const auto hit = [&](int r, int c) { return OnGrid(r, c) && grid.cells[r - 1][c - 1] == Hit; };
  // Ships are straight and do not touch, so a cell diagonal to a hit can belong neither to that
  // ship nor to another.
  for (int dr : {-1, 1})
    for (int dc : {-1, 1})
      if (hit(row + dr, col + dc)) return true;
  for (const auto& [dr, dc] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
    if (!hit(row + dr, col + dc)) continue;
    // The hit beside is part of a line that runs the other way.
    const int r = row + dr, c = col + dc;
    if (dr == 0 ? hit(r - 1, c) || hit(r + 1, c) : hit(r, c - 1) || hit(r, c + 1)) return true;
    // Counts the hits in a row from the neighbour outwards. With hits from (5, 1) to (5, 4) the
    // cell (5, 5) sees a length of 4, the longest ship there is, and so must be water.
    int length = 0;
    while (hit(row + dr * (length + 1), col + dc * (length + 1))) ++length;
    if (length >= 4) return true;
  }
  return false;
}

struct Shot {
  int row, col;
  // Needed for comparing single shots and whole vectors of them.
  bool operator==(const Shot&) const = default;
};

void PrintTo(const Shot& shot, std::ostream* os) { *os << "(" << shot.row << "," << shot.col << ")"; }

// The cell that the last shot changed to Miss or Hit, by comparing grids;
// (0, 0) when none did.
Shot ShotBetween(const Grid<std::int16_t>& before, const Grid<std::int16_t>& after) {
  // Rows and columns count from 1, so (0, 0) cannot be a real cell. Changes to Blocked are passed
  // over, because a hit also marks cells around it.
  Shot shot{0, 0};
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c)
      if (before.cells[r][c] != after.cells[r][c] &&
          (after.cells[r][c] == Miss || after.cells[r][c] == Hit)) {
        // Shot must still be (0, 0) when a changed cell is found; otherwise this is the second one
        // from a single shot.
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
  // The seed fixes both the fleets and the computer's draws, which lets the caller play the same
  // game twice.
  ResetAll(seed);
  Headless.logEvents = false;
  // Has to be set before NewGame, which copies it into ComputerLevel.
  NextComputerLevel = level;
  Headless.keys.assign(1, KeyStrEnd);
  NewGame();
  EXPECT_EQ(ComputerLevel, level);
  GameRecord record{{}, 0};
  // The grid has 100 cells, so a computer that does not sink the fleet is stopped by the count of
  // shots.
  while (GameState == 0 && record.shots.size() <= 100) {
    const Grid<std::int16_t> before = PlayerGrid;
    const std::int16_t result = ComputerFireAtLevel();
    const Shot shot = ShotBetween(before, PlayerGrid);
    // Such a shot adds nothing to the record, so the limit on the number of shots would not end
    // the loop; the break does.
    if (shot == Shot{0, 0}) {
      ADD_FAILURE() << "no cell shot" << Picture(before);
      break;
    }
    // What the cell held before the shot decides whether the shot was legal and what it should
    // have returned.
    const std::int16_t was = before(shot.row, shot.col);
    EXPECT_TRUE(was != Miss && was != Hit) << "fired again at " << shot.row << "," << shot.col;
    // The easy computer is let off here, since it may choose Blocked cells. The others must avoid
    // those, and also cells that the hits alone rule out.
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
  // The battle loop asks for one more shot after the last ship is hit. It must report a miss and
  // may do no more than mark cells as Blocked.
  EXPECT_EQ(ComputerFireAtLevel(), 0);
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      EXPECT_TRUE(PlayerGrid(r, c) == sunk(r, c) || PlayerGrid(r, c) == Blocked)
          << "the shot after the last changed " << r << "," << c;
  // Read after the extra shot, so that its draws are compared too.
  record.randomsDrawn = Headless.randomsDrawn;
  return record;
}

struct LevelCase {
  std::string name;
  std::int16_t level;
  int games;
};

class WholeGames : public ::testing::TestWithParam<LevelCase> {};

// Plays each seed twice from a full reset. Equal shots with equal draw counts show that nothing
// carries over from one game to the next.
TEST_P(WholeGames, ShotsAreLegalAndTheSameForASeed) {
  for (int g = 0; g < GetParam().games; ++g) {
    const GameRecord first = PlayAndCheck(GetParam().level, 100 + g);
    const GameRecord again = PlayAndCheck(GetParam().level, 100 + g);
    EXPECT_EQ(first.shots, again.shots) << "seed " << 100 + g;
    EXPECT_EQ(first.randomsDrawn, again.randomsDrawn);
    // Stops at the first seed that fails, so that its messages are not buried under those of later
    // games.
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeGames,
                         ::testing::Values(LevelCase{"Easy", LevelEasy, 40},
                                           LevelCase{"Normal", LevelNormal, 40},
                                           LevelCase{"Hard", LevelHard, 12}),
                         ByName());

// Plays one seed with ComputerFire and again with ComputerFireAtLevel, then compares results,
// console events and number of draws. No level is set in the test, so the one that ResetAll leaves
// is the one compared.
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
    // Copied before the second ResetAll, after which the log belongs to the other game.
    const auto events = Headless.events;
    const long draws = Headless.randomsDrawn;

    ResetAll(seed);
    Headless.keys.assign(1, KeyStrEnd);
    NewGame();
    // The shots can be compared only when both games begin with the same fleet, so a difference
    // ends the test here.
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

// The proof that each level reads only the answers to its shots: a game
// against fleet A, then games from the same seed against fleets B that give
// the same answers to A's first k shots, and the same shots from each up to
// the first shot whose answer differs. B is either any legal fleet that
// agrees with those answers, drawn at random, or A with a ship that none of
// them touched moved onto cells that none of them touched.

// A fleet as its ship cells, (row, col) from 1 at [row - 1][col - 1].
using ShipCells = std::array<std::array<bool, 10>, 10>;

struct ShotAnswer {
  Shot shot;
  bool hit;
  bool operator==(const ShotAnswer&) const = default;
};

void PrintTo(const ShotAnswer& answer, std::ostream* os) {
  PrintTo(answer.shot, os);
  *os << (answer.hit ? " hit" : " missed");
}

ShipCells FleetOf(const Grid<std::int16_t>& grid) {
  ShipCells fleet{};
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) fleet[r - 1][c - 1] = grid(r, c) == Ship;
  return fleet;
}

// A new game from `seed` at `level`: the player's fleet as End lays it, or
// `fleet` in its place, every draw of the set-up the same either way.
void StartAt(std::int16_t level, std::uint64_t seed, const ShipCells* fleet) {
  ResetAll(seed);
  Headless.logEvents = false;
  NextComputerLevel = level;
  Headless.keys.assign(1, KeyStrEnd);
  NewGame();
  if (fleet == nullptr) return;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) PlayerGrid(r, c) = (*fleet)[r - 1][c - 1] ? Ship : Empty;
  DrawGrids();
}

ShotAnswer FireOnce() {
  const Grid<std::int16_t> before = PlayerGrid;
  const bool hit = ComputerFireAtLevel() == 1;
  const ShotAnswer answer{ShotBetween(before, PlayerGrid), hit};
  DrawGrids();
  return answer;
}

std::vector<ShotAnswer> WholeGameAt(std::int16_t level, std::uint64_t seed) {
  StartAt(level, seed, nullptr);
  std::vector<ShotAnswer> shots;
  while (GameState == 0 && shots.size() <= 100) shots.push_back(FireOnce());
  EXPECT_EQ(GameState, -1) << "seed " << seed;
  return shots;
}

constexpr int FleetLengths[] = {4, 3, 3, 2, 2, 2, 1, 1, 1, 1};

struct Place {
  int row, col, length;
  bool across;
  std::vector<std::pair<int, int>> Cells() const {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < length; ++i) cells.emplace_back(row + (across ? 0 : i), col + (across ? i : 0));
    return cells;
  }
};

// Every place of a ship of `length` on the grid, a ship of one cell once.
std::vector<Place> AllPlaces(int length) {
  std::vector<Place> places;
  for (const bool across : {true, false}) {
    if (length == 1 && !across) break;
    for (int r = 1; r <= (across ? 10 : 11 - length); ++r)
      for (int c = 1; c <= (across ? 11 - length : 10); ++c) places.push_back({r, c, length, across});
  }
  return places;
}

// Whether a ship at `place` lies on cells `allowed` lets it take, without
// touching a ship of `fleet`, by a side or a corner.
template <typename Allowed>
bool Fits(const ShipCells& fleet, const Place& place, Allowed allowed) {
  for (const auto& [r, c] : place.Cells()) {
    if (!allowed(r, c)) return false;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (OnGrid(r + dr, c + dc) && fleet[r + dr - 1][c + dc - 1]) return false;
  }
  return true;
}

void LayShip(ShipCells& fleet, const Place& place, bool ship) {
  for (const auto& [r, c] : place.Cells()) fleet[r - 1][c - 1] = ship;
}

// The search for a legal fleet with a ship on every cell of `hits` and
// none on `misses`: the first hit not yet covered is covered by a ship of
// each length left, else the longest ship left goes anywhere it fits, each
// choice in a random order; `budget` bounds the places tried.
struct AgreeingSearch {
  const std::set<std::pair<int, int>>& hits;
  const std::set<std::pair<int, int>>& misses;
  std::mt19937& random;
  ShipCells fleet{};
  int budget = 20000;

  bool Lay(std::vector<int> lengths) {
    std::pair<int, int> uncovered{0, 0};
    for (const auto& hit : hits)
      if (!fleet[hit.first - 1][hit.second - 1]) {
        uncovered = hit;
        break;
      }
    if (lengths.empty()) return uncovered.first == 0;
    std::vector<std::pair<Place, std::size_t>> choices;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      if (i > 0 && lengths[i] == lengths[i - 1]) continue;
      if (uncovered.first == 0 && i > 0) break;
      for (const Place& place : AllPlaces(lengths[i])) {
        const auto cells = place.Cells();
        if (uncovered.first != 0 && std::find(cells.begin(), cells.end(), uncovered) == cells.end())
          continue;
        choices.emplace_back(place, i);
      }
    }
    std::shuffle(choices.begin(), choices.end(), random);
    for (const auto& [place, i] : choices) {
      if (--budget < 0) return false;
      if (!Fits(fleet, place, [&](int r, int c) { return misses.count({r, c}) == 0; })) continue;
      // A hit beside the ship but not on it would be another ship's, touching.
      if (TouchesAHitBeside(place)) continue;
      LayShip(fleet, place, true);
      std::vector<int> rest = lengths;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      if (Lay(rest)) return true;
      LayShip(fleet, place, false);
    }
    return false;
  }

  bool TouchesAHitBeside(const Place& place) const {
    const auto cells = place.Cells();
    for (const auto& [hr, hc] : hits)
      if (std::find(cells.begin(), cells.end(), std::pair{hr, hc}) == cells.end())
        for (const auto& [r, c] : cells)
          if (std::abs(r - hr) <= 1 && std::abs(c - hc) <= 1) return true;
    return false;
  }
};

// A legal fleet drawn at random that answers the first `k` shots as they
// were answered; with `flip`, when it can, shot k + 1 the other way, so that
// shot is the first whose answer differs.
ShipCells AgreeingFleet(const std::vector<ShotAnswer>& shots, std::size_t k, bool flip,
                        std::mt19937& random) {
  std::set<std::pair<int, int>> hits, misses;
  for (std::size_t i = 0; i < k; ++i)
    (shots[i].hit ? hits : misses).insert({shots[i].shot.row, shots[i].shot.col});
  if (flip) {
    auto flippedHits = hits, flippedMisses = misses;
    (shots[k].hit ? flippedMisses : flippedHits).insert({shots[k].shot.row, shots[k].shot.col});
    for (int attempt = 0; attempt < 3; ++attempt) {
      AgreeingSearch search{flippedHits, flippedMisses, random, {}, 5000};
      if (search.Lay({std::begin(FleetLengths), std::end(FleetLengths)})) return search.fleet;
    }
    // Else shot k + 1 answered as it was is the only answer the shots
    // before allow.
  }
  for (int attempt = 0; attempt < 20; ++attempt) {
    AgreeingSearch search{hits, misses, random};
    if (search.Lay({std::begin(FleetLengths), std::end(FleetLengths)})) return search.fleet;
  }
  ADD_FAILURE() << "no fleet agrees with the first " << k << " shots";
  return {};
}

// `fleet` with ship `ship` (its cells, (x, y)) moved to a random place, not
// its own, on no cell of `shot` and touching no other ship; `fleet` itself
// when there is none.
ShipCells MovedShip(ShipCells fleet, const std::vector<std::pair<int, int>>& ship,
                    const std::set<std::pair<int, int>>& shot, std::mt19937& random) {
  const ShipCells before = fleet;
  for (const auto& [x, y] : ship) fleet[y - 1][x - 1] = false;
  std::vector<Place> places = AllPlaces(static_cast<int>(ship.size()));
  std::shuffle(places.begin(), places.end(), random);
  for (const Place& place : places) {
    if (!Fits(fleet, place, [&](int r, int c) { return shot.count({r, c}) == 0; })) continue;
    LayShip(fleet, place, true);
    if (fleet != before) return fleet;
    LayShip(fleet, place, false);
  }
  return before;
}

// Whether `fleet` is legal and answers the first `k` shots as they were
// answered: the check of the fleets B made above.
bool Agrees(const ShipCells& fleet, const std::vector<ShotAnswer>& shots, std::size_t k) {
  Grid<std::int16_t> grid{};
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) grid(r, c) = fleet[r - 1][c - 1] ? Ship : Empty;
  if (!FleetFault(grid).empty()) return false;
  for (std::size_t i = 0; i < k; ++i)
    if (fleet[shots[i].shot.row - 1][shots[i].shot.col - 1] != shots[i].hit) return false;
  return true;
}

struct HonestCase {
  std::string name;
  std::int16_t level;
  int seeds;
};

void PrintTo(const HonestCase& c, std::ostream* os) { *os << c.name; }

class Honest : public ::testing::TestWithParam<HonestCase> {};

TEST_P(Honest, TheSameShotsUntilAnAnswerDiffers) {
  const std::int16_t level = GetParam().level;
  int pairs = 0;
  for (int s = 0; s < GetParam().seeds; ++s) {
    const std::uint64_t seed = 300 + static_cast<std::uint64_t>(s);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const std::vector<ShotAnswer> shots = WholeGameAt(level, seed);
    StartAt(level, seed, nullptr);
    const ShipCells a = FleetOf(PlayerGrid);
    const auto ships = ShipGroups([&](int x, int y) { return a[y - 1][x - 1]; });
    struct Other {
      std::string what;
      std::size_t k;
      ShipCells fleet;
    };
    std::vector<Other> others;
    for (int n = 0; n < 2; ++n) {
      const std::size_t k = random() % shots.size();
      others.push_back({"any fleet agreeing with the first " + std::to_string(k) + " shots", k,
                        AgreeingFleet(shots, k, true, random)});
    }
    // A ship moved before any shot touched it: k short of the first shot
    // at it.
    const auto& ship = ships[random() % ships.size()];
    std::size_t firstAtShip = 0;
    while (std::find(ship.begin(), ship.end(),
                     std::pair{shots[firstAtShip].shot.col, shots[firstAtShip].shot.row}) ==
           ship.end())
      ++firstAtShip;
    const std::size_t before = random() % (firstAtShip + 1);
    std::set<std::pair<int, int>> shot;
    for (std::size_t i = 0; i < before; ++i) shot.insert({shots[i].shot.row, shots[i].shot.col});
    others.push_back({"a ship moved after " + std::to_string(before) + " shots", before,
                      MovedShip(a, ship, shot, random)});

    for (const auto& [what, k, b] : others) {
      if (b == a) continue;
      ASSERT_TRUE(Agrees(b, shots, k)) << what;
      StartAt(level, seed, &b);
      // Fleet A's ships are all shot by the end, and B's differ: some
      // answer differs before the end.
      for (std::size_t i = 0;; ++i) {
        ASSERT_LT(i, shots.size()) << what;
        const ShotAnswer answer = FireOnce();
        ASSERT_EQ(answer.shot, shots[i].shot)
            << "seed " << seed << ", " << what << ": shot " << i + 1 << " differs" << Picture(PlayerGrid);
        if (answer.hit != shots[i].hit) break;
      }
      ++pairs;
    }
  }
  EXPECT_GE(pairs, GetParam().seeds * 5 / 2);
}

// Every record a shot may read, as the game stands between two shots.
struct Moment {
  Grid<std::int16_t> playerGrid;
  Grid<float> workGrid;
  std::int16_t shipTally[5];
  std::int16_t largestAfloat, gameState;
  TargetBoard target;
  HardAimRecord hardAim;
  std::mt19937_64 generator;
  long randomsDrawn;
};

Moment Now() {
  Moment m{PlayerGrid, WorkGrid, {}, LargestAfloat, GameState, Target, HardAim,
           Headless.generator, Headless.randomsDrawn};
  std::copy(std::begin(ShipTally), std::end(ShipTally), m.shipTally);
  return m;
}

void BackTo(const Moment& m) {
  PlayerGrid = m.playerGrid;
  WorkGrid = m.workGrid;
  std::copy(std::begin(m.shipTally), std::end(m.shipTally), ShipTally);
  LargestAfloat = m.largestAfloat;
  GameState = m.gameState;
  Target = m.target;
  HardAim = m.hardAim;
  Headless.generator = m.generator;
  Headless.randomsDrawn = m.randomsDrawn;
}

// The same at every shot of a game, taken from the game as it stands: the
// cells with no mark made another fleet's, one that agrees with every shot
// so far, and the shot fired; then the game goes on from where it stood. The game so
// played shoots as it did played straight through, which shows that Moment
// holds all the shot reads.
TEST_P(Honest, EveryShotTheSameAgainstAnyFleetThatAgreesSoFar) {
  const std::int16_t level = GetParam().level;
  int compared = 0;
  for (int s = 0; s < GetParam().seeds; ++s) {
    const std::uint64_t seed = 500 + static_cast<std::uint64_t>(s);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const std::vector<ShotAnswer> shots = WholeGameAt(level, seed);
    StartAt(level, seed, nullptr);
    const ShipCells a = FleetOf(PlayerGrid);
    const auto ships = ShipGroups([&](int x, int y) { return a[y - 1][x - 1]; });
    std::set<std::pair<int, int>> shot;
    for (std::size_t i = 0; i < shots.size(); ++i) {
      // Two fleets that agree with the shots so far: one drawn from all
      // those that do; the other, every other shot, drawn from those that
      // answer this shot the other way, and else A with a ship that none of
      // the shots touched moved.
      std::vector<ShipCells> others{AgreeingFleet(shots, i, false, random)};
      std::vector<std::size_t> untouched;
      for (std::size_t n = 0; n < ships.size(); ++n)
        if (std::none_of(ships[n].begin(), ships[n].end(),
                         [&](const auto& xy) { return shot.count({xy.second, xy.first}) != 0; }))
          untouched.push_back(n);
      if (i % 2 == 0 || untouched.empty())
        others.push_back(AgreeingFleet(shots, i, true, random));
      else
        others.push_back(MovedShip(a, ships[untouched[random() % untouched.size()]], shot, random));
      const Moment before = Now();
      for (const ShipCells& b : others) {
        ASSERT_TRUE(Agrees(b, shots, i));
        BackTo(before);
        for (int r = 1; r <= 10; ++r)
          for (int c = 1; c <= 10; ++c)
            if (!IsResolved(PlayerGrid(r, c))) PlayerGrid(r, c) = b[r - 1][c - 1] ? Ship : Empty;
        const Grid<std::int16_t> seen = PlayerGrid;
        EXPECT_EQ(FireOnce().shot, shots[i].shot) << "seed " << seed << ", shot " << i + 1 << Picture(seen);
        compared += b != a;
      }
      BackTo(before);
      ASSERT_EQ(FireOnce(), shots[i]) << "seed " << seed << ", shot " << i + 1;
      shot.insert({shots[i].shot.row, shots[i].shot.col});
    }
  }
  EXPECT_GE(compared, GetParam().seeds * 60);
}

// The sanitizers look for faults of memory, not of honesty: their build
// plays a quarter of the games.
#ifdef TORVENHALD_FEWER_GAMES
constexpr int HonestSeeds = 3;
#else
constexpr int HonestSeeds = 12;
#endif

INSTANTIATE_TEST_SUITE_P(Levels, Honest,
                         ::testing::Values(HonestCase{"Easy", LevelEasy, HonestSeeds},
                                           HonestCase{"Normal", LevelNormal, HonestSeeds},
                                           HonestCase{"Hard", LevelHard, HonestSeeds}),
                         ByName());

// A hard game from `seed`, started by End in whatever game stands, shot by
// shot for `shots` shots or to its end: where each shot went, how many
// random numbers it drew, and the generator after it.
struct DrawnGame {
  std::vector<ShotAnswer> shots;
  std::vector<long> draws;
  std::vector<std::mt19937_64> generators;
};
DrawnGame HardGameFrom(std::uint64_t seed, std::size_t shots) {
  Headless.generator.seed(seed);
  NextComputerLevel = LevelHard;
  Headless.keys.assign(1, KeyStrEnd);
  NewGame();
  DrawnGame game;
  while (GameState == 0 && game.shots.size() < shots) {
    const long before = Headless.randomsDrawn;
    game.shots.push_back(FireOnce());
    game.draws.push_back(Headless.randomsDrawn - before);
    game.generators.push_back(Headless.generator);
  }
  return game;
}

struct CutCase {
  std::string name;
  std::size_t shotsBefore;  // the computer's shots in the game cut short by End
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class SecondHardGame : public ::testing::TestWithParam<CutCase> {};

// A new game keeps nothing of the hard computer's last one: its first shot
// draws a thousand fleets afresh, however far the last game went.
TEST_P(SecondHardGame, DrawsWhatTheFirstDrawsFromItsSeed) {
  ResetAll(1);
  Headless.logEvents = false;
  const DrawnGame first = HardGameFrom(21, 100);
  HardGameFrom(33, GetParam().shotsBefore);
  const DrawnGame second = HardGameFrom(21, 100);
  ASSERT_EQ(second.shots.size(), first.shots.size());
  for (std::size_t i = 0; i < first.shots.size(); ++i) {
    EXPECT_EQ(second.shots[i], first.shots[i]) << "shot " << i + 1;
    EXPECT_EQ(second.draws[i], first.draws[i]) << "shot " << i + 1;
    EXPECT_TRUE(second.generators[i] == first.generators[i]) << "shot " << i + 1;
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SecondHardGame,
                         ::testing::Values(CutCase{"NoShotBefore", 0},
                                           CutCase{"AfterOneShot", 1},
                                           CutCase{"AfterSixShots", 6},
                                           CutCase{"AfterAWholeGame", 100}),
                         ByName());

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

TEST(Levels, TheTableNamesEachLevelOnceAndKnowsNoOther) {
  std::set<std::string> names;
  std::set<std::int16_t> numbers;
  for (const Level& level : Levels) {
    EXPECT_EQ(LevelNamed(level.name), &level);
    EXPECT_EQ(FindLevel(level.number), &level);
    EXPECT_EQ(&LevelOf(level.number), &level);
    names.insert(level.name);
    numbers.insert(level.number);
  }
  EXPECT_EQ(names, (std::set<std::string>{"easy", "normal", "hard"}));
  EXPECT_EQ(numbers, (std::set<std::int16_t>{LevelEasy, LevelNormal, LevelHard}));
  EXPECT_EQ(LevelNameList(), "easy, normal or hard");
  for (const char* other : {"", "Hard", "medium", "hard "}) EXPECT_EQ(LevelNamed(other), nullptr);
  for (const std::int16_t other : {-2, 2, 100}) EXPECT_EQ(FindLevel(other), nullptr);
}

// A number that no entry holds got past the options and the page, which
// refuse it: the game ends rather than play some level under another's name.
TEST(LevelsDeathTest, ANumberOutsideTheTableEndsTheGame) {
  for (const std::int16_t other : {-2, 2}) {
    ResetAll(3);
    Headless.logEvents = false;
    NextComputerLevel = other;
    Headless.keys.assign(1, KeyStrEnd);
    EXPECT_DEATH(NewGame(), "") << other;
    NextComputerLevel = LevelNormal;
    NewGame();
    ComputerLevel = other;
    EXPECT_DEATH(ComputerFireAtLevel(), "") << other;
  }
}

// The extent is the number of cells after the first, so 3 means a ship of four. Orientation 1 runs
// across, along x, and 0 runs down, along y.
struct WeightCase {
  std::string name;
  std::int16_t x, y, extent, orientation, weight;
};

class BorderWeightCase : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BorderWeightCase, GrowsWithTheCellsOnTheBorder) {
  const WeightCase& c = GetParam();
  EXPECT_EQ(BorderWeight(c.x, c.y, c.extent, c.orientation), c.weight);
}

// Each ship cell on the border adds one BorderPull to the base: four cells along the top add four,
// and the same ship turned down from there adds one. A corner lies on two edges and still counts
// once.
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
  // The set gets its own order, which compares all 100 cells row by row, so two fleets are equal
  // just when each cell is.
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
    // The plain random placement is measured beside the hard one. It writes to WorkGrid, which
    // must be emptied each time or the ships of the last round would be in its way.
    WorkGrid = {};
    for (const FleetEntry& entry : Fleet) PlaceShipsRandomly(entry.length, entry.count);
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) {
        const bool edge = r == 1 || r == 10 || c == 1 || c == 10;
        // A bool adds 0 or 1, so these are counts of ship cells on the edge, summed over all
        // rounds.
        border += edge && ComputerGrid(r, c) == Ship;
        random += edge && WorkGrid(r, c) == Ship;
      }
  }
  // The set drops duplicates, so its full size means that no two of the 200 fleets are the same.
  EXPECT_EQ(fleets.size(), std::size_t{Fleets});
  // The random placement puts about 7 of the 20 ship cells on the border,
  // the hard computer's about 15; neither every ship cell.
  EXPECT_GT(border, 12 * Fleets);
  // The 200 fleets have 4000 ship cells together. The hard ones must put between 2400 and 3400 on
  // the border, a clear lean that still leaves ships inside, and the random ones fewer than 1800.
  EXPECT_LT(border, 17 * Fleets);
  EXPECT_LT(random, 9 * Fleets);
}

TEST(Levels, TheHardFleetDrawsOnePlaceAShipByWeight) {
  ResetAll(1);
  // The lowest draw takes the first place that fits, in the order down then
  // across, each from the top left.
  Headless.randoms.assign(10, 0.0f);
  // Ten zeros are scripted, but one ship may use just one of them, which the draw count confirms.
  WorkGrid = {};
  PlaceShipsNearBorder(4, 1);
  EXPECT_EQ(Headless.randomsDrawn, 1);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(WorkGrid(r, 1), Ship);
  // The cell below the ship's end is marked, which keeps the next ship from touching it.
  EXPECT_EQ(WorkGrid(5, 1), Blocked);
  // The highest takes the last: across in the bottom right corner.
  Headless.randoms.assign(1, 0.99999f);
  // The first ship is still on the grid, but it lies far from the bottom right corner, so the last
  // place there remains free.
  PlaceShipsNearBorder(3, 1);
  for (int c = 8; c <= 10; ++c) EXPECT_EQ(WorkGrid(10, c), Ship);
}

}  // namespace

namespace {

// A side's shots written as 'x' for a hit and 'o' for a miss.
ShotSequence Sequence(const std::string& shots) {
  // The number of shots is stored beside the hits because a miss is a zero bit, just like a bit
  // that is not used.
  ShotSequence sequence{{0, 0}, static_cast<std::int16_t>(shots.size())};
  // Shot i is bit i % 64 of word i / 64, so shot 70 is bit 6 of the second word. Two words allow
  // for 128 shots.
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

// A hit keeps the turn and a miss passes it on, and the side that comes first to the end of its
// shots wins. The side with fewer misses thus wins, and with equal misses the one that began.
TEST_P(Match, IsPlayedTurnByTurnAHitFiringAgain) {
  EXPECT_EQ(FirstSideWins(Sequence(GetParam().first), Sequence(GetParam().second)),
            GetParam().winner);
}

// In the tie, the first plays "o", the second "xo", the first "xo", the second "o", and the first
// ends with "x". In the run of hits, both miss once and the first misses again, so the second
// fires its five hits in one turn while the first still has shots left. In the long case the last
// hits are shots 70 and 69, counted from 0, and the side with 69 misses wins.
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
