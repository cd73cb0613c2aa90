// Frames, grids, counters, the battle cursor, pauses and random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fleet/grids.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

using Drawing = Fresh;

// x and y are the 1-based screen column and row of the top left corner, while w and h measure the
// inside only, so the border reaches column x + w + 1 and row y + h + 1.
struct Box {
  std::int16_t x, y, w, h;
};

class Boxes : public Fresh, public ::testing::WithParamInterface<Box> {};

// The whole screen is compared, so a stray write inside the frame or beyond it fails just as a
// missing piece of border does.
TEST_P(Boxes, FrameTheInsideAndWriteNothingElse) {
  const Box b = GetParam();
  FillScreen('?');
  DrawBox(b.x, b.y, b.w, b.h);
  // Box{8, 4, 10, 10} gives right 19 and bottom 15, with the inside at columns 9 to 18 and rows 5
  // to 14.
  const int right = b.x + b.w + 1, bottom = b.y + b.h + 1;
  for (int row = 1; row <= ScreenRows; ++row)
    for (int col = 1; col <= ScreenCols; ++col) {
      const bool edgeRow = row == b.y || row == bottom;
      const bool edgeCol = col == b.x || col == right;
      const bool inRows = row >= b.y && row <= bottom;
      const bool inCols = col >= b.x && col <= right;
      int expected = '?';
      // Corners come first because they lie on an edge row and an edge column at once. For the
      // sides, edgeRow and edgeCol hold across the full screen, so inCols and inRows are needed to
      // bound them to the frame.
      if (edgeRow && edgeCol)
        expected = row == b.y ? (col == b.x ? 0xC9 : 0xBB)
                              : (col == b.x ? 0xC8 : 0xBC);
      else if (edgeRow && inCols)
        expected = 0xCD;
      else if (edgeCol && inRows)
        expected = 0xBA;
      EXPECT_EQ(GlyphAt(Screen, row, col), expected)
          << "row " << row << ", column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(TheGamesFrames, Boxes,
                         ::testing::Values(Box{8, 4, 10, 10},
                                           Box{22, 4, 10, 10},
                                           Box{7, 18, 26, 4},
                                           Box{7, 18, 26, 3}));

TEST_F(Drawing, PlayerFrameCorners) {
  DrawBox(8, 4, 10, 10);
  EXPECT_EQ(GlyphAt(Screen, 4, 8), 0xC9);
  EXPECT_EQ(GlyphAt(Screen, 4, 19), 0xBB);
  EXPECT_EQ(GlyphAt(Screen, 15, 8), 0xC8);
  EXPECT_EQ(GlyphAt(Screen, 15, 19), 0xBC);
}

TEST_F(Drawing, EmptyGridsShowBlanksAndZeroCountersAndEndTheGame) {
  FillScreen('?');
  DrawGrids();
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      // Grid cell (r, c) is shown at screen row r + 4, in column c + 8 for the player's grid and c
      // + 22 for the computer's.
      EXPECT_EQ(GlyphAt(Screen, r + 4, c + 8), ' ');
      EXPECT_EQ(GlyphAt(Screen, r + 4, c + 22), ' ');
    }
  // Each counter is three columns wide, 12 to 14 and 26 to 28; the '?' on either side shows that
  // nothing around it was written.
  EXPECT_EQ(ScreenText(3, 11, 5), "?  0?");
  EXPECT_EQ(ScreenText(3, 25, 5), "?  0?");
  // Without a Ship cell a fleet counts as sunk. Here both are, and the computer's loss takes
  // precedence, which makes it a win.
  EXPECT_EQ(GameState, 1);
}

struct CounterCase {
  int onPlayer, onComputer;
  const char* playerText;
  const char* computerText;
};

class Counters : public Fresh,
                 public ::testing::WithParamInterface<CounterCase> {};

TEST_P(Counters, CountHitsRightAligned) {
  const CounterCase& c = GetParam();
  // Hits fill the player's grid from the top row down and the computer's from the bottom row up.
  // With 20 at most they take rows 1 and 2, or 10 and 9, and stay clear of the cells set below.
  for (int i = 0; i < c.onPlayer; ++i) PlayerGrid(i / 10 + 1, i % 10 + 1) = Hit;
  for (int i = 0; i < c.onComputer; ++i)
    ComputerGrid(10 - i / 10, i % 10 + 1) = Hit;
  // A ship and a miss on each grid would spoil the totals if anything but hits were counted.
  PlayerGrid(9, 9) = Ship;
  PlayerGrid(9, 10) = Miss;
  ComputerGrid(1, 10) = Ship;
  ComputerGrid(2, 10) = Miss;
  DrawGrids();
  EXPECT_EQ(ScreenText(3, 12, 3), c.playerText);
  EXPECT_EQ(ScreenText(3, 26, 3), c.computerText);
}

INSTANTIATE_TEST_SUITE_P(Cases, Counters,
                         ::testing::Values(CounterCase{20, 7, " 20", "  7"},
                                           CounterCase{9, 10, "  9", " 10"},
                                           CounterCase{1, 20, "  1", " 20"}));

struct GlyphCase {
  std::int16_t code;
  int player;           // glyph on the left grid
  // '?' is the test's own fill, so for a Ship it means the running game gives nothing away at that
  // cell.
  int computerPlaying;  // on the right grid while GameState is 0
  int computerOver;     // on the right grid once the game is decided
};

class Glyphs : public Fresh, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(Glyphs, ShowEachCode) {
  const GlyphCase& c = GetParam();
  // Fleets that stay afloat, so that the game state does not change.
  PlayerGrid(10, 10) = Ship;
  ComputerGrid(10, 10) = Ship;
  PlayerGrid(7, 3) = c.code;
  ComputerGrid(7, 3) = c.code;
  // Both outcomes are tried, since a lost game must reveal the computer's ships as a won one does.
  for (std::int16_t state : {0, -1, 1}) {
    GameState = state;
    FillScreen('?');
    DrawGrids();
    EXPECT_EQ(GlyphAt(Screen, 11, 11), c.player) << "state " << state;
    EXPECT_EQ(GlyphAt(Screen, 11, 25),
              state == 0 ? c.computerPlaying : c.computerOver)
        << "state " << state;
    EXPECT_EQ(GameState, state);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, Glyphs,
                         ::testing::Values(GlyphCase{Empty, ' ', ' ', ' '},
                                           GlyphCase{Miss, 0xFA, 0xFA, 0xFA},
                                           GlyphCase{Ship, 0xDB, '?', 0xDB},
                                           GlyphCase{Hit, 'X', 'X', 'X'},
                                           GlyphCase{Blocked, ' ', ' ', ' '}));

struct StateCase {
  const char* name;
  bool playerAfloat, computerAfloat;
  std::int16_t before, after;
};

class Decision : public Fresh,
                 public ::testing::WithParamInterface<StateCase> {};

// State 0 is a running game, 1 a win and -1 a loss. Once it is nonzero, no later change in the
// fleets may alter it.
TEST_P(Decision, DecidesOnlyARunningGame) {
  const StateCase& c = GetParam();
  // This one cell stands for a whole fleet: Ship keeps it afloat, Hit leaves nothing afloat.
  PlayerGrid(4, 4) = c.playerAfloat ? Ship : Hit;
  ComputerGrid(4, 4) = c.computerAfloat ? Ship : Hit;
  GameState = c.before;
  DrawGrids();
  EXPECT_EQ(GameState, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Decision,
    ::testing::Values(
        StateCase{"BothAfloat", true, true, 0, 0},
        StateCase{"PlayerSunk", false, true, 0, -1},
        StateCase{"ComputerSunk", true, false, 0, 1},
        StateCase{"BothSunkInOneCallIsAWin", false, false, 0, 1},
        StateCase{"WinStaysWithBothAfloat", true, true, 1, 1},
        StateCase{"LossStaysWithBothAfloat", true, true, -1, -1},
        StateCase{"LossStaysWhenTheComputerIsSunkToo", false, false, -1, -1},
        StateCase{"LossStaysWhenOnlyTheComputerIsSunk", true, false, -1, -1},
        StateCase{"WinStaysWhenThePlayerIsSunkToo", false, false, 1, 1}),
    ByName());

// The player's grid is empty, so the first call decides a loss, yet it draws by the state it began
// with. Only the second call, which starts at -1, shows the ship.
TEST_F(Drawing, CallThatEndsTheGameStillHidesTheComputersShips) {
  ComputerGrid(2, 2) = Ship;
  FillScreen('?');
  DrawGrids();
  EXPECT_EQ(GameState, -1);
  EXPECT_EQ(GlyphAt(Screen, 6, 24), '?');
  DrawGrids();
  EXPECT_EQ(GlyphAt(Screen, 6, 24), 0xDB);
}

class Cursor
    : public Fresh,
      public ::testing::WithParamInterface<std::pair<std::int16_t, int>> {};

// ShowCursor takes column then row, whereas the grid is indexed row then column, so (3, 7) points
// at ComputerGrid(7, 3).
TEST_P(Cursor, BlinksShadeThenTheCellsOwnGlyph) {
  const auto [code, glyph] = GetParam();
  ComputerGrid(7, 3) = code;
  // Even in a decided game the cursor must show a ship as blank, unlike DrawGrids, which reveals
  // it then.
  GameState = 1;
  // A different colour is set beforehand so that the white seen below has to come from ShowCursor
  // itself.
  SetForeground(LightRed);
  std::vector<ScreenModel> atWaits;
  // The screen is copied at each wait because the shade of the first half is already overwritten
  // when ShowCursor returns.
  Headless.onWait = [&] { atWaits.push_back(Screen); };
  ShowCursor(3, 7);
  EXPECT_EQ(Headless.events,
            (std::vector<ConsoleEvent>{WaitEvent(5), WaitEvent(5)}));
  ASSERT_EQ(atWaits.size(), 2u);
  EXPECT_EQ(GlyphAt(atWaits[0], 11, 25), 0xB1);
  EXPECT_EQ(ColourAt(atWaits[0], 11, 25), White);
  EXPECT_EQ(GlyphAt(atWaits[1], 11, 25), glyph);
  EXPECT_EQ(ColourAt(atWaits[1], 11, 25), White);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Cursor,
    ::testing::Values(std::pair<std::int16_t, int>{Ship, ' '},
                      std::pair<std::int16_t, int>{Empty, ' '},
                      std::pair<std::int16_t, int>{Miss, 0xFA},
                      std::pair<std::int16_t, int>{Hit, 'X'}));

TEST_F(Drawing, PauseWaitsOnlyForPositiveUnits) {
  Pause(0);
  Pause(-4);
  EXPECT_TRUE(Headless.events.empty());
  Pause(3);
  Pause(5);
  EXPECT_EQ(Headless.events,
            (std::vector<ConsoleEvent>{WaitEvent(3), WaitEvent(5)}));
}

// A float holds fewer bits than the 64 given, so a plain conversion of all ones could round up to
// exactly 1.
TEST(Random, HighestBitsStayBelowOne) {
  EXPECT_LT(UnitFromBits(~0ull), 1.0f);
  EXPECT_EQ(UnitFromBits(0), 0.0f);
}

TEST_F(Drawing, RandomUpToStaysWithinOneToN) {
  // These are values where rounding could push the result to n + 1. For n = 100, 0.99999 scales to
  // 99.999, which must still give 100.
  const float nearOne[] = {UnitFromBits(~0ull), std::nextafter(1.0f, 0.0f),
                           0.99999f};
  for (std::int16_t n = 1; n <= 100; ++n) {
    for (float value : nearOne) {
      // The scripted value is set again before each call, so that every draw gets the number meant
      // for it.
      Headless.randoms = {value};
      EXPECT_EQ(RandomUpTo(n), n) << "n " << n << ", value " << value;
    }
    Headless.randoms = {0.0f};
    EXPECT_EQ(RandomUpTo(n), 1);
  }
}

TEST_F(Drawing, GeneratorGivesNumbersInZeroToOne) {
  for (int i = 0; i < 100000; ++i) {
    const float value = NextRandom();
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
  }
  // Each call must count as exactly one draw.
  EXPECT_EQ(Headless.randomsDrawn, 100000);
}

struct TextCase {
  const char* name;
  std::int16_t row, col;
  const char* text;
  std::string rowAfter;  // the text's row (on the screen) afterwards
  std::int16_t colAfter;
};

class TextsOnTheScreen : public Fresh, public ::testing::WithParamInterface<TextCase> {};

// Characters off the screen are dropped, but the text cursor still has to end where the game
// expects it.
TEST_P(TextsOnTheScreen, GoOnlyWhereTheScreenIs) {
  const TextCase& c = GetParam();
  FillScreen('?');
  MoveTo(c.row, c.col);
  PutText(c.text);
  // 0 matches no row in the loop, so for text above or below the screen every row must keep its
  // fill and rowAfter is not used.
  const int shown = c.row >= 1 && c.row <= ScreenRows ? c.row : 0;
  for (int row = 1; row <= ScreenRows; ++row)
    EXPECT_EQ(ScreenRowText(row), row == shown ? c.rowAfter : std::string(ScreenCols, '?'))
        << "row " << row;
  // The column advances through hidden cells on the left: "ABCD" from -1 puts C and D in columns 1
  // and 2 and ends at 3. On the right it stops at 41, so "ABC" from 39 ends there and not at 42,
  // while a start at 300 stays at 300.
  EXPECT_EQ(Screen.col, c.colAfter);
  EXPECT_EQ(Screen.row, c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextsOnTheScreen,
    ::testing::Values(
        TextCase{.name = "Inside", .row = 3, .col = 5, .text = "ABC",
                 .rowAfter = "????ABC" + std::string(33, '?'), .colAfter = 8},
        TextCase{.name = "UpToTheLastColumn", .row = 25, .col = 38, .text = "ABC",
                 .rowAfter = std::string(37, '?') + "ABC", .colAfter = 41},
        TextCase{.name = "CutAtTheRightEdge", .row = 1, .col = 39, .text = "ABC",
                 .rowAfter = std::string(38, '?') + "AB", .colAfter = 41},
        TextCase{.name = "FromLeftOfTheScreen", .row = 3, .col = -1, .text = "ABCD",
                 .rowAfter = "CD" + std::string(38, '?'), .colAfter = 3},
        TextCase{.name = "FromPastTheRightEdge", .row = 3, .col = 41, .text = "AB",
                 .rowAfter = std::string(40, '?'), .colAfter = 41},
        TextCase{.name = "FromFarPastTheRightEdge", .row = 3, .col = 300, .text = "AB",
                 .rowAfter = std::string(40, '?'), .colAfter = 300},
        TextCase{.name = "BelowTheScreen", .row = 26, .col = 5, .text = "AB",
                 .rowAfter = "", .colAfter = 7},
        TextCase{.name = "AboveTheScreen", .row = 0, .col = 5, .text = "AB",
                 .rowAfter = "", .colAfter = 7},
        TextCase{.name = "Nothing", .row = 3, .col = 40, .text = "",
                 .rowAfter = std::string(40, '?'), .colAfter = 40}),
    ByName());

}  // namespace
