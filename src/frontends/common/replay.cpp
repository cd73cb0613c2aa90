#include "frontends/common/replay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/levels.h"
#include "fleet/grids.h"
#include "frontends/common/front_end.h"
#include "game/new_game.h"
#include "game/played_game.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_log.h"

namespace {

struct ReplayState {
  bool on = false;
  bool skipping = false;
  // A game that was not its run's first began by End in the battle of the
  // one before, which waits one blink more before its first shot: a game of
  // the replay's own, neither shown nor kept, is left by End to begin it the
  // same way.
  bool leadIn = false, leadInBegun = false;
  bool begun = false;     // the recorded game's placement has begun
  bool ended = false;     // the game has been handed on, as the record says
  std::size_t next = 0;   // the recorded input the game takes next
  std::uint32_t polls = 0;  // the game's polls since its placement began
  std::int16_t level = LevelNormal;
  GameRecord record;
  std::string name;
  std::string given;  // the name of the input just given
  void (*tell)(const std::string&) = nullptr;
};

ReplayState Replay;

[[noreturn]] void WentAnotherWay(const std::string& how) {
  Replay.tell(Replay.name + " cannot be replayed exactly: " + how +
              ", so it was stopped rather than show another game");
  EndProgram();
}

std::string InputName(const TakenInput& input) {
  static const char* const Pointers[] = {"", "pointer moved to", "left click at",
                                         "middle click at", "right click at", "wheel at",
                                         "tap at"};
  if (input.pointer.action != PointerAction::None)
    return std::string(Pointers[static_cast<int>(input.pointer.action)]) + " row " +
           std::to_string(input.pointer.row) + ", column " + std::to_string(input.pointer.col);
  switch (input.key) {
    case KeyUp: return "Up";
    case KeyDown: return "Down";
    case KeyLeft: return "Left";
    case KeyRight: return "Right";
    case KeySpace: return "Space";
    case KeyEnter: return "Enter";
    case KeyEnd: return "End";
    case KeyEsc: return "Esc";
    default: return std::string(1, static_cast<char>(input.key));
  }
}

bool SameInput(const TakenInput& a, const TakenInput& b) {
  return a.poll == b.poll && a.units == b.units && a.key == b.key && a.pointer == b.pointer;
}

void BeginRecordedGame() {
  if (Replay.leadIn && !Replay.leadInBegun) {
    Replay.leadInBegun = true;
    return;
  }
  // A game more would be another game than the record's.
  if (Replay.begun) WentAnotherWay("a new game began before it ended");
  Replay.leadIn = false;
  Replay.begun = true;
  Replay.polls = 0;
  Replay.next = 0;
  NextComputerLevel = Replay.level;
  SeedRandomAt(Replay.record.seed, Replay.record.drawsBefore);
}

void EndRecordedGame(const PlayedGame& game) {
  const GameRecord& r = Replay.record;
  if ((game.result > 0) != r.won || game.left != r.left || game.playerShots != r.playerShots ||
      game.playerHits != r.playerHits || game.computerShots != r.computerShots ||
      game.computerHits != r.computerHits)
    WentAnotherWay("it ended otherwise than when it was played");
  if (game.inputs.size() != r.inputs.size() ||
      !std::equal(game.inputs.begin(), game.inputs.end(), r.inputs.begin(), SameInput))
    WentAnotherWay("it took its inputs otherwise than when it was played");
  Replay.ended = true;
  Replay.skipping = false;
  if (!game.left) return;
  // Left by End or Esc: what follows in the game (a new game, or the end of
  // the program) is not the record's, so its last screen stays until the
  // player ends the replay.
  for (;;) {
    PollKey();
    WaitUnits(BlinkUnits);
  }
}

}  // namespace

void StartReplay(const GameRecord& record, const std::string& name,
                 void (*tell)(const std::string& message)) {
  Replay = ReplayState{};
  Replay.on = true;
  Replay.record = record;
  Replay.name = name;
  Replay.tell = tell;
  Replay.leadIn = record.drawsBefore > 0;
  if (const Level* level = LevelNamed(record.opponent)) Replay.level = level->number;
  StartPlayedGame = BeginRecordedGame;
  KeepPlayedGame = EndRecordedGame;
}

bool Replaying() { return Replay.on; }

bool SkippingReplay() { return Replay.skipping || Replay.leadIn; }

std::string ReplayInput(InputQueue& queue) {
  for (;;) {
    const std::string own = TakeInput(queue);
    if (own.empty() && Pointer.action == PointerAction::None) break;
    const std::int16_t code = Pointer.action == PointerAction::None ? KeyCodeOf(own) : KeyNone;
    if (code == KeyEsc || (code == KeyEnd && Replay.ended)) EndProgram();
    if (code == KeyEnd) Replay.skipping = true;
  }
  Pointer = {PointerAction::None, 0, 0};
  // End lays the lead-in's fleet at random, then leaves its battle.
  if (Replay.leadIn) return std::string(1, static_cast<char>(KeyEnd));
  if (Replay.ended) return "";
  const std::vector<TakenInput>& inputs = Replay.record.inputs;
  if (Replay.next == inputs.size()) WentAnotherWay("it went on after its last input");
  const std::uint32_t poll = Replay.polls++;
  const TakenInput& input = inputs[Replay.next];
  if (input.poll > poll) return "";
  if (input.poll < poll)
    WentAnotherWay("its input " + std::to_string(Replay.next + 1) + " is at a poll gone by");
  if (input.units != UnitsSinceLogStart())
    WentAnotherWay("its input " + std::to_string(Replay.next + 1) + " came after another wait");
  ++Replay.next;
  Replay.given = "Replay: " + InputName(input) + ".";
  if (input.pointer.action != PointerAction::None) {
    Pointer = input.pointer;
    return "";
  }
  return std::string(1, static_cast<char>(input.key));
}

std::string TakeReplayedInputName() { return std::exchange(Replay.given, std::string()); }

void EraseReplayRecords() { Replay = ReplayState{}; }
