// Shots by either side, and how the computer chooses its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "battle/shots.h"
#include "battle/targeting.h"
#include "fleet/grids.h"
#include "test_support.h"

namespace {

// Tests single shots, the blocking of cells around hits and sunk ships, the count of sunk ships,
// and the scores from which the computer picks its next cell. The code under test works on global
// grids and on LargestAfloat, so each test starts from the fixture's set-up and then places its
// own cells. Where a whole grid is compared, the expected one is built before the call, so stray
// changes show as well as absent ones. Tests that need a certain random draw queue it in
// Headless.randoms before firing.
class Battle : public Fresh {
 protected:
  void SetUp() override {
    // This override replaces the base's set-up, so it has to call it; LargestAfloat is set
    // afterwards so that the base can't undo it.
    Fresh::SetUp();
    LargestAfloat = 4;
  }
};

// `before` with the cells of `blocked` turned Blocked.
Grid<std::int16_t> WithBlocked(
    Grid<std::int16_t> before,
    const std::vector<std::pair<int, int>>& blocked) {
  // The grid came by value, so this changes a copy and the live grid stays as it is.
  for (auto [r, c] : blocked) before(r, c) = Blocked;
  return before;
}

struct FlashCase {
  const char* name;
  bool computerShoots;  // FireAtPlayer; else PlayerFire
  std::int16_t code;
  // 1 for a hit and 0 for a miss on either side. On a cell already resolved the player gets -1,
  // but the computer gets 0.
  std::int16_t result;
  std::vector<ConsoleEvent> events;
  std::int16_t codeAfter;
};

class Flashes : public Battle,
                public ::testing::WithParamInterface<FlashCase> {};

TEST_P(Flashes, MarkTheCellAndFlashTheScreen) {
  const FlashCase& c = GetParam();
  Grid<std::int16_t>& target = c.computerShoots ? PlayerGrid : ComputerGrid;
  Grid<std::int16_t>& other = c.computerShoots ? ComputerGrid : PlayerGrid;
  // Grids take the row first and the firing functions the column first. Row 7 and column 3 differ,
  // so swapped coordinates would miss this cell.
  target(7, 3) = c.code;
  // A ship at the same place on the other grid would turn to Hit if the shot went to the wrong
  // side.
  other(7, 3) = Ship;
  Grid<std::int16_t> expected = target;
  expected(7, 3) = c.codeAfter;
  const Grid<std::int16_t> otherBefore = other;

  const std::int16_t result =
      c.computerShoots ? FireAtPlayer(3, 7) : PlayerFire(3, 7);

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(Headless.events, c.events);
  // Whatever colours the flash goes through, the background must be Blue again once the shot
  // returns.
  EXPECT_EQ(Screen.background, Blue);
  EXPECT_EQ(target(7, 3), c.codeAfter);
  // A computer hit also blocks around the cell; that is tested below.
  if (!(c.computerShoots && c.code == Ship)) {
    EXPECT_TRUE(SameGrid(target, expected)) << Picture(target);
  }
  EXPECT_TRUE(SameGrid(other, otherBefore));
}

// Only Empty and Ship change under a shot, to Miss and Hit; in the other rows the code after
// equals the code before.
INSTANTIATE_TEST_SUITE_P(
    Cases, Flashes,
    ::testing::Values(
        FlashCase{"PlayerMisses", false, Empty, 0, MissFlash, Miss},
        FlashCase{"PlayerHits", false, Ship, 1, HitFlash(), Hit},
        FlashCase{"PlayerAtAMiss", false, Miss, -1, ResolvedFlash, Miss},
        FlashCase{"PlayerAtAHit", false, Hit, -1, ResolvedFlash, Hit},
        FlashCase{"ComputerMisses", true, Empty, 0, MissFlash, Miss},
        FlashCase{"ComputerHits", true, Ship, 1, HitFlash(), Hit},
        FlashCase{"ComputerAtAMiss", true, Miss, 0, ResolvedFlash, Miss},
        FlashCase{"ComputerAtAHit", true, Hit, 0, ResolvedFlash, Hit},
        FlashCase{"ComputerAtABlocked", true, Blocked, 0, ResolvedFlash,
                  Blocked}),
    ByName());

struct DiagonalCase {
  const char* name;
  int row, col;  // the hit
  // Placed before the shot, to show which codes on the diagonals are left alone.
  std::vector<At> around;
  std::vector<std::pair<int, int>> blocked;
};

class Diagonals : public Battle,
                  public ::testing::WithParamInterface<DiagonalCase> {};

TEST_P(Diagonals, OnlyEmptyDiagonalsOnTheGridBecomeBlocked) {
  const DiagonalCase& c = GetParam();
  Put(PlayerGrid, c.around);
  // Written after the surrounding cells, so that the shot is sure to find a ship here.
  PlayerGrid(c.row, c.col) = Ship;
  // Copied while the target still holds Ship, hence the separate change to Hit on the next line.
  Grid<std::int16_t> expected = WithBlocked(PlayerGrid, c.blocked);
  expected(c.row, c.col) = Hit;
  EXPECT_EQ(FireAtPlayer(static_cast<std::int16_t>(c.col),
                         static_cast<std::int16_t>(c.row)),
            1);
  EXPECT_TRUE(SameGrid(PlayerGrid, expected)) << Picture(PlayerGrid);
}

// A hit at (5, 5) has four diagonals on the grid. At (1, 1) three of them would have row 0 or
// column 0, which leaves (2, 2); at (1, 5) the two in row 0 drop out, which leaves (2, 4) and (2,
// 6).
INSTANTIATE_TEST_SUITE_P(
    Cases, Diagonals,
    ::testing::Values(
        DiagonalCase{"TopLeftCorner", 1, 1, {}, {{2, 2}}},
        DiagonalCase{"BottomRightCorner", 10, 10, {}, {{9, 9}}},
        DiagonalCase{"TopRightCorner", 1, 10, {}, {{2, 9}}},
        DiagonalCase{"BottomLeftCorner", 10, 1, {}, {{9, 2}}},
        DiagonalCase{"TopEdge", 1, 5, {}, {{2, 4}, {2, 6}}},
        DiagonalCase{"RightEdge", 5, 10, {}, {{4, 9}, {6, 9}}},
        DiagonalCase{"Open", 5, 5, {}, {{4, 4}, {6, 4}, {4, 6}, {6, 6}}},
        DiagonalCase{"OtherCodesStay",
                     5,
                     5,
                     {{4, 4, Miss}, {6, 4, Hit}, {4, 6, Ship}, {6, 6, Blocked}},
                     {}},
        DiagonalCase{"OnlyTheEmptyOne",
                     5,
                     5,
                     {{4, 4, Miss}, {6, 4, Hit}, {4, 6, Ship}},
                     {{6, 6}}}),
    ByName());

// A grid set up cell by cell, LargestAfloat, and the cells that must turn
// Blocked and no others.
struct BlockCase {
  const char* name;
  // LargestAfloat for the call, which must come back unchanged.
  std::int16_t largest;
  std::vector<At> cells;
  std::vector<std::pair<int, int>> blocked;
  // The RunEnds rows leave these at 0, since BlockRunEnds takes no shot.
  int shotCol = 0, shotRow = 0;  // for CloseSunkShip
};

// The run grows right or down from its first cell: HitRun(7, 2, 4, false) gives (7, 2) to (10, 2).
std::vector<At> HitRun(int row, int col, int length, bool horizontal) {
  std::vector<At> cells;
  for (int i = 0; i < length; ++i)
    cells.push_back(
        {horizontal ? row : row + i, horizontal ? col + i : col, Hit});
  return cells;
}
std::vector<At> With(std::vector<At> cells, const std::vector<At>& more) {
  cells.insert(cells.end(), more.begin(), more.end());
  return cells;
}

class CloseSunk : public Battle,
                  public ::testing::WithParamInterface<BlockCase> {};

TEST_P(CloseSunk, BlocksEndsOfALargestRun) {
  const BlockCase& c = GetParam();
  LargestAfloat = c.largest;
  Put(PlayerGrid, c.cells);
  // Taken once the cells are placed and before the call; later it would already hold the changes
  // being tested.
  const Grid<std::int16_t> expected = WithBlocked(PlayerGrid, c.blocked);
  CloseSunkShip(static_cast<std::int16_t>(c.shotCol),
                static_cast<std::int16_t>(c.shotRow));
  EXPECT_TRUE(SameGrid(PlayerGrid, expected)) << Picture(PlayerGrid);
  EXPECT_EQ(LargestAfloat, c.largest);
}

// A run is closed only when its length equals the largest: 4 hits with a largest of 3 change
// nothing, nor do 3 with a largest of 4. Four hits from (3, 7) end at column 10, so just (3, 6) is
// blocked. A lone hit counts both across and down, so it can block four cells. The shot may be
// anywhere in the run, as in RunFromRow1, where it is the middle one of three.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseSunk,
    ::testing::Values(
        BlockCase{"LoneHitWithLargest1",
                  1,
                  HitRun(5, 5, 1, true),
                  {{5, 4}, {5, 6}, {4, 5}, {6, 5}},
                  5,
                  5},
        BlockCase{"LoneHitInTheTopLeftCorner",
                  1,
                  HitRun(1, 1, 1, true),
                  {{1, 2}, {2, 1}},
                  1,
                  1},
        BlockCase{"LoneHitInTheBottomRightCorner",
                  1,
                  HitRun(10, 10, 1, true),
                  {{10, 9}, {9, 10}},
                  10,
                  10},
        BlockCase{
            "RunReachingColumn10", 4, HitRun(3, 7, 4, true), {{3, 6}}, 8, 3},
        BlockCase{"RunFromColumn1", 4, HitRun(6, 1, 4, true), {{6, 5}}, 1, 6},
        BlockCase{
            "RunReachingRow10", 4, HitRun(7, 2, 4, false), {{6, 2}}, 2, 10},
        BlockCase{"RunFromRow1", 3, HitRun(1, 9, 3, false), {{4, 9}}, 9, 2},
        BlockCase{"ShorterRun", 4, HitRun(5, 4, 3, true), {}, 5, 5},
        BlockCase{"LongerRun", 3, HitRun(5, 3, 4, true), {}, 4, 5},
        BlockCase{"EndsNotEmpty",
                  2,
                  With(HitRun(8, 4, 2, true), {{8, 3, Miss}, {8, 6, Ship}}),
                  {},
                  4,
                  8}),
    ByName());

class RunEnds : public Battle,
                public ::testing::WithParamInterface<BlockCase> {};

// Unlike CloseSunkShip, BlockRunEnds is given no shot, and a run longer than the largest counts
// too.
TEST_P(RunEnds, BlocksEndsOfLongEnoughRuns) {
  const BlockCase& c = GetParam();
  LargestAfloat = c.largest;
  Put(PlayerGrid, c.cells);
  const Grid<std::int16_t> expected = WithBlocked(PlayerGrid, c.blocked);
  BlockRunEnds();
  EXPECT_TRUE(SameGrid(PlayerGrid, expected)) << Picture(PlayerGrid);
  EXPECT_EQ(LargestAfloat, c.largest);
}

std::vector<std::pair<int, int>> EveryCellBut(
    const std::vector<std::pair<int, int>>& taken) {
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (std::find(taken.begin(), taken.end(), std::pair{r, c}) == taken.end())
        cells.emplace_back(r, c);
  return cells;
}

// With a largest of 2, the three hits from (2, 4) to (2, 6) block (2, 3) and (2, 7). A run that
// reaches column 10 or row 10 blocks nothing here, not even at its near end, while one that starts
// at column 1 or row 1 still blocks its far end. With a largest of 0 the 97 Empty cells all turn
// Blocked, and the other three keep their codes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunEnds,
    ::testing::Values(
        BlockCase{
            "VerticalInRows2To4", 3, HitRun(2, 6, 3, false), {{1, 6}, {5, 6}}},
        BlockCase{"HorizontalReachingColumn10", 3, HitRun(5, 8, 3, true), {}},
        BlockCase{"HorizontalFromColumn1", 3, HitRun(5, 1, 3, true), {{5, 4}}},
        BlockCase{"VerticalReachingRow10", 3, HitRun(8, 4, 3, false), {}},
        BlockCase{"VerticalFromRow1", 3, HitRun(1, 4, 3, false), {{4, 4}}},
        BlockCase{"LongerRun", 2, HitRun(2, 4, 3, true), {{2, 3}, {2, 7}}},
        BlockCase{"ShorterRun", 3, HitRun(2, 4, 2, true), {}},
        BlockCase{"EndsNotEmpty",
                  2,
                  With(HitRun(7, 4, 2, true), {{7, 3, Miss}, {7, 6, Ship}}),
                  {}},
        BlockCase{"LargestZeroBlocksEveryEmptyCell",
                  0,
                  {{1, 1, Hit}, {5, 5, Miss}, {9, 9, Ship}},
                  EveryCellBut({{1, 1}, {5, 5}, {9, 9}})}),
    ByName());

struct TallyCase {
  const char* name;
  std::vector<ShipAt> hitShips;  // lines of Hit cells
  std::int16_t largestBefore;
  std::vector<int> tally;  // lengths 1 to 4
  std::int16_t largestAfter;
};

class Tally : public Battle, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(Tally, CountsHitLinesAndLowersTheLargest) {
  const TallyCase& c = GetParam();
  LargestAfloat = c.largestBefore;
  ShipTally[1] = 9;  // erased before the count
  for (const ShipAt& ship : c.hitShips)
    for (auto [r, col] : CellsOf(ship)) PlayerGrid(r, col) = Hit;
  // The count uses up the lines in WorkGrid, so the player's grid has to be copied there first.
  // The checks below expect PlayerGrid untouched and no Hit left in the copy.
  PlayerGridToWork();
  const Grid<std::int16_t> before = PlayerGrid;
  TallySunkShips();
  // ShipTally is indexed by ship length, so entries 1 to 4 are compared and entry 0 is left out.
  EXPECT_EQ(std::vector<int>(ShipTally + 1, ShipTally + 5), c.tally);
  EXPECT_EQ(LargestAfloat, c.largestAfter);
  EXPECT_TRUE(SameGrid(PlayerGrid, before));
  for (const auto& row : WorkGrid.cells)
    for (float cell : row)
      EXPECT_NE(cell, float(Hit)) << "a line left uncounted";
}

// Positions in EdgeFleet: 0 is the ship of 4, 1 and 2 are those of 3, 3 to 5 those of 2, and 6 to
// 9 the singles.
std::vector<ShipAt> Ships(std::initializer_list<int> indexes) {
  std::vector<ShipAt> ships;
  for (int i : indexes) ships.push_back(EdgeFleet[static_cast<std::size_t>(i)]);
  return ships;
}

// The largest steps down only while each count matches the fleet exactly: one ship of 4 gives 3,
// then two of 3 give 2, three of 2 give 1 and four singles give 0. One too many stops it as surely
// as one too few: with three lines of 3 it stays at 3. It is never raised, so a 2 stays 2 even
// with no ship of 4 hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tally,
    ::testing::Values(
        TallyCase{"NoHits", {}, 4, {0, 0, 0, 0}, 4},
        TallyCase{"EverythingButTheShipOf4",
                  Ships({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                  4,
                  {4, 3, 2, 0},
                  4},
        TallyCase{
            "NoShipOf4KeepsALowerValue", Ships({1, 2}), 2, {0, 0, 2, 0}, 2},
        TallyCase{"ShipOf4", Ships({0}), 4, {0, 0, 0, 1}, 3},
        TallyCase{"OneShipOf3IsNotEnough",
                  Ships({0, 1, 3, 4, 5, 6, 7, 8, 9}),
                  4,
                  {4, 3, 1, 1},
                  3},
        TallyCase{"ShipsOf4And3", Ships({0, 1, 2}), 4, {0, 0, 2, 1}, 2},
        TallyCase{"ShipsOf4To2", Ships({0, 1, 2, 3, 4, 5}), 4, {0, 3, 2, 1}, 1},
        TallyCase{"AllButOneSingle",
                  Ships({0, 1, 2, 3, 4, 5, 6, 7, 8}),
                  4,
                  {3, 3, 2, 1},
                  1},
        TallyCase{"WholeFleet", EdgeFleet, 4, {4, 3, 2, 1}, 0},
        TallyCase{"ThreeLinesOf3StopTheChain",
                  {EdgeFleet[0], EdgeFleet[1], EdgeFleet[2], {4, 3, 3, true}},
                  4,
                  {0, 0, 3, 1},
                  3},
        TallyCase{"TwoLinesOf4StopTheChain",
                  {EdgeFleet[0], {1, 3, 4, true}},
                  4,
                  {0, 0, 0, 2},
                  4}),
    ByName());

TEST_F(Battle, FirstShotScoresOpenStretches) {
  // On an empty grid a cell scores, for its row and its column, the open cells one way times those
  // the other way, counting itself both times. At (5, 5) that is 5 * 6 + 5 * 6 = 60, the best
  // score, shared by the four centre cells.
  EXPECT_EQ(ScoreTargets(), 60);
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      EXPECT_EQ(WorkGrid(r, c), float(r * (11 - r) + c * (11 - c)))
          << "row " << r << ", column " << c;
  EXPECT_EQ(WorkGrid(1, 1), 20.0f);
  EXPECT_EQ(WorkGrid(10, 10), 20.0f);
}

struct ScoreCase {
  const char* name;
  std::vector<At> cells;
  std::vector<At> scores;  // (row, column, score)
  std::int16_t best;
};

class Scores : public Battle,
               public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Scores, FavourCellsBesideAHit) {
  const ScoreCase& c = GetParam();
  Put(PlayerGrid, c.cells);
  EXPECT_EQ(ScoreTargets(), c.best);
  // The code field of At holds a score here, not a cell code.
  for (const At& at : c.scores)
    EXPECT_EQ(WorkGrid(at.row, at.col), float(at.code))
        << "row " << at.row << ", column " << at.col;
}

// After the hit at (5, 5), cell (4, 5) is shut in by Blocked cells left and right, 1 * 1, and has
// 4 open cells upward and 1 downward, 4 * 1; with 60 for the hit beside it that makes 65. Cell (6,
// 5) has 5 cells below, so it gets 66. With two hits, (5, 5) gets the 60 once and scores 91, while
// the best, 95, is at (6, 6): 6 * 5 + 5 * 1 + 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scores,
    ::testing::Values(
        ScoreCase{"AfterAHitAt5_5",
                  {{5, 5, Hit},
                   {4, 4, Blocked},
                   {6, 4, Blocked},
                   {4, 6, Blocked},
                   {6, 6, Blocked}},
                  {{4, 5, 65},
                   {5, 4, 65},
                   {5, 6, 66},
                   {6, 5, 66},
                   {5, 5, 0},
                   {4, 4, 0}},
                  66},
        ScoreCase{"AfterACornerHit",
                  {{1, 1, Hit}, {2, 2, Blocked}},
                  {{1, 2, 70}, {2, 1, 70}, {1, 1, 0}, {2, 2, 0}, {3, 3, 48}},
                  70},
        ScoreCase{"TwoHitsBesideGiveOneBonus",
                  {{5, 4, Hit}, {5, 6, Hit}},
                  {{5, 5, 5 * 6 + 1 * 1 + 60}},
                  95},
        ScoreCase{"ShipCellsAreOpen",
                  {{5, 5, Ship}, {1, 1, Ship}},
                  {{5, 5, 60}, {1, 1, 20}, {1, 2, 28}},
                  60}),
    ByName());

// The cell that the computer's shot changed.
std::vector<std::pair<int, int>> Changed(const Grid<std::int16_t>& before) {
  std::vector<std::pair<int, int>> cells;
  // Calls on the grid count rows and columns from 1, but its cells array counts from 0.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (PlayerGrid(r, c) != before.cells[r - 1][c - 1])
        cells.emplace_back(r, c);
  return cells;
}

class FirstShot : public Battle,
                  public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FirstShot, LandsOnACentreCell) {
  // The four cells that tie at 60, row by row, which is the order the draw picks them in.
  static const std::pair<int, int> centre[4] = {{5, 5}, {5, 6}, {6, 5}, {6, 6}};
  const auto [k, expectedIndex] = GetParam();
  Headless.randoms = {Pick(k, 4)};
  EXPECT_EQ(ComputerFire(), 0);
  EXPECT_EQ(Headless.randomsDrawn, 1);
  // Compared with a blank grid, so the list holds every cell the shot touched and must be just the
  // one.
  EXPECT_EQ(Changed(Grid<std::int16_t>{}),
            (std::vector<std::pair<int, int>>{centre[expectedIndex]}));
  EXPECT_EQ(Headless.events, MissFlash);
}

INSTANTIATE_TEST_SUITE_P(EachOfTheFour, FirstShot,
                         ::testing::Values(std::pair{1, 0}, std::pair{2, 1},
                                           std::pair{3, 2}, std::pair{4, 3}));

class AfterHitAt5_5
    : public Battle,
      public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(AfterHitAt5_5, NextShotIsBesideIt) {
  // The cells right of and below the hit tie at 66, ahead of the 65 above and to the left, so the
  // draw is between two: the first is (5, 6), the second (6, 5).
  const auto [k, expectedCol] = GetParam();
  PlayerGrid(5, 5) = Ship;
  // The first draw sends the opening shot to (5, 5), where the ship is; the second settles the tie
  // after the hit.
  Headless.randoms = {Pick(1, 4), Pick(k, 2)};
  ASSERT_EQ(ComputerFire(), 1);
  // Copied after the hit, so that the hit and its blocked diagonals don't count as changes of the
  // second shot.
  const Grid<std::int16_t> afterHit = PlayerGrid;
  EXPECT_EQ(ComputerFire(), 0);
  // The two candidates mirror each other, so column 6 goes with row 5 and column 5 with row 6.
  const int expectedRow = expectedCol == 6 ? 5 : 6;
  EXPECT_EQ(Changed(afterHit),
            (std::vector<std::pair<int, int>>{{expectedRow, expectedCol}}));
  EXPECT_EQ(PlayerGrid(expectedRow, expectedCol), Miss);
  EXPECT_EQ(Headless.randomsDrawn, 2);
}

INSTANTIATE_TEST_SUITE_P(EitherNeighbour, AfterHitAt5_5,
                         ::testing::Values(std::pair{1, 6}, std::pair{2, 5}));

// With the whole fleet hit, the count takes LargestAfloat from 4 to 0 within the shot, and that
// blocks the cells still Empty. No cell then scores above 0, so all 100 tie and the draw is among
// them.
TEST_F(Battle, ShotAfterTheFleetIsSunkChangesNothing) {
  for (const ShipAt& ship : EdgeFleet)
    for (auto [r, c] : CellsOf(ship)) PlayerGrid(r, c) = Hit;
  Grid<std::int16_t> expected = PlayerGrid;
  for (auto& row : expected.cells)
    for (auto& cell : row)
      if (cell == Empty) cell = Blocked;
  Headless.randoms = {Pick(37, 100)};
  // Whichever cell is drawn holds Hit or Blocked, so the shot counts as one at a resolved cell:
  // result 0, the resolved flash and no new mark.
  EXPECT_EQ(ComputerFire(), 0);
  EXPECT_EQ(LargestAfloat, 0);
  EXPECT_TRUE(SameGrid(PlayerGrid, expected)) << Picture(PlayerGrid);
  for (const auto& row : WorkGrid.cells)
    for (float score : row) EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(Headless.events, ResolvedFlash);
  EXPECT_EQ(Headless.randomsDrawn, 1);
}

}  // namespace
