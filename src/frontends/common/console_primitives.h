// What a console on a real clock supplies of its own, and nothing more. Its
// PollKey and WaitUnits are frontends/common's (console_turn.cpp), which call
// these in one order at every poll and every wait, and keep the narration and
// the listener for it:
//
//   poll: calm mode asked (TakeCalmModeAsked); the game's doings told; the
//         screen shown; its cue begun (0 units); events taken until now; the
//         input taken from the queue, noted to the narration and the sound.
//   wait: the game's doings told; the wait's end fixed, n units from then;
//         the screen shown; its cue begun (n units); events taken until the
//         end.
//
// So the sentences go with the screen they tell of, and a cue starts once
// the screen it goes with is shown. A console defines `Primitives`,
// TakeEventsUntil, and its own SetTextScreen (which calls StartTurns) and
// EndProgram, and nothing else of the turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/front_end.h"
#include "screen/input_queue.h"

// A cue of the sound table (the listener's).
enum class Cue : std::uint8_t;

struct ConsolePrimitives {
  // Brings the machine's display up to date with the screen model: draws
  // what changed since it last showed it (TakeChanges), having first taken
  // what already waits and changes how it is drawn (a resize, a signal, an
  // exposed window). While the machine is too small for the board, shows
  // that instead.
  void (*showScreen)();
  // Null where the console does not narrate. The sentences for what the
  // game has done since the last wait or poll, in order, the last `looks` of
  // them the answers to a key that looks again (ReaderSpot, console_turn.h,
  // is the cell a reader follows from then on).
  void (*tellSentences)(const std::vector<std::string>& sentences, std::size_t looks);
  // Null where the console makes no sound. Starts the tones of the cue that
  // begins at this wait or poll (CueTones), without waiting for them;
  // Cue::None at the moments that begin none, where the console may give its
  // device back once everything has played.
  void (*startCue)(Cue cue);
  // The console's queue of keys and pointer events, which its events fill
  // and PollKey takes from.
  InputQueue* input;
};

// The primitives of the program's console.
extern const ConsolePrimitives Primitives;

// Keeps the console going until `until`: sleeps on its input, takes what
// comes into the input queue, acts on signals, shows what changes
// meanwhile; returns once `until` has passed, which at a poll it already has
// (what came by then is taken here or by showScreen just before). A quit
// signal or a closed machine ends the program here. Where the game's time
// stands still (a terminal too small for the board), returns only once it
// goes on. Not in the record: the page's sleep unwinds the game's stack to
// the browser (Asyncify), which it does only through direct calls.
void TakeEventsUntil(Clock::time_point until);
