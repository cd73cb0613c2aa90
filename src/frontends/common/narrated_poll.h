// PollKey of a console that narrates (the terminal, the page), written once:
// what the game has done since the last wait or poll is told first, then the
// console takes its turn (shows the screen, reads what came), and the input
// taken from the queue is noted, so that the narration tells next what it did.
#pragma once

#include <string>

#include "listeners/narration.h"
#include "screen/console.h"
#include "screen/input_queue.h"

inline std::string PollNarrated(Narration& narration, InputQueue& queue, void (*narrate)(),
                                void (*turn)()) {
  narrate();
  turn();
  std::string key = TakeInput(queue);
  NoteInput(narration, KeyCodeOf(key), Pointer);
  return key;
}
