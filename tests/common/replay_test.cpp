// A kept game played again through the consoles' turn, on a fake console
// that notes the screen model at every wait and poll: two games of one run
// are played and kept (the first left by End after its first shots, the
// second to its end), then each is replayed from its record alone. The
// replay shows the same screens after the same waits, whatever else is typed,
// and tells what the game told, each recorded input named before it; End
// shows its end at once; a record the game does not follow is stopped
// and told.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "battle/levels.h"
#include "frontends/common/console_turn.h"
#include "frontends/common/front_end.h"
#include "frontends/common/replay.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "game/played_game.h"
#include "screen/console.h"
#include "screen/input_log.h"
#include "screen/input_queue.h"
#include "screen/screen_map.h"

namespace {

// The screen model as shown, and the pause units its game had waited by then.
struct Shown {
  std::string cells;
  std::uint32_t units;
  bool operator==(const Shown&) const = default;
};

struct FakeConsole {
  InputQueue queue;
  std::vector<Shown> shown;
  std::vector<std::string> told;
  std::function<void()> onEvents;
};

FakeConsole Fake;

struct EndedByGame {};

std::string ScreenNow() {
  std::string cells(1, static_cast<char>(Screen.background));
  for (const auto& row : Screen.cells)
    for (const ScreenCell& cell : row) {
      cells += static_cast<char>(cell.glyph);
      cells += static_cast<char>(cell.foreground);
    }
  return cells;
}

void Show() { Fake.shown.push_back({ScreenNow(), UnitsSinceLogStart()}); }

void Tell(const std::vector<std::string>& sentences, std::size_t) {
  Fake.told.insert(Fake.told.end(), sentences.begin(), sentences.end());
}

// One input of a script: a key, or a pointer event where action is not None.
struct Typed {
  Key key;
  PointerEvent pointer{PointerAction::None, 0, 0};
};

void Type(const Typed& typed) {
  if (typed.pointer.action != PointerAction::None)
    QueuePointer(Fake.queue, typed.pointer);
  else
    QueueKey(Fake.queue, typed.key, 0, Arrival::Press);
}

constexpr Key End{static_cast<std::uint8_t>(KeyEnd), true};
constexpr Key Esc{static_cast<std::uint8_t>(KeyEsc), false};
constexpr Key Space{' ', false};
constexpr Key Up{static_cast<std::uint8_t>(KeyUp), true};
constexpr Key Down{static_cast<std::uint8_t>(KeyDown), true};
constexpr Key Left{static_cast<std::uint8_t>(KeyLeft), true};
constexpr Key Right{static_cast<std::uint8_t>(KeyRight), true};

// A kept game of the played run, and where its screens lie among the run's.
struct Kept {
  GameRecord record;
  std::size_t firstShown, endShown;
  std::size_t endTold;
};

struct PlayedRun {
  std::vector<Shown> shown;
  std::vector<std::string> told;
  std::vector<Kept> games;
};

std::vector<Kept>* KeptGames = nullptr;
std::uint64_t DrawsAtStart = 0;

void BeginKept() {
  DrawsAtStart = RandomDraws();
  KeptGames->push_back({{}, Fake.shown.size(), 0, 0});
}

void Keep(const PlayedGame& game) {
  Kept& kept = KeptGames->back();
  kept.endShown = Fake.shown.size();
  kept.endTold = Fake.told.size();
  kept.record = {"2027-01-04T18:00:00.000Z", "terminal", LevelOf(game.level).name,
                 game.result > 0, game.left, game.playerShots, game.playerHits,
                 game.computerShots, game.computerHits, 0, "", RandomSeed(), DrawsAtStart,
                 game.inputs};
}

void Reset() {
  Fake.onEvents = nullptr;
  EraseRecords();
  EraseReplayRecords();
  SetTextScreen();
}

// Screens the played run went on showing after its second game ended, before
// Esc ended it.
constexpr std::size_t ShownAfterTheEnd = 20;

// The run: the first game left by End after two shots, then a second game
// with a random fleet, a pointer's move and shots across the computer's grid
// row by row until either fleet is sunk, each input a few turns after the
// one before; then Esc once its end has been shown for a while.
PlayedRun PlayRun() {
  Reset();
  PlayedRun run;
  KeptGames = &run.games;
  StartPlayedGame = BeginKept;
  KeepPlayedGame = Keep;
  std::deque<Typed> script = {{End}, {Space}, {Down}, {Space}, {End}, {End},
                              {{}, {PointerAction::Move, GridTop + 2, ComputerGridLeft + 7}},
                              {Up}, {Up}, {Up}, {Up}, {Left}, {Left}, {Left}, {Left}};
  for (int row = 1; row <= 10; ++row) {
    for (int col = 1; col <= 10; ++col) {
      script.push_back({Space});
      if (col < 10) script.push_back({row % 2 == 1 ? Right : Left});
    }
    script.push_back({Down});
  }
  int turns = 0;
  std::size_t endedAt = 0;
  Fake.onEvents = [&] {
    ++turns;
    if (run.games.size() == 2 && run.games[1].endShown != 0) {
      if (endedAt == 0) endedAt = Fake.shown.size();
      if (Fake.shown.size() == endedAt + ShownAfterTheEnd) Type({Esc});
      return;
    }
    if (turns % 3 == 0 && Fake.queue.count == 0 && !script.empty()) {
      Type(script.front());
      script.pop_front();
    }
  };
  EXPECT_THROW(RunGame(), EndedByGame);
  Fake.onEvents = nullptr;
  run.shown = Fake.shown;
  run.told = Fake.told;
  KeptGames = nullptr;
  return run;
}

std::vector<std::string> Told;

void TellOf(const std::string& message) { Told.push_back(message); }

// Replays `record` until the game has shown `stopAfter` screens, when Esc is
// typed; `typing` gives what else is typed at each turn.
std::vector<Shown> Replay(const GameRecord& record, std::size_t stopAfter,
                          const std::function<void(int)>& typing = nullptr) {
  Reset();
  Told.clear();
  StartReplay(record, "game 2", TellOf);
  int turns = 0;
  Fake.onEvents = [&] {
    if (typing) typing(++turns);
    if (Fake.shown.size() == stopAfter) Type({Esc});
  };
  EXPECT_THROW(RunGame(), EndedByGame);
  Fake.onEvents = nullptr;
  return Fake.shown;
}

std::vector<Shown> Slice(const std::vector<Shown>& shown, std::size_t from, std::size_t to) {
  return {shown.begin() + static_cast<std::ptrdiff_t>(from),
          shown.begin() + static_cast<std::ptrdiff_t>(to)};
}

class Replaying : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Run = PlayRun(); }
  void SetUp() override {
    ASSERT_EQ(Run.games.size(), 2u);
    ASSERT_TRUE(Run.games[0].record.left);
    ASSERT_FALSE(Run.games[1].record.left);
    ASSERT_GT(Run.games[1].record.drawsBefore, 0u) << "the second game's place in its run";
  }
  void TearDown() override { Reset(); }
  static PlayedRun Run;
};

PlayedRun Replaying::Run;

// Other keys typed while it plays: every key the game takes, and the
// pointer's moves and presses.
void TypeOtherKeys(int turn) {
  const Typed others[] = {{Space}, {Up}, {Right}, {{'\r', false}}, {{'r', false}},
                          {{}, {PointerAction::Left, GridTop + 3, ComputerGridLeft + 3}},
                          {{}, {PointerAction::Move, GridTop + 5, PlayerGridLeft + 5}}};
  Type(others[turn % 7]);
}

TEST_F(Replaying, AGameToItsEndShowsTheSameScreensAtTheSameWaitsWhateverElseIsTyped) {
  const Kept& game = Run.games[1];
  const std::size_t length = game.endShown - game.firstShown + ShownAfterTheEnd;
  const std::vector<Shown> played = Slice(Run.shown, game.firstShown, game.firstShown + length);
  for (const bool typing : {false, true}) {
    SCOPED_TRACE(typing ? "other keys typed" : "nothing typed");
    const std::vector<Shown> replayed =
        Replay(game.record, length, typing ? TypeOtherKeys : std::function<void(int)>());
    EXPECT_TRUE(Told.empty()) << Told.front();
    ASSERT_GE(replayed.size(), length);
    EXPECT_TRUE(Slice(replayed, 0, length) == played);
  }
}

TEST_F(Replaying, AGameLeftByEndHoldsItsLastScreenUntilEsc) {
  const Kept& game = Run.games[0];
  const std::size_t length = game.endShown - game.firstShown;
  const std::vector<Shown> replayed = Replay(game.record, length + 10, TypeOtherKeys);
  EXPECT_TRUE(Told.empty()) << Told.front();
  ASSERT_GE(replayed.size(), length + 10);
  EXPECT_TRUE(Slice(replayed, 0, length) == Slice(Run.shown, game.firstShown, game.endShown));
  for (std::size_t i = length; i < replayed.size(); ++i)
    EXPECT_EQ(replayed[i].cells, Run.shown[game.endShown - 1].cells) << "screen " << i;
}

// Each recorded input named as it is taken, before the sentences of what it
// did, which are the game's as it was played.
TEST_F(Replaying, TellsEachInputAsItIsTakenAndTheGameAsItWasTold) {
  const Kept& game = Run.games[0];
  Replay(game.record, game.endShown - game.firstShown + 5);
  const std::vector<std::string> told = Fake.told;
  std::vector<std::string> named, others;
  for (const std::string& sentence : told)
    (sentence.starts_with("Replay: ") ? named : others).push_back(sentence);
  EXPECT_EQ(named, (std::vector<std::string>{"Replay: End.", "Replay: Space.", "Replay: Down.",
                                             "Replay: Space.", "Replay: End."}));
  const std::vector<std::string> played(Run.told.begin(),
                                        Run.told.begin() + static_cast<std::ptrdiff_t>(game.endTold));
  ASSERT_GE(others.size(), played.size());
  EXPECT_EQ(std::vector<std::string>(others.begin(),
                                     others.begin() + static_cast<std::ptrdiff_t>(played.size())),
            played);

  const Kept& second = Run.games[1];
  Replay(second.record, second.endShown - second.firstShown);
  named.clear();
  for (const std::string& sentence : Fake.told)
    if (sentence.starts_with("Replay: ")) named.push_back(sentence);
  ASSERT_GE(named.size(), 2u);
  EXPECT_EQ(named[0], "Replay: End.");
  EXPECT_EQ(named[1], "Replay: pointer moved to row 6, column 29.");
  EXPECT_EQ(named.size(), second.record.inputs.size());
}

TEST_F(Replaying, EndShowsTheEndAtOnce) {
  const Kept& game = Run.games[1];
  constexpr int EndAt = 30;
  std::size_t shownAtEnd = 0;
  const std::vector<Shown> replayed = Replay(game.record, 0, [&](int turn) {
    if (turn == EndAt) {
      shownAtEnd = Fake.shown.size();
      Type({End});
    }
    if (shownAtEnd != 0 && Fake.shown.size() == shownAtEnd + 10) Type({Esc});
  });
  EXPECT_TRUE(Told.empty()) << Told.front();
  ASSERT_GE(replayed.size(), shownAtEnd + 10);
  EXPECT_TRUE(Slice(replayed, 0, shownAtEnd) ==
              Slice(Run.shown, game.firstShown, game.firstShown + shownAtEnd));
  // End typed in a wait is taken at the next poll, the waits before it shown.
  std::size_t next = shownAtEnd;
  while (replayed[next] == Run.shown[game.firstShown + next] &&
         !(replayed[next] == Run.shown[game.endShown]))
    ++next;
  EXPECT_LT(next, shownAtEnd + 10);
  EXPECT_TRUE(Slice(replayed, next, replayed.size()) ==
              Slice(Run.shown, game.endShown, game.endShown + replayed.size() - next));
}

TEST_F(Replaying, ARecordTheGameDoesNotFollowIsStoppedAndTold) {
  struct Case {
    const char* name;
    std::function<void(GameRecord&)> change;
    const char* told;
  };
  const std::vector<Case> cases = {
      {"a shot more", [](GameRecord& r) { ++r.playerShots; }, "it ended otherwise"},
      {"a hit fewer for the computer", [](GameRecord& r) { --r.computerHits; },
       "it ended otherwise"},
      {"won for lost", [](GameRecord& r) { r.won = !r.won; }, "it ended otherwise"},
      {"another seed", [](GameRecord& r) { ++r.seed; }, ""},
      {"an input after another wait", [](GameRecord& r) { ++r.inputs[8].units; },
       "its input 9 came after another wait"},
      {"two inputs at one poll", [](GameRecord& r) { r.inputs[8].poll = r.inputs[7].poll; },
       "its input 9 is at a poll gone by"},
      {"its last input gone", [](GameRecord& r) { r.inputs.pop_back(); },
       "it went on after its last input"},
  };
  const Kept& game = Run.games[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRecord record = game.record;
    c.change(record);
    const std::vector<Shown> replayed = Replay(record, game.endShown - game.firstShown + 1000);
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_TRUE(Told[0].starts_with("game 2 cannot be replayed exactly: ")) << Told[0];
    EXPECT_NE(Told[0].find(c.told), std::string::npos) << Told[0];
    EXPECT_LE(replayed.size(), game.endShown - game.firstShown + 1) << "it went on past its end";
  }
}

}  // namespace

// The fake console of the program: it shows and narrates, and makes no sound.
const ConsolePrimitives Primitives = {Show, Tell, nullptr, &Fake.queue};

void TakeEventsUntil(Clock::time_point) {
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
