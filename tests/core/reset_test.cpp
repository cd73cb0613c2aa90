// EraseRecords puts every program-wide record back as the program started
// with it: a game played, or cut off anywhere, and then erased leaves nothing
// of itself behind for the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <cstring>
#include <type_traits>
#include <ostream>
#include <string>
#include <vector>

#include "game/battle_loop.h"
#include "game/new_game.h"
#include "game/records.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "test_support.h"

namespace {

// A record's value, kept whole even when the record is an array.
template <typename T>
struct Kept {
  T value;
};

// Every program-wide record of the game, as it stands: the one list.
struct Records {
#define KEEP(record, start) Kept<std::remove_cvref_t<decltype(::record)>> record##_;
  TORVENHALD_RECORDS(KEEP)
#undef KEEP
};

Records Take() {
  Records r;
#define TAKE(record, start) Restore(r.record##_.value, ::record);
  TORVENHALD_RECORDS(TAKE)
#undef TAKE
  return r;
}

// The records as the program starts: taken while this program's globals are
// set up, before any test has played.
const Records AtStart = Take();

// By their own comparison where they have one; an array, or a record
// without one, byte for byte.
template <typename T>
bool Same(const T& a, const T& b) {
  if constexpr (!std::is_array_v<T> && std::equality_comparable<T>)
    return a == b;
  else
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The names of the records that differ.
std::vector<std::string> Differences(const Records& a, const Records& b) {
  std::vector<std::string> names;
#define COMPARE(record, start) \
  if (!Same(a.record##_.value, b.record##_.value)) names.push_back(#record);
  TORVENHALD_RECORDS(COMPARE)
#undef COMPARE
  return names;
}

// The list holds every record the game names and the test knew of before
// the list: one left out of it would be neither reset nor checked.
TEST(RecordList, NamesEveryRecord) {
  std::vector<std::string> listed;
#define NAME(record, start) listed.push_back(#record);
  TORVENHALD_RECORDS(NAME)
#undef NAME
  for (const char* record :
       {"PlayerGrid", "ComputerGrid", "WorkGrid", "ShipTally", "LargestAfloat", "GameState",
        "ComputerFleetHidden", "CursorCol", "CursorRow", "ComputerLevel", "NextComputerLevel",
        "CurrentOpponent", "Target", "HardAim", "CalmMode", "CalmFrames", "Screen", "Pointer",
        "EscActs", "UnitsWaited", "InputLog", "StartPlayedGame", "KeepPlayedGame"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), record), 1) << record;
}

struct ResetCase {
  std::string name;
  bool calm;
  std::vector<ScriptEntry> keys;
  std::int16_t level = LevelNormal;  // for this game and the next
  const Opponent* opponent = &ComputerOpponent;
};

// The computer's procedures, its fleet taken for hidden: another opponent,
// which the reset must not leave current.
const Opponent HiddenComputer = [] {
  Opponent hidden = ComputerOpponent;
  hidden.fleetHidden = true;
  return hidden;
}();

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class Reset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(Reset, LeavesEveryRecordAsTheProgramStarts) {
  ResetAll(7);
  CalmMode = GetParam().calm;
  NextComputerLevel = GetParam().level;
  CurrentOpponent = GetParam().opponent;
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
        ResetCase{"AfterAWholeHardBattle", false, WholeGameKeys(), LevelHard},
        // Against another opponent, whose fleet is hidden.
        ResetCase{"AfterAnotherOpponent", false, WholeGameKeys(), LevelNormal, &HiddenComputer}),
    ByName());

}  // namespace
