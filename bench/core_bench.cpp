// Micro-benchmarks of the game's hot procedures, on the headless console with
// its log off, as the simulator runs them.
#include <benchmark/benchmark.h>

#include <array>

#include "battle/targeting.h"
#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "frontends/headless/headless_console.h"
#include "game/new_game.h"
#include "screen/drawing.h"

namespace {

// What a shot or a redraw reads and changes.
struct Position {
  Grid<std::int16_t> player;
  Grid<std::int16_t> computer;
  std::int16_t largestAfloat;
};

constexpr int PositionCount = 16;
// Half of the 62 shots the computer needs on average to sink a fleet.
constexpr int MidGameShots = 31;

// Games played by the computer up to the middle, one position from each, so
// that the benchmarks do not learn a single grid.
std::array<Position, PositionCount> MidGamePositions() {
  std::array<Position, PositionCount> positions;
  ResetHeadless(1);
  Headless.logEvents = false;
  for (Position& position : positions) {
    Headless.keys.assign(1, KeyStrEnd);
    NewGame();
    for (int shot = 0; shot < MidGameShots && GameState == 0; ++shot) {
      ComputerFire();
      DrawGrids();
    }
    position = {PlayerGrid, ComputerGrid, LargestAfloat};
  }
  return positions;
}

void Restore(const Position& position) {
  PlayerGrid = position.player;
  ComputerGrid = position.computer;
  LargestAfloat = position.largestAfloat;
  GameState = 0;
}

// A shot at a grid from another game: the computer's board takes the grid in
// afresh, the most a shot ever works out.
void BM_ComputerFire(benchmark::State& state) {
  const auto positions = MidGamePositions();
  int next = 0;
  for (auto _ : state) {
    Restore(positions[next]);
    next = (next + 1) % PositionCount;
    benchmark::DoNotOptimize(ComputerFire());
  }
}
BENCHMARK(BM_ComputerFire);

// A whole game as the simulator plays it: a random fleet, then the
// computer's shots, each with its redraw, until the fleet is sunk. Items are
// the shots.
void BM_ComputerGame(benchmark::State& state) {
  ResetHeadless(1);
  Headless.logEvents = false;
  std::int64_t shots = 0;
  for (auto _ : state) {
    Headless.keys.assign(1, KeyStrEnd);
    NewGame();
    while (GameState == 0) {
      ComputerFire();
      DrawGrids();
      ++shots;
    }
  }
  state.SetItemsProcessed(shots);
}
BENCHMARK(BM_ComputerGame);

void BM_PlaceShipsRandomly(benchmark::State& state) {
  ResetHeadless(1);
  Headless.logEvents = false;
  for (auto _ : state) {
    WorkGrid = {};
    for (const FleetEntry& entry : Fleet)
      PlaceShipsRandomly(entry.length, entry.count);
    benchmark::DoNotOptimize(WorkGrid);
  }
}
BENCHMARK(BM_PlaceShipsRandomly)->Name("BM_PlaceShipsRandomly/fleet");

void BM_DrawGrids(benchmark::State& state) {
  const auto positions = MidGamePositions();
  int next = 0;
  for (auto _ : state) {
    Restore(positions[next]);
    next = (next + 1) % PositionCount;
    DrawGrids();
    benchmark::DoNotOptimize(Screen);
  }
}
BENCHMARK(BM_DrawGrids);

}  // namespace

BENCHMARK_MAIN();
