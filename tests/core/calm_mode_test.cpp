// Calm mode: the same game with the same pauses, each shot shown on the frame
// of the grid that was shot at instead of by flashes of the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "battle/shots.h"
#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

bool OnFrame(int row, int col, int left) {
  const int bottom = GridTop + 11, right = left + 11;
  const bool inside =
      row >= GridTop && row <= bottom && col >= left && col <= right;
  return inside &&
         (row == GridTop || row == bottom || col == left || col == right);
}

// "" when `now` shows what `before` showed, on the same background, but for
// the frame of the grid right of column `left`, which is all in `colour`.
std::string FrameOnlyFault(const ScreenModel& before, const ScreenModel& now,
                           int left, int colour) {
  if (now.background != before.background)
    return "background " + std::to_string(now.background);
  for (int row = 1; row <= ScreenRows; ++row)
    for (int col = 1; col <= ScreenCols; ++col) {
      const int expected =
          OnFrame(row, col, left) ? colour : ColourAt(before, row, col);
      if (GlyphAt(now, row, col) != GlyphAt(before, row, col) ||
          ColourAt(now, row, col) != expected)
        return "row " + std::to_string(row) + ", column " +
               std::to_string(col) + ": glyph " +
               std::to_string(GlyphAt(now, row, col)) + ", colour " +
               std::to_string(ColourAt(now, row, col));
    }
  return "";
}

std::vector<ConsoleEvent> WaitsOf(const std::vector<ConsoleEvent>& events) {
  std::vector<ConsoleEvent> waits;
  std::copy_if(
      events.begin(), events.end(), std::back_inserter(waits),
      [](const ConsoleEvent& e) { return e.kind == ConsoleEvent::Wait; });
  return waits;
}

class Calm : public Fresh {
 protected:
  // Nothing asked is left for the next test's first poll.
  void TearDown() override {
    AskCalmMode(false);
    TakeCalmModeAsked();
    CalmMode = false;
  }
};

struct CalmShotCase {
  const char* name;
  bool computerShoots;       // FireAtPlayer; else PlayerFire
  std::int16_t code;         // the cell shot at
  std::int16_t frameBefore;  // what the last shot at that grid left
  std::int16_t frame;        // the frame's colour during the shot and after it
};

class CalmShots : public Calm,
                  public ::testing::WithParamInterface<CalmShotCase> {
 protected:
  // The board's two frames, the shot grid's in frameBefore, and the cell
  // (3, 7) to shoot at, in the given mode.
  static void Arrange(bool calm) {
    const CalmShotCase& c = GetParam();
    ResetAll();
    LargestAfloat = 4;
    SetForeground(White);
    SetBackground(Blue);
    DrawGridFrame(PlayerGridLeft, White);
    DrawGridFrame(ComputerGridLeft, White);
    DrawGridFrame(Left(), c.frameBefore);
    (c.computerShoots ? PlayerGrid : ComputerGrid)(7, 3) = c.code;
    (c.computerShoots ? ComputerGrid : PlayerGrid)(7, 3) = Ship;
    Headless.events.clear();
    CalmMode = calm;
  }
  static std::int16_t Shoot() {
    return GetParam().computerShoots ? FireAtPlayer(3, 7) : PlayerFire(3, 7);
  }
  static std::int16_t Left() {
    return GetParam().computerShoots ? PlayerGridLeft : ComputerGridLeft;
  }
};

TEST_P(CalmShots, ColourTheFrameInThePauses) {
  const CalmShotCase& c = GetParam();
  Arrange(false);
  const std::int16_t flashingResult = Shoot();
  const std::vector<ConsoleEvent> flashing = Headless.events;
  const Grid<std::int16_t> flashingPlayer = PlayerGrid,
                           flashingComputer = ComputerGrid;

  Arrange(true);
  const ScreenModel before = Screen;
  std::vector<std::string> faults;
  Headless.onWait = [&] {
    faults.push_back(FrameOnlyFault(before, Screen, Left(), c.frame));
  };
  EXPECT_EQ(Shoot(), flashingResult);

  EXPECT_EQ(Headless.events, WaitsOf(flashing)) << "no background at all";
  EXPECT_EQ(faults, std::vector<std::string>(WaitsOf(flashing).size(), ""))
      << "at each wait";
  EXPECT_EQ(FrameOnlyFault(before, Screen, Left(), c.frame), "")
      << "after the shot";
  EXPECT_TRUE(SameGrid(PlayerGrid, flashingPlayer)) << Picture(PlayerGrid);
  EXPECT_TRUE(SameGrid(ComputerGrid, flashingComputer));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalmShots,
    ::testing::Values(CalmShotCase{.name = "PlayerMisses",
                                   .computerShoots = false,
                                   .code = Empty,
                                   .frameBefore = White,
                                   .frame = LightBlue},
                      CalmShotCase{.name = "PlayerHits",
                                   .computerShoots = false,
                                   .code = Ship,
                                   .frameBefore = White,
                                   .frame = Yellow},
                      CalmShotCase{.name = "PlayerAtAMissAfterAMiss",
                                   .computerShoots = false,
                                   .code = Miss,
                                   .frameBefore = LightBlue,
                                   .frame = White},
                      CalmShotCase{.name = "PlayerAtAHitAfterAHit",
                                   .computerShoots = false,
                                   .code = Hit,
                                   .frameBefore = Yellow,
                                   .frame = White},
                      CalmShotCase{.name = "PlayerAtAHitAfterAShotCell",
                                   .computerShoots = false,
                                   .code = Hit,
                                   .frameBefore = White,
                                   .frame = White},
                      CalmShotCase{.name = "PlayerMissesAfterAMiss",
                                   .computerShoots = false,
                                   .code = Empty,
                                   .frameBefore = LightBlue,
                                   .frame = LightBlue},
                      CalmShotCase{.name = "PlayerHitsAfterAMiss",
                                   .computerShoots = false,
                                   .code = Ship,
                                   .frameBefore = LightBlue,
                                   .frame = Yellow},
                      CalmShotCase{.name = "ComputerMisses",
                                   .computerShoots = true,
                                   .code = Empty,
                                   .frameBefore = White,
                                   .frame = LightBlue},
                      CalmShotCase{.name = "ComputerMissesAfterAHit",
                                   .computerShoots = true,
                                   .code = Empty,
                                   .frameBefore = Yellow,
                                   .frame = LightBlue},
                      CalmShotCase{.name = "ComputerHitsAfterAMiss",
                                   .computerShoots = true,
                                   .code = Ship,
                                   .frameBefore = LightBlue,
                                   .frame = Yellow},
                      CalmShotCase{.name = "ComputerHitsAgainInARun",
                                   .computerShoots = true,
                                   .code = Ship,
                                   .frameBefore = Yellow,
                                   .frame = Yellow},
                      CalmShotCase{.name = "ComputerAtABlockedAfterAMiss",
                                   .computerShoots = true,
                                   .code = Blocked,
                                   .frameBefore = LightBlue,
                                   .frame = White},
                      CalmShotCase{.name = "ComputerAtAHitAfterAHit",
                                   .computerShoots = true,
                                   .code = Hit,
                                   .frameBefore = Yellow,
                                   .frame = White}),
    ByName());

// The terminal's pace: a unit of Pause lasts 25 ms.
constexpr long UnitsPerSecond = 40;
constexpr int Games = 30;
constexpr int KeysPerGame = 600;

// What a player sees of one game: the colours of every cell, each time the
// screen is shown (at every wait and every poll), against the time in units.
struct Watched {
  std::vector<ConsoleEvent> waits;
  long randomsDrawn = 0;
  Grid<std::int16_t> player{}, computer{};
  // The most colour changes of any one cell within any second.
  int mostChangesInASecond = 0;
  // The most hits in one turn of the computer.
  int longestRun = 0;
  // Passes played once a game was over.
  int passesOver = 0;
};

int HitsOnPlayer() {
  int hits = 0;
  for (const auto& row : PlayerGrid.cells)
    hits += static_cast<int>(std::count(std::begin(row), std::end(row), Hit));
  return hits;
}

// A game with a random fleet, played with `keys` from the battle's start
// until it is decided, and on for `passesOver` passes once it is. End (a key
// of the script) starts a new game whose placement takes a random fleet.
Watched Play(std::uint64_t seed, bool calm,
             const std::vector<ScriptEntry>& keys, int passesOver = 0) {
  ResetAll(seed);
  CalmMode = calm;
  Headless.keys = {KeyStrEnd};
  StartGame();
  Headless.events.clear();

  Watched watched;
  constexpr int Cells = ScreenRows * ScreenCols;
  std::vector<int> shown(Cells, -1);
  std::vector<std::vector<long>> changes(Cells);
  const auto look = [&](long now) {
    for (int i = 0; i < Cells; ++i) {
      const int colour =
          Screen.cells[i / ScreenCols][i % ScreenCols].foreground |
          Screen.background << 4;
      if (colour == shown[i]) continue;
      if (shown[i] >= 0) changes[i].push_back(now);
      shown[i] = colour;
    }
  };
  look(0);
  // A wait shows the screen from its start on.
  Headless.onWait = [&] {
    look(Headless.unitsWaited - Headless.events.back().value);
  };
  Headless.onPoll = [&] { look(Headless.unitsWaited); };
  for (const ScriptEntry& key : keys) {
    if (GameState != 0 && watched.passesOver++ == passesOver) break;
    const int hitsBefore = HitsOnPlayer();
    Headless.keys.push_back(key);
    if (key.key == KeyStrEnd) Headless.keys.push_back(KeyStrEnd);
    BattlePass();
    watched.longestRun =
        std::max(watched.longestRun, HitsOnPlayer() - hitsBefore);
  }
  Headless.onWait = nullptr;
  Headless.onPoll = nullptr;

  for (const std::vector<long>& times : changes)
    for (std::size_t first = 0, last = 0; last < times.size(); ++last) {
      while (times[last] - times[first] >= UnitsPerSecond) ++first;
      watched.mostChangesInASecond = std::max(
          watched.mostChangesInASecond, static_cast<int>(last - first + 1));
    }
  watched.waits = WaitsOf(Headless.events);
  watched.randomsDrawn = Headless.randomsDrawn;
  watched.player = PlayerGrid;
  watched.computer = ComputerGrid;
  return watched;
}

// Keys at random, with no idle pass between them: the fastest a player goes.
// Space often, so that the same cell is shot at again as well.
std::vector<ScriptEntry> RandomKeys(std::uint64_t seed) {
  std::mt19937 generator(static_cast<std::mt19937::result_type>(seed));
  const std::string choices[] = {KeyStrSpace, KeyStrSpace, KeyStrSpace,
                                 KeyStrUp,    KeyStrDown,  KeyStrLeft,
                                 KeyStrRight, KeyStrRight};
  std::uniform_int_distribution<int> pick(0, std::size(choices) - 1);
  std::vector<ScriptEntry> keys;
  for (int i = 0; i < KeysPerGame; ++i)
    keys.emplace_back(choices[pick(generator)]);
  return keys;
}

// A left press on the computer's grid cell (x, y): the cursor goes there and
// fires.
ScriptEntry Press(int x, int y) {
  return PointerEvent{PointerAction::Left, static_cast<std::int16_t>(y + GridTop),
                      static_cast<std::int16_t>(x + ComputerGridLeft)};
}

// The pointer at random, a press every pass: mostly at a new cell and then at
// it again, the quickest way to change a frame, with arrows, Space and now
// and then End among them.
std::vector<ScriptEntry> RandomPresses(std::uint64_t seed, int count) {
  std::mt19937 generator(static_cast<std::mt19937::result_type>(seed));
  std::uniform_int_distribution<int> cell(1, 10), kind(0, 399);
  std::vector<ScriptEntry> entries;
  int x = 1, y = 1;
  while (static_cast<int>(entries.size()) < count) {
    const int k = kind(generator);
    if (k == 0) {
      entries.emplace_back(KeyStrEnd);
    } else if (k < 40) {
      entries.emplace_back(k % 3 == 0 ? KeyStrRight : k % 3 == 1 ? KeyStrDown : KeyStrSpace);
    } else {
      x = cell(generator);
      y = cell(generator);
      entries.push_back(Press(x, y));
      entries.push_back(Press(x, y));
    }
  }
  return entries;
}

TEST_F(Calm, SameGamesWithAtMostThreeChangesOfAnyCellInASecond) {
  int calmMost = 0, flashingMost = 0, longestRun = 0;
  for (int seed = 1; seed <= Games; ++seed) {
    const auto game = static_cast<std::uint64_t>(seed);
    const std::vector<ScriptEntry> keys = RandomKeys(game);
    const Watched flashing = Play(game, false, keys);
    const Watched calm = Play(game, true, keys);
    ASSERT_EQ(calm.waits, flashing.waits) << "seed " << seed;
    ASSERT_EQ(calm.randomsDrawn, flashing.randomsDrawn) << "seed " << seed;
    ASSERT_TRUE(SameGrid(calm.player, flashing.player)) << "seed " << seed;
    ASSERT_TRUE(SameGrid(calm.computer, flashing.computer)) << "seed " << seed;
    ASSERT_LE(calm.mostChangesInASecond, 3) << "seed " << seed;
    calmMost = std::max(calmMost, calm.mostChangesInASecond);
    flashingMost = std::max(flashingMost, flashing.mostChangesInASecond);
    longestRun = std::max(longestRun, calm.longestRun);
  }
  // The games had the computer's runs of hits and flashes that the count sees.
  EXPECT_GE(longestRun, 4);
  EXPECT_GT(flashingMost, 3);
  std::cout << "most colour changes of a cell in a second: calm " << calmMost
            << ", flashing " << flashingMost << "; longest run of hits "
            << longestRun << "\n";
}

// Once the game is over the computer no longer fires: presses at an empty
// cell, at it again, at another and at that one again come a pass of 13
// units apart, and would change the computer's frame four times in 39.
TEST_F(Calm, GameOverPressesKeepThePromise) {
  for (int seed = 1; seed <= Games; ++seed) {
    const auto game = static_cast<std::uint64_t>(seed);
    const std::vector<ScriptEntry> entries = RandomPresses(game, 2 * KeysPerGame);
    const Watched flashing = Play(game, false, entries, 300);
    const Watched calm = Play(game, true, entries, 300);
    ASSERT_GE(calm.passesOver, 100) << "seed " << seed << ": too little of it after a game";
    ASSERT_EQ(calm.waits, flashing.waits) << "seed " << seed;
    ASSERT_EQ(calm.randomsDrawn, flashing.randomsDrawn) << "seed " << seed;
    ASSERT_TRUE(SameGrid(calm.player, flashing.player)) << "seed " << seed;
    ASSERT_TRUE(SameGrid(calm.computer, flashing.computer)) << "seed " << seed;
    ASSERT_LE(calm.mostChangesInASecond, 3) << "seed " << seed;
  }
}

// The issue's own presses after a game: miss, the same cell, miss, the same
// cell. The fourth colour shows late, at the first pause a second after the
// first change, and the frame ends in the colour of the last shot.
TEST_F(Calm, AHeldBackColourShowsAtTheNextPause) {
  ResetAll(1);
  CalmMode = true;
  Headless.keys = {KeyStrEnd};
  StartGame();
  // A won game: every ship cell of the computer's grid hit, one blank left.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (ComputerGrid(r, c) == Ship) ComputerGrid(r, c) = Hit;
  DrawGrids();
  ASSERT_EQ(GameState, 1);
  std::vector<std::pair<int, int>> empty;
  for (int r = 1; r <= 10 && empty.size() < 2; ++r)
    for (int c = 1; c <= 10 && empty.size() < 2; ++c)
      if (ComputerGrid(r, c) == Empty) empty.emplace_back(c, r);
  std::vector<long> changes;
  int shown = ColourAt(Screen, GridTop, ComputerGridLeft);
  const auto look = [&](long now) {
    const int colour = ColourAt(Screen, GridTop, ComputerGridLeft);
    if (colour != shown) changes.push_back(now);
    shown = colour;
  };
  Headless.onWait = [&] { look(Headless.unitsWaited - Headless.events.back().value); };
  const long start = Headless.unitsWaited;
  for (const auto& [x, y] : empty)
    for (int twice = 0; twice < 2; ++twice) {
      Headless.keys.push_back(Press(x, y));
      BattlePass();
    }
  Headless.keys.push_back("");
  BattlePass();
  Headless.onWait = nullptr;
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0], start) << "the first shot's colour at once";
  EXPECT_EQ(changes[2] - changes[1], 13);
  EXPECT_GE(changes[3] - changes[0], CalmSecondUnits);
  EXPECT_LE(changes[3] - changes[0], CalmSecondUnits + BlinkUnits) << "held back no longer than a pause";
  EXPECT_EQ(ColourAt(Screen, GridTop, ComputerGridLeft), White) << "the last shot, at a shot cell";
}

// What the screen shows against what its mode expects: calm mode keeps the
// background blue, the flashes keep both frames white; "" when it agrees.
std::string ModeFault(const char* where) {
  if (CalmMode && Screen.background != Blue)
    return std::string(where) + ": calm, background " + std::to_string(Screen.background);
  if (!CalmMode)
    for (int row = 1; row <= ScreenRows; ++row)
      for (int col = 1; col <= ScreenCols; ++col)
        if ((OnFrame(row, col, PlayerGridLeft) || OnFrame(row, col, ComputerGridLeft)) &&
            ColourAt(Screen, row, col) != White)
          return std::string(where) + ": flashing, frame colour " +
                 std::to_string(ColourAt(Screen, row, col)) + " at row " + std::to_string(row) +
                 ", column " + std::to_string(col);
  return "";
}

// The player changes the mode at every wait of a game played fast, in every
// step of every flash and blink, both ways: each change takes effect at the
// next poll, and at every wait and poll the screen is as its mode expects.
TEST_F(Calm, ChangedAtAnyMomentTakesEffectWhereTheScreenIsReadyForIt) {
  for (int seed = 1; seed <= 5; ++seed) {
    const auto game = static_cast<std::uint64_t>(seed);
    ResetAll(game);
    Headless.keys = {KeyStrEnd};
    StartGame();
    std::vector<std::string> faults;
    int changes = 0, flashesAsked = 0;
    bool before = CalmMode;
    Headless.onWait = [&] {
      if (std::string fault = ModeFault("wait"); !fault.empty()) faults.push_back(fault);
      if (Screen.background != Blue) ++flashesAsked;
      AskCalmMode(!CalmMode);
    };
    Headless.onPoll = [&] {
      if (std::string fault = ModeFault("poll"); !fault.empty()) faults.push_back(fault);
      if (Screen.background != Blue) faults.push_back("poll: background " + std::to_string(Screen.background));
      changes += CalmMode != before;
      before = CalmMode;
    };
    for (const ScriptEntry& key : RandomKeys(game)) {
      if (GameState != 0) break;
      Headless.keys.push_back(key);
      BattlePass();
    }
    Headless.onWait = nullptr;
    Headless.onPoll = nullptr;
    EXPECT_EQ(faults, std::vector<std::string>{}) << "seed " << seed;
    // Both ways many times, and asked in the middle of flashes.
    EXPECT_GT(changes, 20) << "seed " << seed;
    EXPECT_GT(flashesAsked, 5) << "seed " << seed;
  }
}

// A pause longer than a second ages all of a frame's changes at once; the
// colour held back still shows at the pause after it.
TEST_F(Calm, AHeldBackColourOutlastsALongPause) {
  DrawGridFrame(ComputerGridLeft, White);
  CalmMode = true;
  for (const std::int16_t colour : {LightRed, White, LightRed, Yellow})
    DrawGridFrame(ComputerGridLeft, colour);
  ASSERT_EQ(ColourAt(Screen, GridTop, ComputerGridLeft), LightRed) << "the fourth change held back";
  Pause(CalmSecondUnits);
  EXPECT_EQ(ColourAt(Screen, GridTop, ComputerGridLeft), LightRed) << "shown before the pause";
  Pause(1);
  EXPECT_EQ(ColourAt(Screen, GridTop, ComputerGridLeft), Yellow);
}

}  // namespace
