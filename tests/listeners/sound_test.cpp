// The sound table: moments in, tones out; each shot's cue as long as its
// flash; and whole games on the headless console heard from their waits and
// polls as a front end hears them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/shots.h"
#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "listeners/sound.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

std::vector<Cue> EveryCue() {
  std::vector<Cue> cues;
  for (int i = 0; i < CueCount; ++i) cues.push_back(static_cast<Cue>(i));
  return cues;
}

bool IsShot(Cue cue) { return cue >= Cue::PlayerMiss && cue <= Cue::ComputerHit; }

TEST(SoundTable, EveryCueIsShortAudibleAndOfItsMomentsLength) {
  for (const Cue cue : EveryCue()) {
    SCOPED_TRACE(CueName(cue));
    const auto tones = CueTones(cue);
    if (cue == Cue::None) {
      EXPECT_TRUE(tones.empty());
      continue;
    }
    ASSERT_FALSE(tones.empty());
    EXPECT_GT(tones.front().hertz, 0) << "a cue starts with its sound";
    for (const Tone& tone : tones) {
      EXPECT_GE(tone.units, 1);
      EXPECT_TRUE(tone.hertz == 0 || (tone.hertz >= 80 && tone.hertz <= 2000)) << tone.hertz;
    }
    if (IsShot(cue))
      EXPECT_EQ(CueUnits(cue), ShotUnits(cue));
    else if (cue == Cue::Won || cue == Cue::Lost)
      EXPECT_EQ(CueUnits(cue), 2 * BlinkUnits) << "the first pass of the game over";
    else
      EXPECT_LE(CueUnits(cue), BlinkUnits) << "within one half of a blink";
  }
}

TEST(SoundTable, NoTwoCuesSoundAlike) {
  std::set<std::vector<std::pair<int, int>>> heard;
  std::set<std::string> names;
  for (const Cue cue : EveryCue()) {
    std::vector<std::pair<int, int>> tones;
    for (const Tone& tone : CueTones(cue)) tones.emplace_back(tone.hertz, tone.units);
    EXPECT_TRUE(heard.insert(tones).second) << CueName(cue) << " sounds as another cue";
    EXPECT_TRUE(names.insert(CueName(cue)).second) << CueName(cue);
  }
  // A hit's trill against a miss's fall: not even their first tones agree.
  EXPECT_NE(CueTones(Cue::PlayerHit).front(), CueTones(Cue::PlayerMiss).front());
  EXPECT_NE(CueTones(Cue::ComputerHit).front(), CueTones(Cue::ComputerMiss).front());
  EXPECT_NE(CueTones(Cue::Won).front(), CueTones(Cue::Lost).front());
}

// A cue heard, with the unit of the game's time it began at and the
// background then.
struct Heard {
  Cue cue;
  long at;
  std::uint8_t background;
  bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& heard, std::ostream* os) {
  *os << CueName(heard.cue) << " at " << heard.at << " on " << int{heard.background};
}

// Listens to the headless game at its waits and polls, as a console does,
// and notes each input as PollKey takes it.
struct Ears {
  Listener listener = StartListening();
  std::vector<Heard> heard;

  void Take(Cue cue, long at) {
    if (cue != Cue::None) heard.push_back({cue, at, Screen.background});
  }
  void Attach() {
    Headless.onWait = [this] {
      const std::int16_t units = Headless.events.back().value;
      Take(HearNow(listener, units), Headless.unitsWaited - units);
    };
    Headless.onPoll = [this] {
      Take(HearNow(listener, 0), Headless.unitsWaited);
      if (!Headless.keys.empty())
        NoteHeardInput(listener, KeyCodeOf(Headless.keys.front().key),
                       Headless.keys.front().pointer);
    };
  }
  std::vector<Cue> Cues() const {
    std::vector<Cue> cues;
    for (const Heard& h : heard) cues.push_back(h.cue);
    return cues;
  }
};

// One shot at a cell holding `code`, by the player or (after a miss of the
// player's) by the computer, on a battle's screen. The computer's shot at a
// cell already shot (the one it fires after sinking the fleet) shows
// nothing, and is not heard. In a match the game polls while the other
// player aims: a poll before the other's shot makes it no shot of the
// player's.
struct ShotCase {
  const char* name;
  bool byPlayer;
  std::int16_t code;
  bool calm;
  Cue cue;
  bool pollBefore;
};

class ShotHeard : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotHeard, OnceAtItsFirstStepAndAsLongAsItsFlash) {
  const ShotCase& c = GetParam();
  ResetAll();
  CalmMode = c.calm;
  for (auto& frame : CalmFrames) frame = {};
  DrawGridFrame(PlayerGridLeft, White);
  DrawGridFrame(ComputerGridLeft, White);
  PutAt(20, 8, " [SPACE] - Fire           ");
  Ears ears;
  ears.Attach();
  Headless.onPoll();
  ComputerGrid(1, 1) = Empty;
  ComputerGrid(2, 2) = c.code;
  PlayerGrid(3, 3) = c.code;
  PlayerGrid(4, 4) = Ship;  // the fleet is not sunk by the shot
  long shotStart = 0;
  if (c.byPlayer) {
    PlayerFire(2, 2);
  } else {
    PlayerFire(1, 1);
    ASSERT_EQ(ears.heard.size(), 1u) << "the player's miss first";
    ears.heard.erase(ears.heard.begin());
    if (c.pollBefore) Headless.onPoll();
    shotStart = Headless.unitsWaited;
    FireAtPlayer(3, 3);
  }
  CalmMode = false;
  if (c.cue == Cue::None) {
    EXPECT_TRUE(ears.heard.empty()) << ::testing::PrintToString(ears.heard);
    return;
  }
  ASSERT_EQ(ears.heard.size(), 1u) << ::testing::PrintToString(ears.heard);
  EXPECT_EQ(ears.heard[0].cue, c.cue) << CueName(ears.heard[0].cue);
  EXPECT_EQ(ears.heard[0].at, shotStart) << "the cue begins with the flash";
  EXPECT_EQ(CueUnits(c.cue), Headless.unitsWaited - shotStart) << "and ends with it";
}

const ShotCase ShotCases[] = {
    {"PlayerMiss", true, Empty, false, Cue::PlayerMiss, false},
    {"PlayerHit", true, Ship, false, Cue::PlayerHit, false},
    {"PlayerAgainOnMiss", true, Miss, false, Cue::PlayerAgain, false},
    {"PlayerAgainOnHit", true, Hit, false, Cue::PlayerAgain, false},
    {"ComputerMiss", false, Empty, false, Cue::ComputerMiss, false},
    {"ComputerHit", false, Ship, false, Cue::ComputerHit, false},
    {"ComputerAgainUnheard", false, Miss, false, Cue::None, false},
    {"CalmPlayerMiss", true, Empty, true, Cue::PlayerMiss, false},
    {"CalmPlayerHit", true, Ship, true, Cue::PlayerHit, false},
    {"CalmPlayerAgain", true, Hit, true, Cue::PlayerAgain, false},
    {"CalmComputerMiss", false, Empty, true, Cue::ComputerMiss, false},
    {"CalmComputerHit", false, Ship, true, Cue::ComputerHit, false},
    {"CalmComputerShotAgain", false, Hit, true, Cue::None, false},
    {"AfterPollMiss", false, Empty, false, Cue::ComputerMiss, true},
    {"AfterPollHit", false, Ship, false, Cue::ComputerHit, true},
    {"CalmAfterPollMiss", false, Empty, true, Cue::ComputerMiss, true},
    {"AfterPollAgainUnheard", false, Miss, false, Cue::None, true},
};
INSTANTIATE_TEST_SUITE_P(Table, ShotHeard, ::testing::ValuesIn(ShotCases),
                         [](const auto& shot) { return std::string(shot.param.name); });

// Calm mode's held colour: a frame that has changed three times within a
// second keeps its colour, and the shot is heard by the colour held back.
TEST(ShotHeardCalm, ByTheColourHeldBack) {
  ResetAll();
  const ScreenModel screen = Screen;
  const Grid<std::int16_t> player{};
  const struct {
    std::int16_t held;
    std::int16_t shown;
    Cue cue;
  } cases[] = {{LightBlue, Yellow, Cue::PlayerMiss},
               {Yellow, LightBlue, Cue::PlayerHit},
               {White, LightBlue, Cue::PlayerAgain},
               {0, LightBlue, Cue::PlayerMiss}};
  for (const auto& c : cases) {
    ScreenModel shown = screen;
    for (int i = 0; i < 26; ++i)
      shown.cells[19][7 + i] = {static_cast<std::uint8_t>(" [SPACE] - Fire           "[i]), White};
    shown.cells[GridTop - 1][ComputerGridLeft - 1].foreground = static_cast<std::uint8_t>(c.shown);
    Listener listener = StartListening();
    Hear(listener, {shown, player, false, 0, true, {0, 0}, 0, true});
    EXPECT_EQ(Hear(listener, {shown, player, false, 0, true, {0, c.held}, FlashUnits, true}), c.cue)
        << "held " << c.held << ", shown " << c.shown;
  }
}

struct GameHeard {
  std::vector<Heard> heard;
  std::vector<ConsoleEvent> events;
  long randoms;
  Grid<std::int16_t> player, computer;
};

GameHeard PlayWholeGame(bool calm, bool listening) {
  ResetAll(7);
  CalmMode = calm;
  Ears ears;
  if (listening) ears.Attach();
  ScriptWholeGame();
  StartGame();
  try {
    while (GameState == 0) BattlePass();
    BattlePass();
  } catch (const KeysUsedUp&) {
  }
  CalmMode = false;
  return {ears.heard, Headless.events, Headless.randomsDrawn, PlayerGrid, ComputerGrid};
}

int CountOf(const Grid<std::int16_t>& grid, std::int16_t code) {
  int n = 0;
  for (const auto& row : grid.cells) n += static_cast<int>(std::count(row, row + 10, code));
  return n;
}

TEST(SoundOfAGame, EveryShotOnceWithItsFlashThenTheEnd) {
  const GameHeard game = PlayWholeGame(false, true);
  ASSERT_GE(game.heard.size(), 3u);
  std::vector<int> count(CueCount);
  for (const Heard& h : game.heard) ++count[static_cast<int>(h.cue)];
  EXPECT_EQ(game.heard.front().cue, Cue::RandomFleet);
  EXPECT_EQ(count[static_cast<int>(Cue::Won)] + count[static_cast<int>(Cue::Lost)], 1);
  EXPECT_EQ(count[static_cast<int>(Cue::PlayerMiss)], CountOf(game.computer, Miss));
  EXPECT_EQ(count[static_cast<int>(Cue::PlayerHit)], CountOf(game.computer, Hit));
  EXPECT_EQ(count[static_cast<int>(Cue::ComputerMiss)], CountOf(game.player, Miss));
  EXPECT_EQ(count[static_cast<int>(Cue::ComputerHit)], CountOf(game.player, Hit));
  int shots = 0;
  for (const Heard& h : game.heard) {
    if (!IsShot(h.cue)) continue;
    ++shots;
    const bool hit = h.cue == Cue::PlayerHit || h.cue == Cue::ComputerHit;
    const bool miss = h.cue == Cue::PlayerMiss || h.cue == Cue::ComputerMiss;
    EXPECT_EQ(h.background, hit ? LightRed : miss ? LightBlue : Blue)
        << CueName(h.cue) << " at " << h.at;
  }
  // Nothing else: no cue for the cursor's moves and blinks.
  EXPECT_EQ(static_cast<int>(game.heard.size()), shots + 2);
}

TEST(SoundOfAGame, ChangesNothingInTheGame) {
  const GameHeard heard = PlayWholeGame(false, true);
  const GameHeard unheard = PlayWholeGame(false, false);
  EXPECT_EQ(heard.events, unheard.events);
  EXPECT_EQ(heard.randoms, unheard.randoms);
  EXPECT_EQ(heard.player, unheard.player);
}

TEST(SoundOfAGame, CalmModeSoundsTheSame) {
  const GameHeard flashing = PlayWholeGame(false, true);
  const GameHeard calm = PlayWholeGame(true, true);
  ASSERT_EQ(flashing.heard.size(), calm.heard.size());
  for (std::size_t i = 0; i < calm.heard.size(); ++i) {
    EXPECT_EQ(calm.heard[i].cue, flashing.heard[i].cue) << i;
    EXPECT_EQ(calm.heard[i].at, flashing.heard[i].at) << i;
  }
}

// The placement: the ship's room heard as it changes, a ship set, nothing for
// a Space where it has no room or for moves that change nothing, the random
// fleet; in the battle nothing for the cursor, then a new game.
TEST(SoundOfThePlacement, RoomSetRandomFleetAndNewGame) {
  ResetAll(3);
  Ears ears;
  ears.Attach();
  // The ship of 4 stands upright from (5, 5); one step right, set; the ship
  // of 3 then shows over it, then beside it (no room), then one cell clear
  // (room), then beside it again, where Space sets nothing.
  for (const std::string& key : {KeyStrRight, KeyStrSpace, KeyStrLeft, KeyStrLeft, KeyStrRight,
                                 KeyStrSpace, KeyStrDown, KeyStrEnd, KeyStrUp, KeyStrLeft,
                                 KeyStrEnd})
    Headless.keys.push_back(key);
  StartGame();
  try {
    for (;;) BattlePass();
  } catch (const KeysUsedUp&) {
  }
  EXPECT_EQ(ears.Cues(), (std::vector<Cue>{Cue::ShipSet, Cue::ShipFits, Cue::ShipBlocked,
                                           Cue::RandomFleet, Cue::NewGame}))
      << ::testing::PrintToString(ears.heard);
}

}  // namespace
