// What the game took from PollKey during one game, written down for a record
// of the game that can play it again: each input at the poll it came at and
// the pause units waited by then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/console.h"

struct TakenInput {
  std::uint32_t poll;   // the game's polls before this one
  std::uint32_t units;  // the pause units the game had waited by then
  std::int16_t key;     // KeyCodeOf what PollKey gave; 0 for a pointer event
  PointerEvent pointer;  // action None for a key
  bool operator==(const TakenInput&) const = default;
};

// The pause units waited since the program started: Pause counts them.
extern std::uint32_t UnitsWaited;

// Every poll's input of the game under way, oldest first; empty while the
// log is off.
extern std::vector<TakenInput> InputLog;

// A new game's log, empty, counting polls from 0 and units from now; `on`
// false writes nothing down.
void StartInputLog(bool on);
// PollKey, its input written down while the log is on.
std::string PollKeyLogged();
// The pause units waited since the log started.
std::uint32_t UnitsSinceLogStart();
// The log off and empty, counting from UnitsWaited, as when the program
// starts: EraseRecords sets UnitsWaited and InputLog back first, with the
// other program-wide records.
void EraseInputLog();
