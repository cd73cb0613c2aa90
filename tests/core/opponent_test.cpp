// The battle goes through its opponent: an opponent that answers from a
// fleet of its own and fires from a script plays whole headless games, and
// the grids show exactly what it said and where it fired.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/opponent.h"
#include "battle/shots.h"
#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/screen_map.h"
#include "test_support.h"

namespace {

// One call of the opponent's, in the order the battle made them.
struct Call {
  enum Kind { Lay, First, Answer, Fire } kind;
  int x = 0, y = 0;
  std::int16_t before = 0;  // the cell as it was: ComputerGrid for an answer, PlayerGrid for a shot
  std::int16_t result = 0;  // the shot's outcome
  std::int16_t gameState = 0;
};

// The scripted opponent: its fleet known only to itself, its shots taken in
// turn from `shots` (the last one again once they are used up).
struct Script {
  Grid<std::int16_t> fleet;
  std::vector<std::pair<int, int>> shots;  // (x, y)
  std::size_t next = 0;
  bool playerFirst = true;
  std::vector<Call> calls;
};
Script S;

void Lay() { S.calls.push_back({Call::Lay}); }
void First() { S.calls.push_back({Call::First}); }
void Answer(std::int16_t x, std::int16_t y) {
  S.calls.push_back({Call::Answer, x, y, ComputerGrid(y, x), 0, GameState});
  ComputerGrid(y, x) = S.fleet(y, x) == Ship ? Ship : Empty;
}
std::int16_t Fire() {
  const auto [x, y] = S.shots[std::min(S.next++, S.shots.size() - 1)];
  const std::int16_t before = PlayerGrid(y, x);
  const std::int16_t result =
      FireAtPlayer(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  S.calls.push_back({Call::Fire, x, y, before, result, GameState});
  return result;
}
bool PlayerFirst() { return S.playerFirst; }

const Opponent Scripted = {
    .fleetHidden = true,
    .layFleet = Lay,
    .beforeFirstShot = First,
    .answer = Answer,
    .fire = Fire,
    .playerFiresFirst = PlayerFirst,
};

struct OpponentCase {
  std::string name;
  std::vector<std::pair<int, int>> shots;
  bool playerFirst;
  std::int16_t outcome;  // GameState at the end
};

void PrintTo(const OpponentCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::pair<int, int>> EveryCellRowByRow() {
  std::vector<std::pair<int, int>> cells;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) cells.emplace_back(x, y);
  return cells;
}

class ThroughTheOpponent : public ::testing::TestWithParam<OpponentCase> {};

TEST_P(ThroughTheOpponent, PlaysAWholeGame) {
  ResetAll(11);
  S = {GridOf(EdgeFleet, std::int16_t{Empty}), GetParam().shots, 0, GetParam().playerFirst, {}};
  CurrentOpponent = &Scripted;
  // A level chosen is the computer's business, not this opponent's.
  NextComputerLevel = LevelHard;
  const std::vector<ScriptEntry> keys = WholeGameKeys();
  Headless.keys.assign(keys.begin(), keys.end());
  try {
    RunGame();
  } catch (const KeysUsedUp&) {
  }
  ASSERT_EQ(GameState, GetParam().outcome);
  EXPECT_EQ(ComputerLevel, LevelNormal);

  ASSERT_GE(S.calls.size(), 3u);
  EXPECT_EQ(S.calls[0].kind, Call::Lay);
  EXPECT_EQ(S.calls[1].kind, Call::First);
  EXPECT_EQ(S.calls[2].kind, GetParam().playerFirst ? Call::Answer : Call::Fire);
  Grid<std::int16_t> told{};  // the answers, as the right grid must show them
  for (std::size_t i = 0; i < S.calls.size(); ++i) {
    const Call& call = S.calls[i];
    if (i >= 2) {
      EXPECT_TRUE(call.kind == Call::Answer || call.kind == Call::Fire) << i;
    }
    if (call.kind == Call::Answer) {
      EXPECT_EQ(call.gameState, 0) << "asked after the end, call " << i;
      EXPECT_EQ(call.before, Empty) << "asked again about (" << call.x << ", " << call.y << ")";
      told(call.y, call.x) = S.fleet(call.y, call.x) == Ship ? Hit : Miss;
    }
    if (call.kind == Call::Fire) {
      // Its shot lands on the left grid: a ship's cell hit, an empty one missed.
      const std::int16_t now = PlayerGrid(call.y, call.x);
      if (call.before == Ship) {
        EXPECT_TRUE(call.result == 1 && now == Hit) << i;
      }
      if (call.before == Empty) {
        EXPECT_TRUE(call.result == 0 && now == Miss) << i;
      }
    }
    if (i + 1 == S.calls.size()) break;
    const Call& after = S.calls[i + 1];
    // A hit fires again, the opponent's and the player's; a miss hands the turn over.
    if (call.kind == Call::Fire) {
      EXPECT_EQ(after.kind, call.result == 1 ? Call::Fire : Call::Answer) << i;
    }
    if (call.kind == Call::Answer && after.gameState == 0) {
      EXPECT_EQ(after.kind, S.fleet(call.y, call.x) == Ship ? Call::Answer : Call::Fire) << i;
    }
  }
  // The right grid holds exactly the answers given, and shows them. A cell
  // the player fired at once the game was decided, unanswered, shows a miss.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      const std::int16_t cell = ComputerGrid(r, c);
      if (told(r, c) != Empty)
        EXPECT_EQ(cell, told(r, c)) << "row " << r << " column " << c;
      else
        EXPECT_TRUE(cell == Empty || cell == Miss)
            << "row " << r << " column " << c << " holds " << cell;
      EXPECT_EQ(GlyphAt(Screen, r + GridTop, c + ComputerGridLeft),
                cell == Hit ? 'X' : cell == Miss ? 0xFA : ' ')
          << "row " << r << " column " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, ThroughTheOpponent,
    ::testing::Values(
        // Fires at every cell in turn: it sinks the player's fleet first.
        OpponentCase{"SinksThePlayer", EveryCellRowByRow(), true, -1},
        OpponentCase{"FiresFirstAndSinksThePlayer", EveryCellRowByRow(), false, -1},
        // Fires at one cell, and again at it: the player sinks its fleet by
        // the answers alone.
        OpponentCase{"IsSunkByItsAnswers", {{1, 1}}, true, 1}),
    ByName());

struct HiddenCase {
  std::string name;
  int hits, ships;
  std::int16_t after;
};

class HiddenFleetDecision : public Fresh, public ::testing::WithParamInterface<HiddenCase> {};

// A fleet known only by its answers has no Ship cell on the right grid: the
// game is won by its last hit, not by no Ship cell left.
TEST_P(HiddenFleetDecision, WonByTheFleetsHits) {
  PlayerGrid(10, 10) = Ship;
  ComputerFleetHidden = true;
  for (int i = 0; i < GetParam().hits; ++i) ComputerGrid(i / 10 + 1, i % 10 + 1) = Hit;
  for (int i = 0; i < GetParam().ships; ++i) ComputerGrid(10, i + 1) = Ship;
  DrawGrids();
  EXPECT_EQ(GameState, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenFleetDecision,
                         ::testing::Values(HiddenCase{"Blank", 0, 0, 0},
                                           HiddenCase{"OneHitShort", FleetCells - 1, 0, 0},
                                           HiddenCase{"LastHit", FleetCells, 0, 1},
                                           HiddenCase{"LastHitWithAnswersLeft", FleetCells, 1, 1}),
                         ByName());

}  // namespace
