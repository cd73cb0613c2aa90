/*
 * Passes on what PollKey returns and, while logging is on, records each input with its poll number
 * and the units waited.
 */
#include "screen/input_log.h"

std::uint32_t UnitsWaited = 0;
std::vector<TakenInput> InputLog;

static bool LogOn = false;
static std::uint32_t PollsLogged = 0;
static std::uint32_t UnitsAtStart = 0;

void StartInputLog(bool on) {
  LogOn = on;
  InputLog.clear();
  PollsLogged = 0;
  UnitsAtStart = UnitsWaited;
}

std::string PollKeyLogged() {
  std::string key = PollKey();
  if (!LogOn) return key;
  if (!key.empty() || Pointer.action != PointerAction::None)
    InputLog.push_back({PollsLogged, UnitsSinceLogStart(),
                        Pointer.action != PointerAction::None ? std::int16_t{0} : KeyCodeOf(key),
                        Pointer});
  // Empty polls count too: a first input after two of them is logged with 2.
  ++PollsLogged;
  return key;
}

// Unsigned, so the difference stays right if UnitsWaited wraps past zero.
std::uint32_t UnitsSinceLogStart() { return UnitsWaited - UnitsAtStart; }

void EraseInputLog() { StartInputLog(false); }
