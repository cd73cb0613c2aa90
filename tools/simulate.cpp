// torvenhald-sim: the computer plays whole games against random fleets,
// headless, through the game's own procedures, and reports how many shots it
// needs to sink a fleet and how fast it plays.
//
//   torvenhald-sim --games N [--seed S] [--histogram]
//
// --histogram adds, after the two lines of figures, the spread of the shots
// per game as a text histogram.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "battle/targeting.h"
#include "fleet/grids.h"
#include "game/new_game.h"
#include "screen/drawing.h"
#include "screen/headless/headless_console.h"

static int Usage() {
  std::fputs(
      "usage: torvenhald-sim --games N [--seed S] [--histogram]"
      "  (N a whole number above 0)\n",
      stderr);
  return 2;
}

template <typename Number>
static bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end;
}

// One game: End takes a random fleet for the player, then the computer fires
// until the fleet is sunk. Gives the shots it took, the last one included.
static int PlayOneGame() {
  Headless.keys.assign(1, KeyStrEnd);
  NewGame();
  int shots = 0;
  while (GameState == 0) {
    ComputerFire();
    DrawGrids();
    ++shots;
  }
  return shots;
}

// Sorted shot counts in bins of BinShots, one line each: the bin, a bar
// scaled to the fullest bin, and the number of games in it.
static void PrintHistogram(const std::vector<int>& shots) {
  constexpr int BinShots = 3;
  constexpr int BarWidth = 50;
  const int first = shots.front() / BinShots * BinShots;
  std::vector<long> bins(static_cast<std::size_t>((shots.back() - first) / BinShots + 1));
  for (int s : shots) ++bins[static_cast<std::size_t>((s - first) / BinShots)];
  const long fullest = *std::max_element(bins.begin(), bins.end());
  std::printf("shots per game, %zu games:\n", shots.size());
  for (std::size_t b = 0; b < bins.size(); ++b) {
    const int low = first + static_cast<int>(b) * BinShots;
    const auto bar = static_cast<int>((bins[b] * BarWidth + fullest - 1) / fullest);
    std::printf("%3d-%-3d %-*s %ld\n", low, low + BinShots - 1, BarWidth,
                std::string(static_cast<std::size_t>(bar), '#').c_str(), bins[b]);
  }
}

int main(int argc, char** argv) {
  long games = 0;
  std::uint64_t seed = 1;
  bool histogram = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--histogram") {
      histogram = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const std::string_view value = argv[++i];
    if (option == "--games") {
      if (!ParseNumber(value, games) || games <= 0) return Usage();
    } else if (option == "--seed") {
      if (!ParseNumber(value, seed)) return Usage();
    } else {
      return Usage();
    }
  }
  if (games <= 0) return Usage();

  ResetHeadless(seed);
  Headless.logEvents = false;
  std::vector<int> shots;
  shots.reserve(static_cast<std::size_t>(games));
  const auto start = std::chrono::steady_clock::now();
  for (long g = 0; g < games; ++g) shots.push_back(PlayOneGame());
  const std::chrono::duration<double> elapsed =
      std::chrono::steady_clock::now() - start;

  std::sort(shots.begin(), shots.end());
  double total = 0;
  for (int s : shots) total += s;
  const std::size_t n = shots.size();
  const double median = n % 2 != 0 ? shots[n / 2]
                                   : (shots[n / 2 - 1] + shots[n / 2]) / 2.0;
  // Nearest rank: the smallest count that at least 95 % of games reach.
  const std::size_t rank = (95 * n + 99) / 100;
  std::printf("shots: games=%ld mean=%.2f median=%g p95=%d max=%d\n", games,
              total / static_cast<double>(n), median, shots[rank - 1],
              shots.back());
  std::printf("speed: games_per_second=%.0f\n",
              static_cast<double>(games) / elapsed.count());
  if (histogram) PrintHistogram(shots);
  return 0;
}
