// A new game's board, and the battle loop driven by scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// Both results are padded to 26 characters, so that with the two side bars added by Framed they
// fill the 28 columns that ExpectBanner reads.
const std::string Win = "         YOU  WIN!        ";
const std::string Loss = "         YOU LOSS!        ";
// In code page 437 these bytes are double-line corners and bars; a corner, 26 bars and a corner
// make 28 columns.
const std::string FrameTop = "\xC9" + std::string(26, '\xCD') + "\xBB";
const std::string FrameBottom = "\xC8" + std::string(26, '\xCD') + "\xBC";
std::string Framed(const std::string& text) { return "\xBA" + text + "\xBA"; }

class Game : public Fresh {
 protected:
  // Start-up with a random fleet for the player, End in the placement.
  void Start() {
    // The key has to be waiting before StartGame runs, because the placement reads it inside that
    // call.
    Headless.keys = {KeyStrEnd};
    StartGame();
  }

  // A started game whose fleets are replaced by the given ones, with the
  // console's log emptied.
  void Arrange(const std::vector<ShipAt>& player,
               const std::vector<ShipAt>& computer) {
    // Start comes first because it lays out fleets of its own. The replacements are then drawn,
    // and the log and the draw count are cleared last, so that a test counts just what its own
    // passes cause. The cursor is left at (5, 5).
    Start();
    PlayerGrid = GridOf<std::int16_t>(player, Empty);
    ComputerGrid = GridOf<std::int16_t>(computer, Empty);
    DrawGrids();
    Headless.events.clear();
    Headless.randomsDrawn = 0;
  }

  // Queues each key right before its own pass, so that with an empty queue at the start one pass
  // handles one key.
  void Passes(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      Headless.keys.push_back(key);
      BattlePass();
    }
  }

  static void ExpectBanner(const std::string& text) {
    EXPECT_EQ(ScreenText(18, 7, 28), FrameTop);
    EXPECT_EQ(ScreenText(19, 7, 28), Framed(std::string(26, ' ')));
    EXPECT_EQ(ScreenText(20, 7, 28), Framed(text));
    EXPECT_EQ(ScreenText(21, 7, 28), Framed(std::string(26, ' ')));
    EXPECT_EQ(ScreenText(22, 7, 28), FrameBottom);
    // The legend of a running game has its bottom frame on row 23, one row below the banner's, so
    // this row must be blanked when the banner takes the legend's place.
    EXPECT_EQ(ScreenText(23, 7, 28), std::string(28, ' '));
  }

  // The board of a game that has just begun.
  static void ExpectFreshBoard() {
    EXPECT_EQ(GameState, 0);
    EXPECT_EQ(LargestAfloat, 4);
    EXPECT_EQ(CursorCol, 5);
    EXPECT_EQ(CursorRow, 5);
    EXPECT_EQ(std::vector<int>(ShipTally + 1, ShipTally + 5),
              (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(FleetFault(PlayerGrid), "");
    EXPECT_EQ(FleetFault(ComputerGrid), "");
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 10; ++c) {
        // A Blocked cell left from the placement, or a shot left from the game before, fails here.
        EXPECT_TRUE(PlayerGrid(r, c) == Empty || PlayerGrid(r, c) == Ship);
        EXPECT_TRUE(ComputerGrid(r, c) == Empty || ComputerGrid(r, c) == Ship);
        // Grid row r is drawn on screen row r + 4, the player's column c at c + 8 and the
        // computer's at c + 22. Cell (5, 5) is thus at (9, 13) on the left and (9, 27) on the
        // right, positions that the tests below use as plain numbers.
        EXPECT_EQ(GlyphAt(Screen, r + 4, c + 8),
                  PlayerGrid(r, c) == Ship ? 0xDB : ' ');
        EXPECT_EQ(GlyphAt(Screen, r + 4, c + 22), ' ')
            << "a computer ship shows";
      }

    EXPECT_EQ(ScreenText(2, 16, 10), "TORVENHALD");
    EXPECT_EQ(ScreenText(3, 12, 3), "  0");
    EXPECT_EQ(ScreenText(3, 26, 3), "  0");
    for (int n = 1; n <= 10; ++n) {
      // Column 19 is the right wall of the player's grid, and the row number stands right-aligned
      // in columns 20 and 21: " 9" for row 9, "10" for row 10.
      EXPECT_EQ(ScreenText(n + 4, 19, 3),
                "\xBA" + std::string(n < 10 ? " " : "") + std::to_string(n));
      EXPECT_EQ(GlyphAt(Screen, n + 4, 8), 0xBA);
      EXPECT_EQ(GlyphAt(Screen, n + 4, 22), 0xBA);
      EXPECT_EQ(GlyphAt(Screen, n + 4, 33), 0xBA);
    }
    EXPECT_EQ(ScreenText(4, 8, 12), "\xC9" + std::string(10, '\xCD') + "\xBB");
    EXPECT_EQ(ScreenText(15, 8, 12), "\xC8" + std::string(10, '\xCD') + "\xBC");
    EXPECT_EQ(ScreenText(4, 22, 12), "\xC9" + std::string(10, '\xCD') + "\xBB");
    EXPECT_EQ(ScreenText(15, 22, 12),
              "\xC8" + std::string(10, '\xCD') + "\xBC");
    EXPECT_EQ(ScreenText(16, 9, 10), "ABCDEFGHIJ");
    EXPECT_EQ(ScreenText(16, 23, 10), "ABCDEFGHIJ");

    EXPECT_EQ(ScreenText(18, 7, 28), FrameTop);
    EXPECT_EQ(ScreenText(19, 7, 28), Framed("[ARROWS] - Move cursor    "));
    EXPECT_EQ(ScreenText(20, 7, 28), Framed(" [SPACE] - Fire           "));
    EXPECT_EQ(ScreenText(21, 7, 28), Framed("   [END] - Restart game   "));
    EXPECT_EQ(ScreenText(22, 7, 28), Framed("   [ESC] - Exit           "));
    EXPECT_EQ(ScreenText(23, 7, 28), FrameBottom);
    EXPECT_EQ(Screen.background, Blue);
    EXPECT_EQ(Screen.foreground, White);
  }
};

TEST_F(Game, StartWithARandomFleet) {
  Start();
  ExpectFreshBoard();
  // An empty queue shows that the placement took the End key.
  EXPECT_TRUE(Headless.keys.empty());
}

TEST_F(Game, StartWithAFleetSetByHand) {
  const std::vector<std::string> keys = KeysToPlace(EdgeFleet);
  Headless.keys.assign(keys.begin(), keys.end());
  StartGame();
  ExpectFreshBoard();
  // The expected grid has Empty around its ships, so a Blocked cell that outlives the placement
  // makes the two differ.
  EXPECT_TRUE(SameGrid(PlayerGrid, GridOf<std::int16_t>(EdgeFleet, Empty)))
      << "the halos stay" << Picture(PlayerGrid);
}

struct KeyCase {
  const char* name;
  std::vector<std::string> keys;
  // The expected cursor, counted from its start at (5, 5).
  int col, row;
};

class CursorKeys : public Game,
                   public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CursorKeys, MoveTheCursorWithinTheGrid) {
  const KeyCase& c = GetParam();
  Start();
  // The fleets are random, so they are copied here to show later that moving the cursor changed
  // neither.
  const Grid<std::int16_t> player = PlayerGrid, computer = ComputerGrid;
  Headless.events.clear();
  Headless.randomsDrawn = 0;
  std::vector<ScreenModel> atWaits;
  Headless.onWait = [&] { atWaits.push_back(Screen); };
  Passes(c.keys);

  EXPECT_EQ(CursorCol, c.col);
  EXPECT_EQ(CursorRow, c.row);
  // Two waits for each key and nothing else: no flash, hence no shot.
  EXPECT_EQ(Headless.events,
            std::vector<ConsoleEvent>(2 * c.keys.size(), WaitEvent(5)));
  // The entry before the last is the first wait of the last pass, where the cursor glyph 0xB1 is
  // on show. With fewer than two entries the index below would wrap round, hence the assertion.
  ASSERT_GE(atWaits.size(), 2u);
  EXPECT_EQ(GlyphAt(atWaits[atWaits.size() - 2], c.row + 4, c.col + 22), 0xB1);
  EXPECT_TRUE(SameGrid(PlayerGrid, player));
  EXPECT_TRUE(SameGrid(ComputerGrid, computer));
  EXPECT_EQ(Headless.randomsDrawn, 0);
}

// From (5, 5) four presses of Up reach row 1 and the fifth must change nothing; Down needs five to
// reach row 10 and gets six. The capitals go up 1, left 2, down 3 and right 1, which gives column
// 5 - 2 + 1 = 4 and row 5 - 1 + 3 = 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorKeys,
    ::testing::Values(
        KeyCase{"UpStopsAtRow1", Repeat(KeyStrUp, 5), 5, 1},
        KeyCase{"LeftStopsAtColumn1", Repeat(KeyStrLeft, 5), 1, 5},
        KeyCase{"DownStopsAtRow10", Repeat(KeyStrDown, 6), 5, 10},
        KeyCase{"RightStopsAtColumn10", Repeat(KeyStrRight, 6), 10, 5},
        KeyCase{"CapitalLettersActAsArrows",
                {"H", "K", "K", "P", "P", "P", "M"},
                4,
                7},
        KeyCase{"OtherKeysDoNothing",
                {"", "h", "k", "m", "p", "o", "x", KeyStrEnter,
                 std::string("\0G", 2)},
                5,
                5}),
    ByName());

TEST_F(Game, SpaceOnAShotCellGivesTheComputerNoTurn) {
  Arrange(EdgeFleet, EdgeFleet);
  // Marks the cell under the cursor as already shot, so that Space meets a resolved cell.
  ComputerGrid(5, 5) = Hit;
  const Grid<std::int16_t> player = PlayerGrid, computer = ComputerGrid;
  Passes({KeyStrSpace});
  std::vector<ConsoleEvent> expected = ResolvedFlash;
  expected.insert(expected.end(), {WaitEvent(5), WaitEvent(5)});
  EXPECT_EQ(Headless.events, expected);
  EXPECT_TRUE(SameGrid(PlayerGrid, player));
  EXPECT_TRUE(SameGrid(ComputerGrid, computer));
  EXPECT_EQ(Headless.randomsDrawn, 0);
  EXPECT_EQ(CursorCol, 5);
  EXPECT_EQ(CursorRow, 5);
}

TEST_F(Game, SpaceThatHitsLetsThePlayerFireAgain) {
  Arrange(EdgeFleet, EdgeFleet);
  const Grid<std::int16_t> player = PlayerGrid;
  Passes({KeyStrSpace});
  std::vector<ConsoleEvent> expected = HitFlash();
  expected.insert(expected.end(), {WaitEvent(5), WaitEvent(5)});
  EXPECT_EQ(Headless.events, expected);
  EXPECT_EQ(ComputerGrid(5, 5), Hit);
  EXPECT_TRUE(SameGrid(PlayerGrid, player));
  // No draw and an unchanged player's grid together show that the computer did not fire.
  EXPECT_EQ(Headless.randomsDrawn, 0);
  EXPECT_EQ(GlyphAt(Screen, 9, 27), 'X');
  EXPECT_EQ(ScreenText(3, 26, 3), "  1");
}

TEST_F(Game, SpaceThatMissesGivesTheComputerItsTurn) {
  Arrange(EdgeFleet, EdgeFleet);
  // The computer hits the single ship at (5, 5), then misses beside it.
  Headless.randoms = {Pick(1, 4), Pick(1, 2)};
  Passes({KeyStrRight, KeyStrDown});
  // Drops the waits of the two moves to (6, 6), so that the log holds the firing pass alone.
  Headless.events.clear();
  Passes({KeyStrSpace});

  EXPECT_EQ(ComputerGrid(6, 6), Miss);
  EXPECT_EQ(Headless.randomsDrawn, 2);
  Grid<std::int16_t> expectedPlayer = GridOf<std::int16_t>(EdgeFleet, Empty);
  // A hit blocks its four diagonal neighbours at once, while the cells straight beside it stay
  // open, since the ship could go on there.
  Put(expectedPlayer, {{5, 5, Hit},
                       {5, 6, Miss},
                       {4, 4, Blocked},
                       {6, 4, Blocked},
                       {4, 6, Blocked},
                       {6, 6, Blocked}});
  EXPECT_TRUE(SameGrid(PlayerGrid, expectedPlayer)) << Picture(PlayerGrid);
  // The whole exchange happens within one pass: the player's miss, the computer's hit, its second
  // shot that misses, then the two closing waits.
  std::vector<ConsoleEvent> expected = MissFlash;
  const std::vector<ConsoleEvent> hit = HitFlash();
  expected.insert(expected.end(), hit.begin(), hit.end());
  expected.insert(expected.end(), MissFlash.begin(), MissFlash.end());
  expected.insert(expected.end(), {WaitEvent(5), WaitEvent(5)});
  EXPECT_EQ(Headless.events, expected);
  EXPECT_EQ(GlyphAt(Screen, 9, 13), 'X');
  EXPECT_EQ(GlyphAt(Screen, 9, 14), 0xFA);
  EXPECT_EQ(GlyphAt(Screen, 10, 28), 0xFA);
  EXPECT_EQ(ScreenText(3, 12, 3), "  1");
  EXPECT_EQ(GameState, 0);
}

TEST_F(Game, PlayersLastHitWinsAtOnce) {
  Arrange(EdgeFleet, {{5, 5, 1, true}});
  std::vector<ScreenModel> atWaits;
  Headless.onWait = [&] { atWaits.push_back(Screen); };
  Passes({KeyStrSpace});
  EXPECT_EQ(GameState, 1);
  EXPECT_EQ(Headless.randomsDrawn, 0);
  ExpectBanner(Win);
  // The pass waits as long as a blink, with no cursor drawn.
  std::vector<ConsoleEvent> expected = HitFlash();
  expected.insert(expected.end(), {WaitEvent(5), WaitEvent(5)});
  EXPECT_EQ(Headless.events, expected);
  // In a running game the cursor would cover this cell at this wait; here the X stays visible.
  EXPECT_EQ(GlyphAt(atWaits[atWaits.size() - 2], 9, 27), 'X');
}

TEST_F(Game, LossStandsWhenThePlayerSinksTheRest) {
  Arrange({{5, 5, 1, true}}, {{1, 1, 1, true}});
  // The player fires at the empty cell (6, 6). The computer's answer, steered by this one number,
  // hits the player's only ship.
  Headless.randoms = {Pick(1, 4)};
  Passes({KeyStrRight, KeyStrDown, KeyStrSpace});
  // The computer's hit ends the game; it still fires once more.
  EXPECT_EQ(GameState, -1);
  EXPECT_EQ(PlayerGrid(5, 5), Hit);
  EXPECT_EQ(Headless.randomsDrawn, 2);
  ExpectBanner(Loss);
  EXPECT_EQ(GlyphAt(Screen, 5, 23), 0xDB) << "the computer's ship is shown";

  // From (6, 6) five steps each way reach (1, 1) and the sixth is stopped by the border. The
  // cursor therefore still moves after the game is decided.
  Passes({KeyStrUp, KeyStrUp, KeyStrUp, KeyStrUp, KeyStrUp, KeyStrUp,
          KeyStrLeft, KeyStrLeft, KeyStrLeft, KeyStrLeft, KeyStrLeft,
          KeyStrLeft});
  EXPECT_EQ(CursorCol, 1);
  EXPECT_EQ(CursorRow, 1);
  Headless.events.clear();
  Passes({KeyStrSpace});
  EXPECT_EQ(ComputerGrid(1, 1), Hit);
  // The computer's fleet is now sunk as well, yet the result already reached must not turn into a
  // win.
  EXPECT_EQ(GameState, -1);
  EXPECT_EQ(Headless.randomsDrawn, 2);
  std::vector<ConsoleEvent> expected = HitFlash();
  expected.insert(expected.end(), {WaitEvent(5), WaitEvent(5)});
  EXPECT_EQ(Headless.events, expected);
  ExpectBanner(Loss);
}

TEST_F(Game, EndStartsANewGameFromAnyState) {
  for (const std::string& key : {KeyStrEnd, std::string("O")}) {
    SCOPED_TRACE(key);
    Arrange(EdgeFleet, EdgeFleet);
    // A hit and two moves take the tally, the grid and the cursor away from their starting values,
    // so the check of the fresh board tests a real reset.
    Passes({KeyStrSpace, KeyStrLeft, KeyStrUp});
    // One pass uses both keys: the first leaves the battle for a new game, the second has the
    // placement set a random fleet.
    Headless.keys = {key, KeyStrEnd};
    BattlePass();
    ExpectFreshBoard();

    // After a win, with the placement legend shown while the fleet is placed.
    Arrange(EdgeFleet, {{5, 5, 1, true}});
    Passes({KeyStrSpace, KeyStrDown});
    ASSERT_EQ(GameState, 1);
    std::vector<ScreenModel> atWaits;
    Headless.onWait = [&] { atWaits.push_back(Screen); };
    // The empty string stands for a poll without a key. It makes the placement wait once before
    // End finishes it, and that wait is where its legend is captured.
    Headless.keys = {key, "", KeyStrEnd};
    BattlePass();
    ASSERT_GE(atWaits.size(), 1u);
    const ScreenModel& placing = atWaits[0];
    EXPECT_EQ(TextOf(placing, 18, 7, 28), FrameTop);
    EXPECT_EQ(TextOf(placing, 19, 7, 28), Framed("[ARROWS] - Move cursor    "));
    EXPECT_EQ(TextOf(placing, 20, 7, 28), Framed(" [ENTER] - Rotate ship    "));
    EXPECT_EQ(TextOf(placing, 21, 7, 28), Framed(" [SPACE] - Set ship       "));
    EXPECT_EQ(TextOf(placing, 22, 7, 28), Framed("   [END] - Random set ship"));
    EXPECT_EQ(TextOf(placing, 23, 7, 28), FrameBottom);
    ExpectFreshBoard();
    // The callback refers to atWaits, which ends with this round of the loop, so it must be
    // removed before the next round waits.
    Headless.onWait = nullptr;
  }
}

TEST_F(Game, EndAfterALossClearsTheBoard) {
  Arrange({{5, 5, 1, true}}, {{1, 1, 1, true}});
  Headless.randoms = {Pick(1, 4)};
  Passes({KeyStrRight, KeyStrDown, KeyStrSpace});
  ASSERT_EQ(GameState, -1);
  // The loss has uncovered the computer's ships and put up the banner; the new game must hide the
  // ships and bring back the legend.
  Headless.keys = {KeyStrEnd, KeyStrEnd};
  BattlePass();
  ExpectFreshBoard();
}

TEST_F(Game, EscEndsTheProgramAfterThePassIsDrawn) {
  Arrange(EdgeFleet, EdgeFleet);
  Headless.keys = {KeyStrEsc};
  try {
    BattlePass();
    ADD_FAILURE() << "Esc did not end the program";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  // Both waits are logged before the exception, so the pass runs to its end before the program
  // stops.
  EXPECT_EQ(Headless.events,
            (std::vector<ConsoleEvent>{WaitEvent(5), WaitEvent(5)}));

  Arrange(EdgeFleet, {{5, 5, 1, true}});
  Passes({KeyStrSpace});
  // Overwrites the text inside the banner, so that the check below passes just when the last pass
  // draws it again.
  PutAt(20, 8, std::string(26, '?'));
  Headless.keys = {KeyStrEsc};
  EXPECT_THROW(BattlePass(), ProgramEnded);
  ExpectBanner(Win);
}

}  // namespace
