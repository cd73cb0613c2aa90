// The window console bringing its window up to date, under whatever X display
// DISPLAY names (bench/window gives it a virtual one): a whole frame, as a
// flash of the background makes one, and one cell, as the blink of the battle
// cursor does. Each is the screen model changed, then the poll of the battle
// loop, which renders the changed cells, scales them into the window's pixels
// and sends them to the display. And a shot's first sound: from its flash
// shown until SDL's audio thread takes the cue's first samples.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench_board.h"
#include "screen/console.h"
#include "frontends/window/window_sound.h"
#include "listeners/sound.h"
#include "screen/drawing.h"

namespace {

// The battle's board, drawn once, in a window at the size it opens.
void OpenBoard() {
  static const bool opened = [] {
    DrawBenchBoard();
    DrawLegend(BattleLegend);
    PollKey();
    return true;
  }();
  (void)opened;
}

void FullFrame(benchmark::State& state) {
  OpenBoard();
  bool light = false;
  for (auto _ : state) {
    light = !light;
    SetBackground(light ? LightBlue : Blue);
    benchmark::DoNotOptimize(PollKey());
  }
  SetBackground(Blue);
  PollKey();
}
BENCHMARK(FullFrame)->Unit(benchmark::kMicrosecond);

void BlinkOfOneCell(benchmark::State& state) {
  OpenBoard();
  bool shaded = false;
  for (auto _ : state) {
    shaded = !shaded;
    PutAt(BlinkRow, BlinkCol, std::string_view(shaded ? &GlyphShade : &GlyphBlank, 1));
    benchmark::DoNotOptimize(PollKey());
  }
}
BENCHMARK(BlinkOfOneCell)->Unit(benchmark::kMicrosecond);

// The poll alone, nothing changed: what a pass of the loop costs on top.
void PollWithoutChange(benchmark::State& state) {
  OpenBoard();
  for (auto _ : state) benchmark::DoNotOptimize(PollKey());
}
BENCHMARK(PollWithoutChange)->Unit(benchmark::kMicrosecond);

// Waits for the audio thread, failing the benchmark if it has not done its
// part within a few seconds: a device that stops taking samples would
// otherwise hold up the bench for ever.
template <typename Done>
bool SpinUntil(benchmark::State& state, const char* what, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      state.SkipWithError(what);
      return false;
    }
  }
  return true;
}

// A miss of the player's: the poll before it, then its flash shown (a poll
// shows it, as the wait does first), then its cue started as the first step
// of its wait starts it. Timed from the flash shown until the audio thread has
// taken samples from the queue: the first of them is the cue's first sound.
// With the device closed (turned off and on again, as F2 does, before each shot)
// the cue opens it; open, the shot comes within the hold of the one before.
void ShotToFirstSound(benchmark::State& state) {
  const bool open = state.range(0) != 0;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  OpenBoard();
  StartSound(true);
  PollKey();
  for (auto _ : state) {
    if (!open) {
      // Off, as F2 turns it: the device closes once what played has faded.
      ToggleSound();
      if (!SpinUntil(state, "the sound did not fade out", [] { return SoundWaiting() == 0; })) break;
      PollKey();
      ToggleSound();
    }
    PollKey();
    SetBackground(LightBlue);
    PollKey();
    const auto flashShown = std::chrono::steady_clock::now();
    StartCue(Cue::PlayerMiss);
    const std::uint32_t queued = SoundWaiting();
    if (queued == 0) {
      state.SkipWithError("the cue queued nothing: no audio device");
      break;
    }
    if (!SpinUntil(state, "the audio thread took no samples", [&] { return SoundWaiting() != queued; })) break;
    const auto taken = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(taken - flashShown).count());
    SetBackground(Blue);
    // The rest of the cue plays out while the game would wait.
    if (!SpinUntil(state, "the cue did not play out", [] { return SoundWaiting() == 0; })) break;
  }
  ToggleSound();
}
BENCHMARK(ShotToFirstSound)->Arg(0)->Arg(1)->ArgName("open")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
