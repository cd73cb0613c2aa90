// The queue of typed keys and pointer events shared by the real consoles.
#include "screen/input_queue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/battle_loop.h"
#include "test_support.h"

namespace {

// One step of a case: a key arriving, a pointer event arriving, or the game
// taking the oldest entry.
struct Step {
  // Type uses key, ms and arrival, Point uses pointer, and Take uses none of the other fields.
  enum Kind : std::uint8_t { Type, Point, Take } kind;
  Key key;
  std::int64_t ms;
  Arrival arrival;
  PointerEvent pointer;
};

// A key from a terminal, which does not mark repeats.
Step Typed(Key key, std::int64_t ms) { return {Step::Type, key, ms, Arrival::Unmarked, {}}; }
// Keys from a window system or a browser, which mark them.
Step Pressed(Key key, std::int64_t ms) { return {Step::Type, key, ms, Arrival::Press, {}}; }
// Pressed and Repeated differ in the mark alone. With a mark the queue goes by what the source
// says and not by the time between two arrivals.
Step Repeated(Key key, std::int64_t ms) { return {Step::Type, key, ms, Arrival::Repeat, {}}; }
// The zero time and the Unmarked arrival are fillers, as QueuePointer is given the pointer event
// alone.
Step Pointed(PointerAction action, int row, int col) {
  return {Step::Point, {}, 0, Arrival::Unmarked,
          {action, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)}};
}
const Step Taken = {Step::Take, {}, 0, Arrival::Unmarked, {}};

constexpr Key A = {'a', false};
constexpr Key B = {'b', false};
constexpr Key Esc = {KeyEsc, false};
// The second member marks keys that are reported as two bytes, a NUL and a code; letters and Esc
// are a single byte.
constexpr Key RightKey = {KeyRight, true};
constexpr Key LeftKey = {KeyLeft, true};

// What the game takes, as text: a key as PollKey gives it, a pointer event as
// its action and cell.
std::string Shown(const InputEntry& entry) {
  // An entry holds either a key or a pointer event, and the action None tells that it is a key.
  if (entry.pointer.action == PointerAction::None) return KeyText(entry.key);
  // The action's number is the index here, so this list must stay in the order of PointerAction. A
  // left press on row 9, column 27 becomes "left@9,27".
  const char* names[] = {"none", "move", "left", "middle", "right", "wheel"};
  return std::string(names[static_cast<int>(entry.pointer.action)]) + "@" +
         std::to_string(entry.pointer.row) + "," + std::to_string(entry.pointer.col);
}
// Kept as std::string because the text starts with a NUL, at which a C string would end.
const std::string R = KeyText(RightKey);
const std::string L = KeyText(LeftKey);

struct QueueCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> taken;  // at each Take, then what is left
  bool escActs = true;             // taken in the battle, not the placement
};

class Queue : public ::testing::TestWithParam<QueueCase> {};

// Plays the steps in order on one queue, then drains it, so that taken holds the explicit takes
// followed by whatever was left. Both kinds of take use the case's escActs.
TEST_P(Queue, GivesEntriesInOrder) {
  const QueueCase& c = GetParam();
  InputQueue queue{};
  std::vector<std::string> taken;
  InputEntry entry{};
  for (const Step& step : c.steps) switch (step.kind) {
      case Step::Type:
        QueueKey(queue, step.key, step.ms, step.arrival);
        break;
      case Step::Point:
        QueuePointer(queue, step.pointer);
        break;
      case Step::Take:
        // A Take on an empty queue is a mistake in the case, so it ends the test at once.
        ASSERT_TRUE(TakeEntry(queue, entry, c.escActs)) << "nothing to take";
        taken.push_back(Shown(entry));
        break;
    }
  while (TakeEntry(queue, entry, c.escActs)) taken.push_back(Shown(entry));
  EXPECT_EQ(taken, c.taken);
  // A failed take must mean that no entry is left, not that one is held back.
  EXPECT_EQ(queue.count, 0);
}

// Gives n different letters 100 ms apart, so that none can pass for a repeat of another. Sixteen
// of them, A to P, fill the queue exactly.
std::vector<Step> Distinct(int n) {
  std::vector<Step> steps;
  for (int i = 0; i < n; ++i)
    steps.push_back(Typed({static_cast<std::uint8_t>('A' + i), false}, 100 * i));
  return steps;
}
// The text expected for a run of those letters: Letters(0, 15) is A to O, what remains of sixteen
// when Esc pushes out the newest.
std::vector<std::string> Letters(int first, int n) {
  std::vector<std::string> letters;
  for (int i = first; i < first + n; ++i) letters.emplace_back(1, static_cast<char>('A' + i));
  return letters;
}
// Takes its first list by value and extends that copy, so the caller's list is untouched.
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using enum PointerAction;

// The time between equal keys runs from the last arrival, even a dropped one: Right at 0, 33, 59
// and 92 gives one entry, though 92 is more than 60 after 0, while 0, 60 and 200 give three. Once
// the key is taken, the next arrival counts: of 0, 33, a take, 66 and 99, the first and the 66
// remain. The queue holds 16 entries. A newcomer to a full queue is lost, except Esc, which
// replaces the newest, and a move, which replaces a move at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Queue,
    ::testing::Values(
        QueueCase{.name = "KeysInTheOrderTheyCame",
                  .steps = {Typed(A, 0), Typed(B, 10), Typed(A, 20)},
                  .taken = {"a", "b", "a"}},
        QueueCase{.name = "NulIsNoKey",
                  .steps = {Typed({0, false}, 0), Typed(A, 10)},
                  .taken = {"a"}},
        QueueCase{.name = "SameKeyAfterRepeatMsCounts",
                  .steps = {Typed(RightKey, 0), Typed(RightKey, 60), Typed(RightKey, 200)},
                  .taken = {R, R, R}},
        QueueCase{.name = "SameKeyWithinRepeatMsIsDroppedWhileItWaits",
                  .steps = {Typed(RightKey, 0), Typed(RightKey, 33), Typed(RightKey, 59), Typed(RightKey, 92)},
                  .taken = {R}},
        QueueCase{.name = "MarkedPressesOfOneKeyEachCountHoweverQuick",
                  .steps = {Pressed(RightKey, 0), Pressed(RightKey, 12), Repeated(RightKey, 40)},
                  .taken = {R, R}},
        QueueCase{.name = "ARepeatCountsOnceTheKeyIsTaken",
                  .steps = {Typed(RightKey, 0), Typed(RightKey, 33), Taken, Typed(RightKey, 66),
                            Typed(RightKey, 99)},
                  .taken = {R, R}},
        QueueCase{.name = "ARepeatBehindAnotherKeyWaits",
                  .steps = {Typed(RightKey, 0), Typed(LeftKey, 10), Typed(LeftKey, 40)},
                  .taken = {R, L}},
        QueueCase{.name = "AnotherKeyBetweenMakesNoRepeat",
                  .steps = {Typed(RightKey, 0), Typed(LeftKey, 10), Typed(RightKey, 20)},
                  .taken = {R, L, R}},
        QueueCase{.name = "SameKeysInOneReadAreOneWhileItWaits",
                  .steps = {Typed(RightKey, 5), Typed(RightKey, 5), Typed(RightKey, 5), Taken,
                            Typed(RightKey, 5), Typed(RightKey, 5)},
                  .taken = {R, R}},
        QueueCase{.name = "DifferentKeysInOneReadEachCount",
                  .steps = {Typed(RightKey, 5), Typed(LeftKey, 5), Typed(RightKey, 5),
                            Typed(A, 5), Typed(A, 5)},
                  .taken = {R, L, R, "a"}},
        QueueCase{.name = "MarkedRepeatDroppedWhileItWaits",
                  .steps = {Typed(RightKey, 0), Repeated(RightKey, 500), Repeated(LeftKey, 600)},
                  .taken = {R, L}},
        QueueCase{.name = "MarkedRepeatOfATakenKeyCounts",
                  .steps = {Typed(RightKey, 0), Taken, Repeated(RightKey, 500)},
                  .taken = {R, R}},
        QueueCase{.name = "EscGoesFirst",
                  .steps = {Typed(A, 0), Typed(B, 10), Typed(Esc, 20)},
                  .taken = {"\x1b", "a", "b"}},
        QueueCase{.name = "AFullQueueDropsWhatComesNext",
                  .steps = Then(Distinct(16), {Typed(B, 5000), Pointed(Left, 9, 27),
                                               Pointed(Move, 9, 27)}),
                  .taken = Letters(0, 16)},
        QueueCase{.name = "EscIntoAFullQueueDropsTheNewest",
                  .steps = Then(Distinct(16), {Typed(Esc, 5000)}),
                  .taken = Then({"\x1b"}, Letters(0, 15))},
        QueueCase{.name = "MovesInARowCollapseToTheLast",
                  .steps = {Pointed(Move, 1, 1), Pointed(Move, 2, 2), Pointed(Move, 3, 3)},
                  .taken = {"move@3,3"}},
        QueueCase{.name = "AMoveBeforeAKeyKeepsItsPlace",
                  .steps = {Pointed(Move, 1, 1), Typed(A, 0), Pointed(Move, 2, 2),
                            Pointed(Move, 3, 3)},
                  .taken = {"move@1,1", "a", "move@3,3"}},
        QueueCase{.name = "AMoveTakenIsNotReplaced",
                  .steps = {Pointed(Move, 1, 1), Taken, Pointed(Move, 2, 2)},
                  .taken = {"move@1,1", "move@2,2"}},
        QueueCase{.name = "PressesAndWheelNeverCollapse",
                  .steps = {Pointed(Left, 1, 1), Pointed(Left, 1, 1), Pointed(Wheel, 2, 2),
                            Pointed(Wheel, 2, 2), Pointed(Move, 4, 4), Pointed(Right, 4, 4),
                            Pointed(Middle, 4, 4), Pointed(None, 5, 5)},
                  .taken = {"left@1,1", "left@1,1", "wheel@2,2", "wheel@2,2", "move@4,4",
                            "right@4,4", "middle@4,4"}},
        QueueCase{.name = "KeysAndPointerShareTheOrder",
                  .steps = {Typed(A, 0), Pointed(Left, 9, 27), Typed(B, 10), Typed(Esc, 20)},
                  .taken = {"\x1b", "a", "left@9,27", "b"}},
        QueueCase{.name = "EscTakesItsTurnWhereItDoesNotAct",
                  .steps = {Typed(A, 0), Typed(Esc, 10), Pointed(Left, 9, 27), Typed(B, 20)},
                  .taken = {"a", "\x1b", "left@9,27", "b"},
                  .escActs = false},
        QueueCase{.name = "EscTypedFirstIsTakenFirstWhereItDoesNotAct",
                  .steps = {Typed(Esc, 0), Typed(A, 10)},
                  .taken = {"\x1b", "a"},
                  .escActs = false},
        QueueCase{.name = "EscIntoAFullQueueIsKeptWhereItDoesNotAct",
                  .steps = Then(Distinct(16), {Typed(Esc, 5000)}),
                  .taken = Then(Letters(0, 15), {"\x1b"}),
                  .escActs = false},
        QueueCase{.name = "TheOldestOfTwoEscsFirst",
                  .steps = {Typed(A, 0), Typed(Esc, 10), Typed(B, 20), Typed(Esc, 100)},
                  .taken = {"\x1b", "\x1b", "a", "b"}},
        QueueCase{.name = "AMoveReplacesTheLastEvenWhenFull",
                  .steps = Then(Distinct(15), {Pointed(Move, 1, 1), Pointed(Move, 2, 2)}),
                  .taken = Then(Letters(0, 15), {"move@2,2"})}),
    ByName());

// A key held for a second, repeated 30 times a second after a quarter of a
// second, while the game takes one entry every pass of 250 ms.
TEST(HeldKey, StopsWithinOnePassOfItsRelease) {
  InputQueue queue{};
  InputEntry entry{};
  int moves = 0;
  // The value -1 cannot be a count, so a sample that was not made would fail the check.
  int waitingAtRelease = -1;
  for (std::int64_t ms = 0; ms <= 2000; ++ms) {
    const bool down = ms <= 1000;
    // The first arrival is at 0 and the repeats at 250, 283 and so on to 976, since 1009 is past
    // the release. That makes 24 arrivals for five moves.
    if (ms == 0 || (down && ms >= 250 && (ms - 250) % 33 == 0)) QueueKey(queue, RightKey, ms, Arrival::Unmarked);
    if (ms == 1001) waitingAtRelease = queue.count;
    // Takes fall at 125, 375 and so on, between the passes' full quarters. Those after 1125 find
    // the queue empty and are not counted.
    if (ms % 250 == 125 && TakeEntry(queue, entry, true)) ++moves;
  }
  // The key taken at 875 frees the place for the repeat at 877. Those at 910, 943 and 976 are
  // dropped while it waits, so one entry is left at release and the cursor moves once more at
  // most.
  EXPECT_EQ(waitingAtRelease, 1);
  // Taken at 125, 375, 625, 875 and, the one left at release, 1125.
  EXPECT_EQ(moves, 5);
}

// Three presses of an arrow 80 ms apart, during a flash that takes no keys.
TEST(QuickPresses, AllCountDuringAFlash) {
  InputQueue queue{};
  // The gaps of 80 ms are longer than the 60 that separate a repeat from a new press, so all three
  // wait side by side.
  for (std::int64_t ms : {0, 80, 160}) QueueKey(queue, RightKey, ms, Arrival::Unmarked);
  EXPECT_EQ(queue.count, 3);
}

// The last ship set with Space, then Esc typed before the placement took
// the Space: the placement takes the Space and ends, and the first pass of
// the battle takes the Esc.
TEST(EscAfterTheLastShip, WaitsForTheBattle) {
  InputQueue queue{};
  InputEntry entry{};
  QueueKey(queue, {KeySpace, false}, 0, Arrival::Unmarked);
  // This key arrives before Esc, so the second take below also shows that Esc overtakes it where
  // Esc acts.
  QueueKey(queue, RightKey, 40, Arrival::Unmarked);
  QueueKey(queue, Esc, 80, Arrival::Unmarked);
  // With true here Esc would come out first, and the placement would lose the Space that sets its
  // last ship.
  ASSERT_TRUE(TakeEntry(queue, entry, false));
  EXPECT_EQ(entry.key, (Key{KeySpace, false})) << "the placement's last key";
  ASSERT_TRUE(TakeEntry(queue, entry, true));
  EXPECT_EQ(entry.key, Esc) << "the battle's first key";
}

// PollKey's answer follows what the game says of Esc where it reads keys.
TEST(TakeInput, GivesEscFirstOnlyWhereEscActs) {
  InputQueue queue{};
  // Each round takes both entries it queued, so the second starts with an empty queue and its A at
  // time 0 is no repeat.
  for (const bool acts : {false, true}) {
    QueueKey(queue, A, 0, Arrival::Unmarked);
    QueueKey(queue, Esc, 10, Arrival::Unmarked);
    // TakeInput has no argument for this; it reads the global that the game sets where it polls.
    EscActs = acts;
    EXPECT_EQ(TakeInput(queue), acts ? "\x1b" : "a");
    EXPECT_EQ(TakeInput(queue), acts ? "a" : "\x1b");
  }
  // The global outlives this test, which has no fixture to reset it.
  EscActs = true;
}

// The placement reads its keys where Esc does nothing; the battle after it
// where Esc acts.
class EscWhereKeysAreRead : public Fresh {};
TEST_F(EscWhereKeysAreRead, NotInThePlacementButInTheBattle) {
  std::vector<bool> acts;
  Headless.onPoll = [&] { acts.push_back(EscActs); };
  // Two keys for the placement, Enter and then End, which finishes it, and one for the battle:
  // three polls, three recorded values.
  Headless.keys = {KeyStrEnter, KeyStrEnd, KeyStrRight};
  StartGame();
  BattlePass();
  // The callback refers to the local vector acts and must not outlive it.
  Headless.onPoll = nullptr;
  EXPECT_EQ(acts, (std::vector<bool>{false, false, true}));
}

TEST(KeyText, GivesWhatPollKeyReturns) {
  EXPECT_EQ(KeyText(A), "a");
  // The length is given because the literal begins with a NUL; without it the string would come
  // out empty.
  EXPECT_EQ(KeyText(RightKey), std::string("\0M", 2));
  EXPECT_EQ(KeyText({KeyEnter, false}), "\r");
}

}  // namespace
