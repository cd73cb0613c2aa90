// What the battle loop hands the keeper of games: each game once, as it
// ends (a fleet sunk, or End or Esc after the first shot), with its shots
// and the inputs it took; and a game played the same with a keeper or
// without.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "game/played_game.h"
#include "screen/drawing.h"
#include "screen/screen_map.h"
#include "test_support.h"

namespace {

std::vector<PlayedGame> Kept;
int Started = 0;

class Played : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    Kept.clear();
    Started = 0;
    StartPlayedGame = [] { ++Started; };
    KeepPlayedGame = [](const PlayedGame& game) { Kept.push_back(game); };
  }

  // A random fleet for the player, then the computer's fleet replaced by one
  // ship of one cell at column 1, row 1, which the player's shot there sinks.
  static void StartWithOneShip() {
    Headless.keys = {KeyStrEnd};
    StartGame();
    ComputerGrid = GridOf<std::int16_t>({{1, 1, 1, false}}, Empty);
    DrawGrids();
  }

  static void Passes(const std::vector<ScriptEntry>& keys) {
    for (const ScriptEntry& key : keys) {
      Headless.keys.push_back(key);
      BattlePass();
    }
  }
};

TEST_F(Played, AWinIsKeptOnceWithItsShotsAndEveryInputInOrder) {
  StartWithOneShip();
  EXPECT_EQ(Started, 1);
  Passes({KeyStrUp, KeyStrUp, KeyStrUp, KeyStrUp, KeyStrLeft, KeyStrLeft, KeyStrLeft,
          KeyStrLeft, KeyStrSpace});
  ASSERT_EQ(Kept.size(), 1u);
  const PlayedGame& game = Kept[0];
  EXPECT_EQ(game.result, 1);
  EXPECT_FALSE(game.left);
  EXPECT_EQ(game.level, LevelNormal);
  EXPECT_EQ(game.playerShots, 1);
  EXPECT_EQ(game.playerHits, 1);
  EXPECT_EQ(game.computerShots, 0);
  EXPECT_EQ(game.computerHits, 0);
  const std::vector<std::int16_t> keys = {KeyEnd, KeyUp,   KeyUp,   KeyUp,   KeyUp,
                                          KeyLeft, KeyLeft, KeyLeft, KeyLeft, KeySpace};
  ASSERT_EQ(game.inputs.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(game.inputs[i].key, keys[i]) << i;
    EXPECT_EQ(game.inputs[i].pointer.action, PointerAction::None) << i;
    if (i > 0) {
      EXPECT_EQ(game.inputs[i].poll, game.inputs[i - 1].poll + 1) << i;
      // Each pass blinks the cursor: two pauses of a blink between polls.
      EXPECT_EQ(game.inputs[i].units, game.inputs[i - 1].units + (i == 1 ? 0 : 2 * BlinkUnits))
          << i;
    }
  }
  EXPECT_EQ(game.inputs[0].poll, 0u);
  // The winning shot's flash is waited before the game ends.
  EXPECT_GT(game.units, game.inputs.back().units);

  // Shots after the end and End keep nothing more; End begins a game.
  Headless.keys = {KeyStrRight, KeyStrSpace, KeyStrEnd, KeyStrEnd};
  EXPECT_THROW(for (;;) BattlePass(), KeysUsedUp);
  EXPECT_EQ(Kept.size(), 1u);
  EXPECT_EQ(Started, 2);
}

TEST_F(Played, EndOrEscAfterTheFirstShotIsALossAndBeforeItNothing) {
  const ScriptEntry miss = PointerEvent{PointerAction::Left, 5 + GridTop, 3 + ComputerGridLeft};
  struct Case {
    const char* name;
    std::vector<ScriptEntry> keys;  // after the placement's End
    std::size_t inputsKept;         // 0: no game kept
  };
  const std::vector<Case> cases = {
      {"End before a shot", {KeyStrRight, KeyStrEnd, KeyStrEnd}, 0},
      {"End after a shot", {KeyStrRight, KeyStrSpace, KeyStrEnd, KeyStrEnd}, 4},
      {"Esc before a shot", {KeyStrDown, KeyStrEsc}, 0},
      {"Esc after a shot", {KeyStrSpace, KeyStrEsc}, 3},
      {"Esc after the pointer's shot", {miss, KeyStrDown, KeyStrEsc}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    StartWithOneShip();
    Headless.keys.assign(c.keys.begin(), c.keys.end());
    try {
      for (;;) BattlePass();
    } catch (const KeysUsedUp&) {
    } catch (const ProgramEnded&) {
    }
    if (c.inputsKept == 0) {
      EXPECT_TRUE(Kept.empty());
      continue;
    }
    ASSERT_EQ(Kept.size(), 1u);
    const PlayedGame& game = Kept[0];
    EXPECT_EQ(game.result, -1);
    EXPECT_TRUE(game.left);
    EXPECT_EQ(game.playerShots, 1);
    EXPECT_EQ(game.playerHits, 0);
    ASSERT_EQ(game.inputs.size(), c.inputsKept);
    for (std::size_t i = 1; i < c.inputsKept; ++i) {
      const ScriptEntry& given = c.keys[i - 1];
      EXPECT_EQ(game.inputs[i].pointer, given.pointer) << i;
      EXPECT_EQ(game.inputs[i].key,
                given.pointer.action == PointerAction::None ? KeyCodeOf(given.key) : KeyNone)
          << i;
    }
  }
}

TEST_F(Played, ALossIsKeptOnceThoughThePlayerSinksTheRevealedShipAfterIt) {
  StartWithOneShip();
  // Every miss gives the computer a turn: within 99 of them it sinks the
  // player's fleet.
  for (std::int16_t cell = 1; cell < 100 && GameState == 0; ++cell) {
    CursorCol = static_cast<std::int16_t>(cell % 10 + 1);
    CursorRow = static_cast<std::int16_t>(cell / 10 + 1);
    Passes({KeyStrSpace});
  }
  ASSERT_EQ(GameState, -1);
  ASSERT_EQ(Kept.size(), 1u);
  EXPECT_EQ(Kept[0].result, -1);
  EXPECT_FALSE(Kept[0].left);
  EXPECT_EQ(Kept[0].computerHits, FleetCells);
  EXPECT_EQ(Kept[0].playerHits, 0);
  CursorCol = 1;
  CursorRow = 1;
  Passes({KeyStrSpace});
  EXPECT_EQ(ComputerGrid(1, 1), Hit);
  EXPECT_THROW(Passes({KeyStrEsc}), ProgramEnded);
  EXPECT_EQ(Kept.size(), 1u);
}

// The keeper only listens: the same keys give the same screens, waits and
// random draws with it and without it.
TEST_F(Played, AGameIsTheSameWithAKeeperOrWithout) {
  const auto play = [](bool keeping) {
    ResetAll();
    Headless.logEvents = true;
    if (keeping) KeepPlayedGame = [](const PlayedGame& game) { Kept.push_back(game); };
    Headless.keys = {KeyStrEnd};
    StartGame();
    for (int pass = 0; pass < 150; ++pass)
      Passes({pass % 3 == 2 ? KeyStrSpace : pass % 9 < 4 ? KeyStrRight : KeyStrDown});
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += ScreenRowText(row);
    return std::make_tuple(screen, Headless.events, Headless.randomsDrawn, InputLog.size());
  };
  const auto without = play(false);
  const auto with = play(true);
  EXPECT_EQ(std::get<0>(with), std::get<0>(without));
  EXPECT_EQ(std::get<1>(with), std::get<1>(without));
  EXPECT_EQ(std::get<2>(with), std::get<2>(without));
  EXPECT_EQ(std::get<3>(without), 0u);
  EXPECT_GT(std::get<3>(with), 0u);
}

}  // namespace
