// EraseRecords puts every program-wide record back as the program started
// with it: a game played, or cut off anywhere, and then erased leaves nothing
// of itself behind for the next one.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "battle/hard_aim.h"
#include "battle/opponent.h"
#include "battle/target_board.h"
#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "game/new_game.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// Every program-wide record of the game, as it stands.
struct Records {
  Grid<std::int16_t> playerGrid, computerGrid;
  Grid<float> workGrid;
  std::int16_t shipTally[5];
  std::int16_t largestAfloat, gameState, cursorCol, cursorRow;
  std::int16_t computerLevel, nextComputerLevel;
  bool computerFleetHidden;
  const Opponent* currentOpponent;
  TargetBoard target;
  HardAimRecord hardAim;
  CalmFrame calmFrames[2];
  bool calmMode, escActs;
  ScreenModel screen;
  PointerEvent pointer;
};

Records Take() {
  Records r;
  r.playerGrid = PlayerGrid;
  r.computerGrid = ComputerGrid;
  r.workGrid = WorkGrid;
  std::memcpy(r.shipTally, ShipTally, sizeof ShipTally);
  r.largestAfloat = LargestAfloat;
  r.gameState = GameState;
  r.cursorCol = CursorCol;
  r.cursorRow = CursorRow;
  r.computerLevel = ComputerLevel;
  r.nextComputerLevel = NextComputerLevel;
  r.computerFleetHidden = ComputerFleetHidden;
  r.currentOpponent = CurrentOpponent;
  r.target = Target;
  r.hardAim = HardAim;
  std::memcpy(r.calmFrames, CalmFrames, sizeof CalmFrames);
  r.calmMode = CalmMode;
  r.escActs = EscActs;
  r.screen = Screen;
  r.pointer = Pointer;
  return r;
}

// The records as the program starts: taken while this program's globals are
// set up, before any test has played.
const Records AtStart = Take();

template <typename T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The names of the records that differ.
std::vector<std::string> Differences(const Records& a, const Records& b) {
  std::vector<std::string> names;
  const auto check = [&](bool same, const char* name) {
    if (!same) names.push_back(name);
  };
  check(a.playerGrid == b.playerGrid, "PlayerGrid");
  check(a.computerGrid == b.computerGrid, "ComputerGrid");
  check(SameBytes(a.workGrid, b.workGrid), "WorkGrid");
  check(SameBytes(a.shipTally, b.shipTally), "ShipTally");
  check(a.largestAfloat == b.largestAfloat, "LargestAfloat");
  check(a.gameState == b.gameState, "GameState");
  check(a.cursorCol == b.cursorCol, "CursorCol");
  check(a.cursorRow == b.cursorRow, "CursorRow");
  check(a.computerLevel == b.computerLevel, "ComputerLevel");
  check(a.nextComputerLevel == b.nextComputerLevel, "NextComputerLevel");
  check(a.computerFleetHidden == b.computerFleetHidden, "ComputerFleetHidden");
  check(a.currentOpponent == b.currentOpponent, "CurrentOpponent");
  check(a.target == b.target, "Target");
  check(a.hardAim == b.hardAim, "HardAim");
  check(SameBytes(a.calmFrames, b.calmFrames), "CalmFrames");
  check(a.calmMode == b.calmMode, "CalmMode");
  check(a.escActs == b.escActs, "EscActs");
  check(SameBytes(a.screen, b.screen), "Screen");
  check(a.pointer == b.pointer, "Pointer");
  return names;
}

struct ResetCase {
  std::string name;
  bool calm;
  std::vector<ScriptEntry> keys;
  std::int16_t level = LevelNormal;  // for this game and the next
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class Reset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(Reset, LeavesEveryRecordAsTheProgramStarts) {
  ResetAll(7);
  CalmMode = GetParam().calm;
  NextComputerLevel = GetParam().level;
  Headless.keys.assign(GetParam().keys.begin(), GetParam().keys.end());
  try {
    RunGame();
  } catch (const KeysUsedUp&) {
  }
  // A change of calm mode asked for and not yet taken goes with the rest.
  AskCalmMode(!CalmMode);
  EXPECT_FALSE(Differences(Take(), AtStart).empty()) << "the game changed no record";

  EraseRecords();
  EXPECT_EQ(Differences(Take(), AtStart), std::vector<std::string>{});
  TakeCalmModeAsked();
  EXPECT_FALSE(CalmMode) << "a change asked before the reset was made after it";
}

INSTANTIATE_TEST_SUITE_P(
    Games, Reset,
    ::testing::Values(
        // Cut off inside the placement, where Esc does not act, two ships
        // set and the pointer's last entry taken.
        ResetCase{"InThePlacement", false,
                  {KeyStrSpace, KeyStrRight, KeyStrRight, KeyStrSpace,
                   PointerEvent{PointerAction::Move, 10, 12}}},
        // A whole battle in calm mode, played to its end and on past it.
        ResetCase{"AfterAWholeCalmBattle", true, WholeGameKeys()},
        // The same against the hard computer, whose fleets in mind go too.
        ResetCase{"AfterAWholeHardBattle", false, WholeGameKeys(), LevelHard}),
    ByName());

}  // namespace
