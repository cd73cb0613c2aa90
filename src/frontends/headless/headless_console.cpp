/*
 * Runs the game from scripts: keys and random numbers come off the queues in Headless, and waits
 * are counted and logged. Headless keeps its state from game to game until ResetHeadless clears
 * it. Used-up keys and EndProgram both leave the game by an exception, which its caller has to
 * catch.
 */
#include "frontends/headless/headless_console.h"

#include "screen/drawing.h"

HeadlessConsole Headless;

void ResetHeadless(std::uint64_t seed) {
  Headless.keys.clear();
  Headless.randoms.clear();
  Headless.generator.seed(seed);
  Headless.randomsDrawn = 0;
  Headless.unitsWaited = 0;
  Headless.logEvents = true;
  Headless.events.clear();
  Headless.onPoll = nullptr;
  Headless.onWait = nullptr;
  Pointer = {};
  SetTextScreen();
}

std::string ScreenRowText(int row) {
  std::string text;
  for (const ScreenCell& cell : Screen.cells[row - 1])
    text += static_cast<char>(cell.glyph);
  return text;
}

void SetTextScreen() {
  ResetScreenModel();
}

void SetBackground(std::int16_t colour) {
  Screen.background = static_cast<std::uint8_t>(colour);
  if (Headless.logEvents)
    Headless.events.push_back({ConsoleEvent::Background, colour});
}

std::string PollKey() {
  TakeCalmModeAsked();
  // Runs before the empty test, so the hook can still add a key to a used-up script.
  if (Headless.onPoll) Headless.onPoll();
  if (Headless.keys.empty()) throw KeysUsedUp{};
  ScriptEntry entry = std::move(Headless.keys.front());
  Headless.keys.pop_front();
  // Replaced with every entry, so a typed key clears the last pointer event.
  Pointer = entry.pointer;
  return std::move(entry.key);
}

float NextRandom() {
  ++Headless.randomsDrawn;
  // Scripted numbers leave the generator where it was.
  if (!Headless.randoms.empty()) {
    const float value = Headless.randoms.front();
    Headless.randoms.pop_front();
    return value;
  }
  return UnitFromBits(Headless.generator());
}

// A run must be repeatable, so the seed stays the one ResetHeadless gave.
void SeedRandomFromClock() {}

void WaitUnits(std::int16_t n) {
  Headless.unitsWaited += n;
  if (Headless.logEvents) Headless.events.push_back({ConsoleEvent::Wait, n});
  // With logging on, the hook finds its own wait last in events.
  if (Headless.onWait) Headless.onWait();
}

void EndProgram() { throw ProgramEnded{0}; }
