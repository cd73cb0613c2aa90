// The window console bringing its window up to date, under whatever X display
// DISPLAY names (bench/window gives it a virtual one): a whole frame, as a
// flash of the background makes one, and one cell, as the blink of the battle
// cursor does. Each is the screen model changed, then the poll of the battle
// loop, which renders the changed cells, scales them into the window's pixels
// and sends them to the display.
#include <benchmark/benchmark.h>

#include "bench_board.h"
#include "screen/console.h"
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

}  // namespace

BENCHMARK_MAIN();
