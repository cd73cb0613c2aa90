// The console without a terminal, for the tests and the tools: keys and
// random numbers come from scripts, and the flashes and waits are written to
// a log instead of being shown, so nothing ever sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "screen/console.h"

// Typed keys as PollKey gives them.
inline const std::string KeyStrUp("\0H", 2);
inline const std::string KeyStrLeft("\0K", 2);
inline const std::string KeyStrRight("\0M", 2);
inline const std::string KeyStrDown("\0P", 2);
inline const std::string KeyStrEnd("\0O", 2);

struct ConsoleEvent {
  enum Kind : std::uint8_t { Background, Wait } kind;
  std::int16_t value;  // the colour set, or the units waited
  bool operator==(const ConsoleEvent&) const = default;
};

// One entry of the input script: a key as PollKey returns it ("" for no
// key), or a pointer event.
struct ScriptEntry {
  std::string key;
  PointerEvent pointer{};
  ScriptEntry(std::string k) : key(std::move(k)) {}
  ScriptEntry(const char* k) : key(k) {}
  ScriptEntry(PointerEvent p) : pointer(p) {}
  bool operator==(const ScriptEntry&) const = default;
};

struct HeadlessConsole {
  std::deque<ScriptEntry> keys;  // what each PollKey takes, in order
  std::deque<float> randoms;     // drawn before the generator is used
  std::mt19937_64 generator;     // once the scripted numbers are used up
  long randomsDrawn;
  long unitsWaited;
  bool logEvents;                // off for long simulations
  std::vector<ConsoleEvent> events;
  // Called at every wait, so that a test sees the screen in mid-blink.
  std::function<void()> onWait;
  // Called at the start of every PollKey, so that a checker sees the game
  // between passes.
  std::function<void()> onPoll;
};

extern HeadlessConsole Headless;

// Thrown by PollKey once the key script is used up, and by EndProgram: the
// headless game never runs past what a test gave it.
struct KeysUsedUp {};
struct ProgramEnded {
  int status;
};

// A blank screen, empty scripts and log, and the generator seeded with seed.
void ResetHeadless(std::uint64_t seed);
// A row of the screen model as its code-page-437 codes, 40 of them.
std::string ScreenRowText(int row);
