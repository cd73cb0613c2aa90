// The records, the random placement and the placement by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fleet/fleet_layers.h"
#include "fleet/grids.h"
#include "fleet/manual_placement.h"
#include "fleet/random_placement.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

using Records = Fresh;

// The fleet's figures, each worked out from Fleet alone, as the rules give
// them: ten ships, twenty cells, the longest of four, laid longest first.
static_assert(FleetKinds == 4 && LongestShip == 4);
// The cells add up kind by kind: 1 x 4 + 2 x 3 + 3 x 2 + 4 x 1 = 20.
static_assert(ShipsInFleet == 10 && FleetCells == 20);
static_assert(ShipLengths == std::array<std::int16_t, 10>{4, 3, 3, 2, 2, 2, 1, 1, 1, 1});
static_assert([] {
  // Kinds run from the longest ship down. Each first index is the sum of the counts before it: 0,
  // then 0 + 1 = 1, 1 + 2 = 3 and 3 + 3 = 6, so the ships of 2 are entries 3 to 5 of ShipLengths.
  constexpr int first[] = {0, 1, 3, 6}, count[] = {1, 2, 3, 4};
  for (int i = 0; i < FleetKinds; ++i)
    if (ShipsOfKind[i].first != first[i] || ShipsOfKind[i].count != count[i]) return false;
  return true;
}());
// The tally is indexed by the length itself, so it needs a fifth element: index 0 belongs to no
// ship.
static_assert(sizeof ShipTally / sizeof ShipTally[0] == 5, "ShipTally counts lengths 1 to 4");

// The simulator's fleets are legal fleets, of ships alone: no halo is left.
TEST_F(Records, FleetLayersLayLegalFleets) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    // Each layout starts from its own reset with the same seed, so a failure can be repeated from
    // the seed in its message alone.
    ResetAll(seed);
    LayUniformFleet();
    EXPECT_EQ(FleetFault(PlayerGrid), "") << "uniform, seed " << seed;
    // This is only a lower bound, one draw a ship; the exact number is left open.
    EXPECT_GE(Headless.randomsDrawn, ShipsInFleet) << "uniform, seed " << seed;
    ResetAll(seed);
    LayHiddenFleet();
    EXPECT_EQ(FleetFault(PlayerGrid), "") << "hidden, seed " << seed;
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) EXPECT_TRUE(PlayerGrid(r, c) == Ship || PlayerGrid(r, c) == Empty);
  }
}

TEST_F(Records, WorkToComputerGridRoundsEachCode) {
  WorkGrid(1, 1) = -1.0f;
  // The cell is off the diagonal on purpose: with (7, 4) checked as Empty below, a copy that
  // swapped rows and columns would fail.
  WorkGrid(4, 7) = 2.0f;
  WorkGrid(10, 10) = 0.0f;
  // The old Hit shows that an Empty work cell overwrites what the computer's grid held, rather
  // than being skipped.
  ComputerGrid(10, 10) = Hit;
  WorkToComputerGrid();
  EXPECT_EQ(ComputerGrid(1, 1), Blocked);
  EXPECT_EQ(ComputerGrid(4, 7), Ship);
  EXPECT_EQ(ComputerGrid(7, 4), Empty);
  EXPECT_EQ(ComputerGrid(10, 10), Empty);
}

struct FitCase {
  const char* name;
  std::vector<At> board;  // cells of WorkGrid set before the test
  // The ship's first cell is column x, row y, the reverse of At's row and column. The extent is
  // the length less one: x = 7 with extent 3 covers columns 7 to 10. Orientation 0 runs down; 1
  // and -1 both run right.
  std::int16_t x, y, extent, orientation;
  std::int16_t fits;
};

// Fresh is already a test fixture, so the parameter comes in through the interface class instead
// of a second fixture base.
class ShipFitsTest : public Fresh,
                     public ::testing::WithParamInterface<FitCase> {};

TEST_P(ShipFitsTest, ReadsOnlyTheShipsOwnCells) {
  const FitCase& c = GetParam();
  for (const At& at : c.board) WorkGrid(at.row, at.col) = at.code;
  // The copy is taken after the board is set, so that any write by ShipFits itself shows up in the
  // comparison.
  const Grid<float> before = WorkGrid;
  EXPECT_EQ(ShipFits(c.x, c.y, c.extent, c.orientation), c.fits);
  EXPECT_TRUE(SameGrid(WorkGrid, before));
}

// The blocking cells sit at either end of the ship, so a loop one step short at the start or the
// end fails. In the last case the ship takes rows 4 to 6 of column 5 and every set cell lies just
// outside it. It still fits: ShipFits does not look at neighbours, and ships are kept apart only
// by the Blocked halo written around those already placed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShipFitsTest,
    ::testing::Values(
        FitCase{"EmptyBoardFitsAtTheEdge", {}, 7, 10, 3, 1, 1},
        FitCase{"ShipUnderTheLastCell", {{10, 10, Ship}}, 7, 10, 3, 1, 0},
        FitCase{"HaloUnderTheFirstCell", {{2, 4, Blocked}}, 4, 2, 2, 0, 0},
        FitCase{"HaloUnderAVerticalShip", {{4, 4, Blocked}}, 4, 2, 2, 0, 0},
        FitCase{"MinusOneRunsRight", {{4, 4, Blocked}}, 2, 4, 2, -1, 0},
        FitCase{"RunsDownNotRight", {{2, 5, Ship}}, 4, 2, 2, 0, 1},
        FitCase{"ShipsAllAroundDoNotMatter",
                {{4, 4, Ship},
                 {4, 6, Ship},
                 {3, 5, Blocked},
                 {7, 5, Ship},
                 {5, 4, Blocked},
                 {6, 6, Blocked}},
                5,
                4,
                2,
                0,
                1}),
    ByName());

// The three draws that put one ship at its place.
std::vector<float> DrawsFor(const ShipAt& ship) {
  // The number of first cells along the ship's own axis: a ship of 4 can start at 1 to 7, so 11 -
  // 4 = 7. Across that axis all 10 lines are open.
  const int span = 11 - ship.length;
  // The order is fixed as direction, x, y for both directions; only the range that each coordinate
  // is picked from changes. Draws queued in another order would put the ship elsewhere.
  if (ship.horizontal)
    return {DrawHorizontal, Pick(ship.x, span), Pick(ship.y, 10)};
  return {DrawVertical, Pick(ship.x, 10), Pick(ship.y, span)};
}

struct PlaceCase {
  const char* name;
  ShipAt ship;
  // The Blocked cells expected once the halo is cut off at the grid's edges. In the open a ship of
  // 4 has 3 x 6 - 4 = 14; in a corner a single ship has 2 x 2 - 1 = 3.
  int haloCells;
};

class PlaceOneShip : public Fresh,
                     public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceOneShip, ThreeDrawsGiveTheShipAndItsHalo) {
  const PlaceCase& c = GetParam();
  for (float draw : DrawsFor(c.ship)) Headless.randoms.push_back(draw);
  PlaceShipsRandomly(static_cast<std::int16_t>(c.ship.length), 1);
  EXPECT_EQ(Headless.randomsDrawn, 3);
  EXPECT_TRUE(SameGrid(WorkGrid, GridOf<float>({c.ship}, Blocked)))
      << Picture(WorkGrid);
  // The halo is also counted against a number worked out by hand, so the check does not rest on
  // GridOf alone. The count walks the 100 cells as one run, row after row.
  EXPECT_EQ(std::count(&WorkGrid.cells[0][0], &WorkGrid.cells[0][0] + 100,
                       float(Blocked)),
            c.haloCells);
}

// The edge cases each lose a strip of halo. The ship of 2 in column 1, rows 4 and 5, leaves rows 3
// to 6 of columns 1 and 2: 8 - 2 = 6. The ship of 3 in row 1, columns 4 to 6, leaves columns 3 to
// 7 of rows 1 and 2: 10 - 3 = 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceOneShip,
    ::testing::Values(
        PlaceCase{"SingleTopLeftCorner", {1, 1, 1, false}, 3},
        PlaceCase{"SingleBottomRightCorner", {10, 10, 1, true}, 3},
        PlaceCase{"SingleInTheOpen", {5, 5, 1, false}, 8},
        PlaceCase{"FourDownColumn10ToRow10", {10, 7, 4, false}, 6},
        PlaceCase{"FourAlongRow10ToColumn10", {7, 10, 4, true}, 6},
        PlaceCase{"FourInTheOpen", {3, 5, 4, true}, 14},
        PlaceCase{"TwoInColumn1", {1, 4, 2, false}, 6},
        PlaceCase{"ThreeInRow1", {4, 1, 3, true}, 7}),
    ByName());

TEST_F(Records, RejectedAttemptDrawsThreeAndWritesNothing) {
  // It takes columns 3 and 4 of row 3, so its halo reaches column 5 of row 4, where the first
  // rejected attempt begins.
  const ShipAt first{3, 3, 2, true};
  const ShipAt second{8, 6, 2, false};
  for (float draw : DrawsFor(first)) Headless.randoms.push_back(draw);
  // On the halo of the first ship, then on the first ship itself.
  for (float draw : DrawsFor({5, 4, 2, false}))
    Headless.randoms.push_back(draw);
  for (float draw : DrawsFor({3, 3, 2, true})) Headless.randoms.push_back(draw);
  for (float draw : DrawsFor(second)) Headless.randoms.push_back(draw);
  // The count is of ships placed, not of attempts: the two rejected ones do not use it up.
  PlaceShipsRandomly(2, 2);
  // Four attempts of three draws each: all three are drawn before the place is tested, even when
  // it is refused.
  EXPECT_EQ(Headless.randomsDrawn, 12);
  EXPECT_TRUE(SameGrid(WorkGrid, GridOf<float>({first, second}, Blocked)))
      << Picture(WorkGrid);
}

TEST_F(Records, NoShipsToPlaceDrawsNothing) {
  // The grid is not left blank, so that clearing it would be noticed as well as placing a ship.
  WorkGrid(2, 2) = Ship;
  WorkGrid(2, 3) = Blocked;
  const Grid<float> before = WorkGrid;
  // Zero and a negative count must both skip the loop; a body run once before its test would draw
  // and place a ship.
  for (std::int16_t count : {0, -1}) {
    PlaceShipsRandomly(3, count);
    EXPECT_EQ(Headless.randomsDrawn, 0);
    EXPECT_TRUE(SameGrid(WorkGrid, before));
  }
}

TEST_F(Records, RandomPlayerFleetFollowsTheDraws) {
  // Old contents that the new fleet replaces, and records it leaves alone.
  PlayerGrid(3, 3) = Hit;
  PlayerGrid(9, 9) = Blocked;
  WorkGrid(6, 6) = Ship;
  // A tally and a computer's cell that the random fleet must not touch.
  ShipTally[2] = 2;
  ComputerGrid(4, 4) = Ship;
  for (std::size_t i = 0; i < EdgeFleet.size(); ++i) {
    for (float draw : DrawsFor(EdgeFleet[i])) Headless.randoms.push_back(draw);
    // A rejected attempt on the ship of 4, before the first ship of 3.
    if (i == 0)
      for (float draw : DrawsFor({10, 8, 3, false}))
        Headless.randoms.push_back(draw);
  }
  RandomPlayerFleet();

  // Ten ships and one rejected attempt make 11 x 3 = 33 draws.
  EXPECT_EQ(Headless.randomsDrawn, 33);
  EXPECT_TRUE(SameGrid(PlayerGrid, GridOf<std::int16_t>(EdgeFleet, Empty)))
      << Picture(PlayerGrid);
  // The work grid keeps the Blocked halo that the later ships were tested against, while the
  // player's grid receives the ships alone.
  EXPECT_TRUE(SameGrid(WorkGrid, GridOf<float>(EdgeFleet, Blocked)))
      << Picture(WorkGrid);
  EXPECT_EQ(ShipTally[2], 2);
  EXPECT_EQ(ComputerGrid(4, 4), Ship);
  // Grid cell (1, 1) is drawn at screen row 5, column 9, hence the offsets of 4 and 8. Blanks are
  // checked too, so the old Hit and Blocked cells may leave no mark.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      EXPECT_EQ(GlyphAt(Screen, r + 4, c + 8),
                PlayerGrid(r, c) == Ship ? 0xDB : ' ')
          << "row " << r << ", column " << c;
}

// The placement by hand, with the screen caught at every wait: the first of a
// pass's two waits shows the preview, the second the cells put back.
class HandPlacement : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    SetForeground(White);
    // The whole screen is copied at each wait, because the preview is gone again by the time the
    // placement returns.
    Headless.onWait = [this] { atWaits.push_back(Screen); };
  }

  // True when the placement ended by itself before the keys ran out.
  bool Place(const std::vector<std::string>& keys) {
    // The placement takes one key at the start of each pass, before it draws the preview. An empty
    // string stands for a pass without a key.
    Headless.keys.assign(keys.begin(), keys.end());
    // With no key left, the next read throws and breaks out of the placement loop. The grids,
    // tally and screen stay as the last full pass left them, ready to be checked.
    try {
      PlaceFleetByHand();
      return true;
    } catch (const KeysUsedUp&) {
      return false;
    }
  }

  // Grid cells (row, column) of the left grid showing the shade, and the
  // colours they show in.
  static std::vector<std::pair<int, int>> Shaded(const ScreenModel& screen,
                                                 std::set<int>* colours) {
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c)
        if (GlyphAt(screen, r + 4, c + 8) == 0xB1) {
          // Cells are gathered row by row, so the lists they are compared with must be in that
          // order too.
          cells.emplace_back(r, c);
          if (colours) colours->insert(ColourAt(screen, r + 4, c + 8));
        }
    return cells;
  }

  // The preview of the last pass.
  std::vector<std::pair<int, int>> LastPreview(std::set<int>* colours) {
    EXPECT_GE(atWaits.size(), 2u);
    // EXPECT_GE does not stop the test, and size() - 2 on an unsigned size would wrap round to a
    // huge index.
    if (atWaits.size() < 2) return {};
    return Shaded(atWaits[atWaits.size() - 2], colours);
  }

  // Counting passes from 0, pass p has its preview at 2p and the restored cells at 2p + 1. A pass
  // that ends the placement adds nothing.
  std::vector<ScreenModel> atWaits;
};

TEST_F(HandPlacement, FirstPreviewIsTheShipOfFourInWhite) {
  EXPECT_FALSE(Place({""}));
  ASSERT_EQ(atWaits.size(), 2u);
  std::set<int> colours;
  EXPECT_EQ(Shaded(atWaits[0], &colours),
            (std::vector<std::pair<int, int>>{{5, 5}, {6, 5}, {7, 5}, {8, 5}}));
  EXPECT_EQ(colours, std::set<int>{White});
  // The same four cells in plain screen positions: rows 5 to 8 plus 4, column 5 plus 8. This
  // checks the offsets without going through Shaded.
  for (int row = 9; row <= 12; ++row)
    EXPECT_EQ(GlyphAt(atWaits[0], row, 13), 0xB1);
  EXPECT_EQ(Shaded(Screen, nullptr).size(), 0u);
  // One pass waits twice and logs nothing else; the second pass stops at its key read, before any
  // wait.
  EXPECT_EQ(Headless.events,
            (std::vector<ConsoleEvent>{WaitEvent(5), WaitEvent(5)}));

  EXPECT_EQ(ScreenText(18, 7, 28), "\xC9" + std::string(26, '\xCD') + "\xBB");
  // A hex escape takes in every hex digit that follows it, so each one here must be followed by a
  // bracket, a space or the literal's end.
  EXPECT_EQ(ScreenText(19, 7, 28), "\xBA[ARROWS] - Move cursor    \xBA");
  EXPECT_EQ(ScreenText(20, 7, 28), "\xBA [ENTER] - Rotate ship    \xBA");
  EXPECT_EQ(ScreenText(21, 7, 28), "\xBA [SPACE] - Set ship       \xBA");
  EXPECT_EQ(ScreenText(22, 7, 28), "\xBA   [END] - Random set ship\xBA");
  EXPECT_EQ(ScreenText(23, 7, 28), "\xC8" + std::string(26, '\xCD') + "\xBC");
}

struct MoveCase {
  const char* name;
  std::vector<std::string> keys;
  ShipAt preview;  // where the ship of 4 stands after the keys
};

class HandMoves : public HandPlacement,
                  public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HandMoves, KeepTheShipOnTheGrid) {
  const MoveCase& c = GetParam();
  EXPECT_FALSE(Place(c.keys));
  std::set<int> colours;
  EXPECT_EQ(LastPreview(&colours), CellsOf(c.preview));
  EXPECT_EQ(colours, std::set<int>{White});
  EXPECT_TRUE(Shaded(Screen, nullptr).empty()) << "the blink leaves a trace";
  // Moving and turning only change the preview: nothing is recorded until a ship is set.
  EXPECT_TRUE(SameGrid(PlayerGrid, Grid<std::int16_t>{}));
  EXPECT_EQ(ShipTally[4], 0);
}

// The first list is taken by value, so it can be extended and returned without changing the
// caller's.
std::vector<std::string> Then(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The ship starts at column 5, row 5, pointing down. Its first cell may reach 11 - 4 = 7 along its
// own axis and 10 across it, and each case presses at least one key too many. Turning at column 9
// would cover columns 9 to 12, so the start is pulled back to 7. The letters give 5 + 2 - 1 = 6 on
// each axis. The strings that begin with a zero byte need an explicit length, or they would end
// there and be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandMoves,
    ::testing::Values(MoveCase{"RightStopsAtColumn10WhenVertical",
                               Repeat(KeyStrRight, 6),
                               {10, 5, 4, false}},
                      MoveCase{"RightStopsAtColumn7WhenHorizontal",
                               Then({KeyStrEnter}, Repeat(KeyStrRight, 4)),
                               {7, 5, 4, true}},
                      MoveCase{"DownStopsAtRow7WhenVertical",
                               Repeat(KeyStrDown, 4),
                               {5, 7, 4, false}},
                      MoveCase{"DownStopsAtRow10WhenHorizontal",
                               Then({KeyStrEnter}, Repeat(KeyStrDown, 6)),
                               {5, 10, 4, true}},
                      MoveCase{"LeftAndUpStopAtTheCorner",
                               Then(Repeat(KeyStrLeft, 6), Repeat(KeyStrUp, 6)),
                               {1, 1, 4, false}},
                      MoveCase{"EnterInColumn9StartsInColumn7",
                               Then(Repeat(KeyStrRight, 4), {KeyStrEnter}),
                               {7, 5, 4, true}},
                      MoveCase{"EnterInRow10StartsInRow7",
                               Then(Then({KeyStrEnter}, Repeat(KeyStrDown, 5)),
                                    {KeyStrEnter}),
                               {5, 7, 4, false}},
                      MoveCase{"CapitalLettersActAsArrows",
                               {"M", "M", "P", "P", "H", "K"},
                               {6, 6, 4, false}},
                      MoveCase{"OtherKeysDoNothing",
                               {KeyStrEsc, "h", "k", "m", "p", "o", "x", "",
                                std::string("\0G", 2), std::string("\0S", 2)},
                               {5, 5, 4, false}}),
    ByName());

TEST_F(HandPlacement, NextShipOverTheLastOneIsRedAndCannotBeSet) {
  // The first Space sets the ship of 4, the empty key idles, the second Space tries the ship of 3
  // on the same cells and is refused, and Left moves it onto the halo.
  EXPECT_FALSE(Place({KeyStrSpace, "", KeyStrSpace, KeyStrLeft}));
  const Grid<std::int16_t> oneShip =
      GridOf<std::int16_t>({{5, 5, 4, false}}, Blocked);
  EXPECT_TRUE(SameGrid(PlayerGrid, oneShip)) << Picture(PlayerGrid);
  EXPECT_TRUE(SameGrid(WorkGrid, GridOf<float>({{5, 5, 4, false}}, Blocked)));
  EXPECT_EQ(ShipTally[4], 1);
  EXPECT_EQ(ShipTally[3], 0);

  // Passes 1 to 3: the ship of 3 on the ship just set, in light red; the
  // cells put back show the ship.
  ASSERT_EQ(atWaits.size(), 8u);
  // The first of these previews already shows the ship of 3, as the Space is acted on before its
  // pass draws. It starts at the cell where the last ship was set, not at a fresh position.
  for (std::size_t pass : {0u, 1u, 2u}) {
    std::set<int> colours;
    EXPECT_EQ(Shaded(atWaits[2 * pass], &colours), CellsOf({5, 5, 3, false}));
    EXPECT_EQ(colours, std::set<int>{LightRed});
    for (int row = 9; row <= 11; ++row) {
      EXPECT_EQ(GlyphAt(atWaits[2 * pass + 1], row, 13), 0xDB);
      EXPECT_EQ(ColourAt(atWaits[2 * pass + 1], row, 13), White);
    }
  }
  // Pass 4: on the halo, still red, put back as blanks.
  std::set<int> colours;
  EXPECT_EQ(LastPreview(&colours), CellsOf({4, 5, 3, false}));
  EXPECT_EQ(colours, std::set<int>{LightRed});
  // The halo is recorded in the grid but never drawn, so column 4 of the grid, screen column 12,
  // goes back to blanks.
  for (int row = 9; row <= 11; ++row) EXPECT_EQ(GlyphAt(Screen, row, 12), ' ');
  // The red of the preview must not leak into whatever is drawn next.
  EXPECT_EQ(Screen.foreground, White);
}

TEST_F(HandPlacement, TenthShipEndsThePlacementAtOnce) {
  std::vector<std::string> keys = KeysToPlace(EdgeFleet);
  const std::size_t passes = keys.size();
  // One key more than needed, which has to be still waiting when the placement returns.
  keys.push_back(KeyStrSpace);
  // Cleared first, so that the 4 found below must come from the placement itself.
  LargestAfloat = 0;
  ASSERT_TRUE(Place(keys));

  EXPECT_EQ(Headless.keys.size(), 1u) << "a key was taken after the tenth ship";
  // Each pass waits twice except the last, which returns as soon as its Space sets the tenth ship.
  EXPECT_EQ(Headless.events,
            std::vector<ConsoleEvent>(2 * (passes - 1), WaitEvent(5)));
  // Unlike the random fleet, one placed by hand leaves its Blocked halo in the player's grid.
  EXPECT_TRUE(SameGrid(PlayerGrid, GridOf<std::int16_t>(EdgeFleet, Blocked)))
      << Picture(PlayerGrid);
  EXPECT_TRUE(SameGrid(WorkGrid, GridOf<float>(EdgeFleet, Blocked)));
  EXPECT_EQ(std::vector<int>(ShipTally + 1, ShipTally + 5),
            (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(LargestAfloat, 4);
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      EXPECT_EQ(GlyphAt(Screen, r + 4, c + 8),
                PlayerGrid(r, c) == Ship ? 0xDB : ' ');
}

TEST_F(HandPlacement, EndReplacesTheShipsSetByHand) {
  LargestAfloat = 0;
  // Space sets the ship of 4, Down moves the ship of 3 and End lays a random fleet; the empty key
  // is there to be left over.
  ASSERT_TRUE(Place({KeyStrSpace, KeyStrDown, KeyStrEnd, ""}));
  EXPECT_EQ(Headless.keys.size(), 1u);
  EXPECT_EQ(FleetFault(PlayerGrid), "");
  // The halo of the ship set by hand must go along with the ship.
  for (const auto& row : PlayerGrid.cells)
    for (std::int16_t code : row) EXPECT_TRUE(code == Ship || code == Empty);
  // The single ship of 4 is the one set by hand: End neither clears the tally nor counts the ships
  // it lays.
  EXPECT_EQ(std::vector<int>(ShipTally + 1, ShipTally + 5),
            (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(LargestAfloat, 4);
  // Two passes before End, with two waits each.
  EXPECT_EQ(atWaits.size(), 4u) << "End shows no preview";
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      EXPECT_EQ(GlyphAt(Screen, r + 4, c + 8),
                PlayerGrid(r, c) == Ship ? 0xDB : ' ');
}

}  // namespace
