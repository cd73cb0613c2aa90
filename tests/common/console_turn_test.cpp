// The turn of the consoles on a real clock, on the primitives of a fake
// console that logs each call: what a poll and a wait call, in which order,
// with what end of the time; calm mode taken at a poll only; and, in a game
// played through it, the input each poll takes noted to the narration and
// to the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "frontends/common/console_turn.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "listeners/sound.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_queue.h"

namespace {

struct FakeConsole {
  std::vector<std::string> calls;
  InputQueue queue;
  std::vector<std::string> told;
  std::vector<Cue> heard;
  Clock::time_point toldAt, shownAt, until;
  // What arrives while the turn takes events.
  std::function<void()> onEvents;
};

FakeConsole Fake;

struct EndedByGame {};

void Tell(const std::vector<std::string>& sentences, std::size_t) {
  Fake.calls.push_back("tell");
  Fake.told.insert(Fake.told.end(), sentences.begin(), sentences.end());
  Fake.toldAt = Clock::now();
}

void Show() {
  Fake.calls.push_back(CalmMode ? "show calm" : "show");
  Fake.shownAt = Clock::now();
}

void Sound(Cue cue) {
  Fake.calls.push_back(std::string("cue ") + CueName(cue));
  if (cue != Cue::None) Fake.heard.push_back(cue);
}

constexpr ConsolePrimitives Narrating = {Show, Tell, nullptr, &Fake.queue};
constexpr ConsolePrimitives Sounding = {Show, nullptr, Sound, &Fake.queue};

void Reset() {
  Fake.onEvents = nullptr;
  EraseRecords();
  SetTextScreen();
}

class Turn : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
};

// One call of the turn, and what it should call.
struct Step {
  const char* name;
  const ConsolePrimitives& console;
  std::int16_t units;  // 0: a poll
  int askCalm;         // -1: nothing asked before it
  std::vector<std::string> calls;
};

TEST_F(Turn, CallsThePrimitivesInOrderAtEveryPollAndWait) {
  const std::vector<Step> steps = {
      {"poll", Primitives, 0, -1, {"tell", "show", "cue None", "events"}},
      {"poll, calm asked", Primitives, 0, 1, {"tell", "show calm", "cue None", "events"}},
      {"wait, calm asked off", Primitives, 3, 0, {"tell", "show calm", "cue None", "events"}},
      {"poll after it", Primitives, 0, -1, {"tell", "show", "cue None", "events"}},
      {"wait of one", Primitives, 1, -1, {"tell", "show", "cue None", "events"}},
      {"poll, no sound", Narrating, 0, -1, {"tell", "show", "events"}},
      {"wait, no sound", Narrating, 5, -1, {"tell", "show", "events"}},
      {"poll, no narration", Sounding, 0, -1, {"show", "cue None", "events"}},
      {"wait, no narration", Sounding, 2, -1, {"show", "cue None", "events"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Fake.calls.clear();
    if (step.askCalm >= 0) AskCalmMode(step.askCalm != 0);
    const Clock::time_point before = Clock::now();
    if (step.units == 0)
      EXPECT_EQ(PollTurn(step.console), "");
    else
      WaitTurn(step.console, step.units);
    EXPECT_EQ(Fake.calls, step.calls);
    // The end of the time is fixed once the game is told and before the
    // screen is shown: the showing is part of the wait.
    const auto length = step.units * PauseUnit;
    const Clock::time_point fixedAfter = step.console.tellSentences ? Fake.toldAt : before;
    EXPECT_GE(Fake.until, fixedAfter + length);
    EXPECT_LE(Fake.until, Fake.shownAt + length);
  }
}

TEST_F(Turn, APollGivesWhatTheEventsQueuedAndAWaitTakesNothing) {
  Fake.onEvents = [] { QueueKey(Fake.queue, {'x', false}, 0, Arrival::Press); };
  WaitUnits(1);
  EXPECT_EQ(Fake.queue.count, 1) << "a wait leaves the input in the queue";
  EXPECT_EQ(PollKey(), "x");
  EXPECT_EQ(PollKey(), "x") << "what came while the poll took events is taken by it";
  Fake.onEvents = [] { QueuePointer(Fake.queue, {PointerAction::Left, 3, 4}); };
  Fake.queue = {};
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(Pointer, (PointerEvent{PointerAction::Left, 3, 4}));
  Fake.onEvents = nullptr;
}

// A game through the turn: End takes a random fleet, Space fires, Esc ends
// it, each key arriving once the one before is taken. The narration tells
// the fleet as taken, and the sound hears it, only if each was told that End
// was the key taken; the shot is heard only if its wait's units reach the
// sound. Every turn calls the four primitives in order.
TEST_F(Turn, AGameIsToldAndHeardFromTheInputEachPollTook) {
  std::deque<Key> keys = {{static_cast<std::uint8_t>(KeyEnd), true}, {' ', false},
                          {static_cast<std::uint8_t>(KeyEsc), false}};
  Fake.onEvents = [&keys] {
    if (Fake.queue.count == 0 && !keys.empty()) {
      QueueKey(Fake.queue, keys.front(), 0, Arrival::Press);
      keys.pop_front();
    }
  };
  EXPECT_THROW(RunGame(), EndedByGame);
  Fake.onEvents = nullptr;
  EXPECT_TRUE(keys.empty());

  ASSERT_EQ(Fake.calls.size() % 4, 0u);
  for (std::size_t i = 0; i < Fake.calls.size(); i += 4) {
    SCOPED_TRACE(i / 4);
    EXPECT_EQ(Fake.calls[i], "tell");
    EXPECT_EQ(Fake.calls[i + 1], "show");
    EXPECT_TRUE(Fake.calls[i + 2].starts_with("cue "));
    EXPECT_EQ(Fake.calls[i + 3], "events");
  }

  const auto said = [](const std::string& sentence) {
    return std::find(Fake.told.begin(), Fake.told.end(), sentence) != Fake.told.end();
  };
  EXPECT_TRUE(said("Random fleet taken."));
  EXPECT_TRUE(said("You fire at E 5: miss.") || said("You fire at E 5: hit."));
  ASSERT_GE(Fake.heard.size(), 2u);
  EXPECT_EQ(Fake.heard[0], Cue::RandomFleet);
  EXPECT_TRUE(Fake.heard[1] == Cue::PlayerMiss || Fake.heard[1] == Cue::PlayerHit)
      << CueName(Fake.heard[1]);
}

}  // namespace

// The fake console of the program: it narrates and sounds.
const ConsolePrimitives Primitives = {Show, Tell, Sound, &Fake.queue};

void TakeEventsUntil(Clock::time_point until) {
  Fake.calls.push_back("events");
  Fake.until = until;
  if (Fake.onEvents) Fake.onEvents();
}

void SetTextScreen() {
  const std::function<void()> onEvents = Fake.onEvents;
  Fake = {};
  Fake.onEvents = onEvents;
  ResetScreenModel();
  StartTurns();
}

void EndProgram() { throw EndedByGame{}; }
