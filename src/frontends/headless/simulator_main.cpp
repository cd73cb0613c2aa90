// torvenhald-sim: the computer plays whole games against random fleets,
// headless, through the game's own procedures, and reports how many shots it
// needs to sink a fleet and how fast it plays.
//
//   torvenhald-sim --games N [--seed S] [--jobs J] [--histogram]
//
// The games are played by J worker processes (by default one for each
// processor the program may run on). Each game draws its random numbers from
// a generator of its own, seeded from S and the game's number, so the figures
// are the same whatever J is. --histogram adds, after the two lines of
// figures, the spread of the shots per game as a text histogram.
//
// The workers are processes, not threads: the game keeps its state in
// program-wide records and the headless console, and a process of its own
// gives each worker its own records, with nothing in the game to change.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "battle/targeting.h"
#include "fleet/grids.h"
#include "frontends/headless/headless_console.h"
#include "game/new_game.h"
#include "screen/drawing.h"

static int Usage() {
  std::fputs(
      "usage: torvenhald-sim --games N [--seed S] [--jobs J] [--histogram]"
      "  (N above 0, J from 1 to 1024)\n",
      stderr);
  return 2;
}

template <typename Number>
static bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end;
}

constexpr int MostJobs = 1024;

// SplitMix64's finaliser: nearby inputs give unrelated outputs.
static std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// The seed of game `game` of a run: its own stream of random numbers, the
// same whichever worker plays it.
static std::uint64_t GameSeed(std::uint64_t seed, long game) {
  return Mix(Mix(seed) + static_cast<std::uint64_t>(game));
}

// One game: End takes a random fleet for the player, then the computer fires
// until the fleet is sunk. Gives the shots it took, the last one included.
static int PlayOneGame(std::uint64_t seed) {
  Headless.generator.seed(seed);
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

// What a worker sends back: the shots of each of its games (at most 100, so
// one byte each), then the seconds it took to play them.
struct WorkerResult {
  std::vector<std::uint8_t> shots;
  double seconds;
};

static bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

static bool ReadAll(int fd, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A worker: games first to last - 1, then the results down `fd`. The time is
// taken before the results are sent, so a parent that reads another worker
// first does not count against it.
[[noreturn]] static void RunWorker(std::uint64_t seed, long first, long last, int fd) {
  ResetHeadless(seed);
  Headless.logEvents = false;
  WorkerResult result;
  result.shots.reserve(static_cast<std::size_t>(last - first));
  const auto start = std::chrono::steady_clock::now();
  for (long g = first; g < last; ++g)
    result.shots.push_back(static_cast<std::uint8_t>(PlayOneGame(GameSeed(seed, g))));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  result.seconds = elapsed.count();
  const bool sent = WriteAll(fd, result.shots.data(), result.shots.size()) &&
                    WriteAll(fd, &result.seconds, sizeof result.seconds);
  std::_Exit(sent ? 0 : 1);
}

struct Worker {
  pid_t pid;
  int fd;
  long games;
};

static long ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? online : 1;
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
  long jobs = 0;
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
    } else if (option == "--jobs") {
      if (!ParseNumber(value, jobs) || jobs <= 0 || jobs > MostJobs) return Usage();
    } else {
      return Usage();
    }
  }
  if (games <= 0) return Usage();
  if (jobs == 0) jobs = std::min<long>(ProcessorCount(), MostJobs);
  jobs = std::min(jobs, games);

  // Output written before a fork would be written again by every worker.
  std::fflush(stdout);
  std::vector<Worker> workers;
  const auto start = std::chrono::steady_clock::now();
  for (long w = 0; w < jobs; ++w) {
    const long first = games * w / jobs, last = games * (w + 1) / jobs;
    int ends[2];
    if (pipe(ends) != 0) {
      std::perror("torvenhald-sim: pipe");
      return 1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      std::perror("torvenhald-sim: fork");
      return 1;
    }
    if (pid == 0) {
      close(ends[0]);
      RunWorker(seed, first, last, ends[1]);
    }
    close(ends[1]);
    workers.push_back({pid, ends[0], last - first});
  }
  std::vector<int> shots;
  shots.reserve(static_cast<std::size_t>(games));
  double workerRates = 0;
  bool failed = false;
  for (const Worker& worker : workers) {
    WorkerResult result{std::vector<std::uint8_t>(static_cast<std::size_t>(worker.games)), 0};
    failed = !ReadAll(worker.fd, result.shots.data(), result.shots.size()) ||
             !ReadAll(worker.fd, &result.seconds, sizeof result.seconds) || failed;
    close(worker.fd);
    int status = 0;
    failed = waitpid(worker.pid, &status, 0) != worker.pid || !WIFEXITED(status) ||
             WEXITSTATUS(status) != 0 || failed;
    shots.insert(shots.end(), result.shots.begin(), result.shots.end());
    workerRates += static_cast<double>(worker.games) / result.seconds;
  }
  const std::chrono::duration<double> elapsed =
      std::chrono::steady_clock::now() - start;
  if (failed) {
    std::fputs("torvenhald-sim: a worker failed\n", stderr);
    return 1;
  }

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
  // The whole run, from the first fork to the last result, and the mean of
  // what each worker played a second.
  std::printf("speed: games_per_second=%.0f one_worker=%.0f workers=%ld\n",
              static_cast<double>(games) / elapsed.count(),
              workerRates / static_cast<double>(jobs), jobs);
  if (histogram) PrintHistogram(shots);
  return 0;
}
