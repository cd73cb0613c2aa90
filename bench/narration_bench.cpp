// The narration's checker over many more random games than the unit test
// plays: figures only, the mismatches among them (none expected).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "narration_checker.h"

namespace {

void CheckedGames(benchmark::State& state) {
  CheckerFigures figures;
  for (auto _ : state) figures = PlayCheckedGames(100000, 1200, 10);
  state.counters["games"] = static_cast<double>(figures.games);
  state.counters["byHand"] = static_cast<double>(figures.byHand);
  state.counters["moments"] = static_cast<double>(figures.moments);
  state.counters["sentences"] = static_cast<double>(figures.sentences);
  state.counters["shots"] = static_cast<double>(figures.shots);
  state.counters["looks"] = static_cast<double>(figures.looks);
  state.counters["mismatches"] = static_cast<double>(figures.mismatches);
  state.counters["hidden"] = static_cast<double>(figures.hidden);
  for (const std::string& what : figures.first) std::fprintf(stderr, "mismatch: %s\n", what.c_str());
}
BENCHMARK(CheckedGames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
