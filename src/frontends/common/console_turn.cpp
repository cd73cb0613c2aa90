#include "frontends/common/console_turn.h"

#include <string>
#include <utility>
#include <vector>

#include "frontends/common/replay.h"
#include "listeners/narration.h"
#include "listeners/sound.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_queue.h"

namespace {

// What the narration and the listener keep from one turn to the next.
struct Turns {
  Narration narration;
  Listener listener;
};

Turns State;

// What polls and waits share: `units` 0 at a poll.
void TakeTurn(const ConsolePrimitives& console, std::int16_t units) {
  if (SkippingReplay()) return;
  if (console.tellSentences != nullptr) {
    std::vector<std::string> sentences = NarrateNow(State.narration);
    // The replayed input before what it did, as a player's own goes unsaid.
    if (std::string given = TakeReplayedInputName(); !given.empty())
      sentences.insert(sentences.begin(), std::move(given));
    console.tellSentences(sentences, State.narration.looked);
  }
  // The wait is n units from its start, the showing included.
  const Clock::time_point until = Clock::now() + units * PauseUnit;
  console.showScreen();
  if (console.startCue != nullptr) console.startCue(HearNow(State.listener, units));
  TakeEventsUntil(until);
}

}  // namespace

void StartTurns() { State = {StartNarration(), StartListening()}; }

ScreenSpot ReaderSpot() { return ActiveSpot(State.narration); }

std::string PollTurn(const ConsolePrimitives& console) {
  TakeCalmModeAsked();
  TakeTurn(console, 0);
  std::string key = Replaying() ? ReplayInput(*console.input) : TakeInput(*console.input);
  const std::int16_t code = KeyCodeOf(key);
  if (console.tellSentences != nullptr) NoteInput(State.narration, code, Pointer);
  if (console.startCue != nullptr) NoteHeardInput(State.listener, code, Pointer);
  return key;
}

void WaitTurn(const ConsolePrimitives& console, std::int16_t units) { TakeTurn(console, units); }

std::string PollKey() { return PollTurn(Primitives); }

void WaitUnits(std::int16_t n) { WaitTurn(Primitives, n); }
