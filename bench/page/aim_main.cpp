// The hard computer's time per shot on the page: whole games on the
// headless console, compiled as the page's game is, each shot timed by the
// browser's clock. The number of games is the first argument.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "battle/levels.h"
#include "fleet/grids.h"
#include "frontends/headless/headless_console.h"
#include "game/new_game.h"
#include "screen/drawing.h"

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
  ResetHeadless(1);
  Headless.logEvents = false;
  double total = 0, worst = 0;
  long shots = 0;
  for (int g = 0; g < games; ++g) {
    Headless.generator.seed(static_cast<std::uint64_t>(g) + 1);
    Headless.keys.assign(1, KeyStrEnd);
    NextComputerLevel = LevelHard;
    NewGame();
    while (GameState == 0) {
      const double start = emscripten_get_now();
      ComputerFireAtLevel();
      const double took = emscripten_get_now() - start;
      total += took;
      worst = std::max(worst, took);
      ++shots;
      DrawGrids();
    }
  }
  std::printf("page_shot_time: games=%d shots=%ld mean_ms=%.3f worst_ms=%.3f\n", games, shots,
              total / static_cast<double>(std::max(shots, 1L)), worst);
  return 0;
}
