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
// A worker ends when the program does, however it ends: the kernel kills it
// when its parent is gone, and the parent kills those it started when it
// cannot go on: when one of them fails, whichever it is, or the figures
// cannot be written (status 1, with a message on stderr, in both cases).
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
      "  (N from 1 to 1000000000, J from 1 to 1024)\n",
      stderr);
  return 2;
}

template <typename Number>
static bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end;
}

// A billion games keep every worker busy for hours; the bound keeps
// `games * jobs` far from overflowing.
constexpr long MostGames = 1'000'000'000;
constexpr int MostJobs = 1024;
// A grid has 100 cells, and the computer never fires at one twice.
constexpr int MostShots = 100;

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
// Out of line: inlined into the worker, the generator's seeding loop ran
// short of registers and took two more instructions in each of its rounds.
[[gnu::noinline]] static int PlayOneGame(std::uint64_t seed) {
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

// What a worker sends back: how many of its games took each number of
// shots, and the seconds it took to play them. Its size is the same for any
// number of games.
struct WorkerResult {
  std::array<std::uint64_t, MostShots + 1> games;
  double seconds;
};

// Moves all `size` bytes through `call` (read or write), going on after a
// signal or a short transfer; false at an error or the end of the pipe.
template <typename Byte, typename Call>
static bool TransferAll(Call call, int fd, Byte* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = call(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

static bool WriteAll(int fd, const void* data, std::size_t size) {
  return TransferAll([](int f, const char* b, std::size_t n) { return write(f, b, n); }, fd,
                     static_cast<const char*>(data), size);
}

static bool ReadAll(int fd, void* data, std::size_t size) {
  return TransferAll([](int f, char* b, std::size_t n) { return read(f, b, n); }, fd,
                     static_cast<char*>(data), size);
}

// A worker of `parent`: games first to last - 1, then the results down `fd`.
// The time is taken before the results are sent, so a parent that reads
// another worker first does not count against it.
[[noreturn]] static void RunWorker(pid_t parent, std::uint64_t seed, long first, long last,
                                   int fd) {
  // A parent that ended before the request leaves the worker to another
  // parent, which the kernel would never signal.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) std::_Exit(1);
  ResetHeadless(seed);
  Headless.logEvents = false;
  WorkerResult result{};
  const auto start = std::chrono::steady_clock::now();
  for (long g = first; g < last; ++g) {
    const int shots = PlayOneGame(GameSeed(seed, g));
    if (shots > MostShots) std::_Exit(1);
    ++result.games[static_cast<std::size_t>(shots)];
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  result.seconds = elapsed.count();
  std::_Exit(WriteAll(fd, &result, sizeof result) ? 0 : 1);
}

static long ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? online : 1;
}

using ShotCounts = std::array<std::uint64_t, MostShots + 1>;

// The fewest shots that at least `rank` games (from 1) took, in the order of
// their shots.
static int ShotsAtRank(const ShotCounts& games, std::uint64_t rank) {
  std::uint64_t reached = 0;
  int shots = 0;
  while ((reached += games[static_cast<std::size_t>(shots)]) < rank) ++shots;
  return shots;
}

// Appends to `text` what printf would print for `format`.
template <typename... Values>
static void Append(std::string& text, const char* format, Values... values) {
  char line[128];
  const int length = std::snprintf(line, sizeof line, format, values...);
  text.append(line, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof line} - 1)));
}

// The shot counts in bins of BinShots, from the fewest to the most, one line
// each: the bin, a bar scaled to the fullest bin, and the number of games in
// it.
static void AppendHistogram(std::string& text, const ShotCounts& games, long played, int fewest,
                            int most) {
  constexpr int BinShots = 3;
  constexpr int BarWidth = 50;
  const int first = fewest / BinShots * BinShots;
  std::vector<std::uint64_t> bins(static_cast<std::size_t>((most - first) / BinShots + 1));
  for (int s = fewest; s <= most; ++s)
    bins[static_cast<std::size_t>((s - first) / BinShots)] += games[static_cast<std::size_t>(s)];
  const std::uint64_t fullest = *std::max_element(bins.begin(), bins.end());
  Append(text, "shots per game, %ld games:\n", played);
  for (std::size_t b = 0; b < bins.size(); ++b) {
    const int low = first + static_cast<int>(b) * BinShots;
    const auto bar = static_cast<int>((bins[b] * BarWidth + fullest - 1) / fullest);
    Append(text, "%3d-%-3d %-*s %llu\n", low, low + BinShots - 1, BarWidth,
           std::string(static_cast<std::size_t>(bar), '#').c_str(),
           static_cast<unsigned long long>(bins[b]));
  }
}

struct Options {
  long games = 0;
  long jobs = 0;
  std::uint64_t seed = 1;
  bool histogram = false;
};

// False for anything but a good command line.
static bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--histogram") {
      options.histogram = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view value = argv[++i];
    bool good;
    if (option == "--games")
      good = ParseNumber(value, options.games) && options.games > 0 && options.games <= MostGames;
    else if (option == "--seed")
      good = ParseNumber(value, options.seed);
    else if (option == "--jobs")
      good = ParseNumber(value, options.jobs) && options.jobs > 0 && options.jobs <= MostJobs;
    else
      good = false;
    if (!good) return false;
  }
  if (options.games <= 0) return false;
  if (options.jobs == 0) options.jobs = std::min<long>(ProcessorCount(), MostJobs);
  options.jobs = std::min(options.jobs, options.games);
  return true;
}

struct Worker {
  pid_t pid;
  int fd;  // the pipe its result comes down, -1 once closed
  long games;
  bool reaped;
};

// Forks a worker for each share of the games; false, with a message, if one
// cannot be started (those started are in `workers`).
static bool StartWorkers(const Options& options, std::vector<Worker>& workers) {
  // Output written before a fork would be written again by every worker.
  std::fflush(stdout);
  workers.reserve(static_cast<std::size_t>(options.jobs));
  const pid_t parent = getpid();
  for (long w = 0; w < options.jobs; ++w) {
    const long first = options.games * w / options.jobs;
    const long last = options.games * (w + 1) / options.jobs;
    int ends[2];
    if (pipe(ends) != 0) {
      std::perror("torvenhald-sim: pipe");
      return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      std::perror("torvenhald-sim: fork");
      close(ends[0]);
      close(ends[1]);
      return false;
    }
    if (pid == 0) {
      close(ends[0]);
      RunWorker(parent, options.seed, first, last, ends[1]);
    }
    close(ends[1]);
    workers.push_back({pid, ends[0], last - first, false});
  }
  return true;
}

// Ends the workers not yet waited for and waits for them, so that none is
// left running or unreaped.
static void StopWorkers(std::vector<Worker>& workers) {
  for (const Worker& worker : workers)
    if (!worker.reaped) kill(worker.pid, SIGKILL);
  for (Worker& worker : workers) {
    if (worker.fd >= 0) close(worker.fd);
    worker.fd = -1;
    while (!worker.reaped && waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    worker.reaped = true;
  }
}

struct Figures {
  ShotCounts counts{};
  double workerRates = 0;  // the sum of each worker's games a second
};

// Reads the result of a worker whose pipe is ready and waits for it; false,
// with a message, unless it played all its games and ended well.
static bool TakeResult(Worker& worker, Figures& figures) {
  WorkerResult result{};
  const bool read = ReadAll(worker.fd, &result, sizeof result);
  close(worker.fd);
  worker.fd = -1;
  int status = 0;
  pid_t ended;
  while ((ended = waitpid(worker.pid, &status, 0)) < 0 && errno == EINTR) {
  }
  worker.reaped = true;
  std::uint64_t played = 0;
  for (const std::uint64_t games : result.games) played += games;
  if (ended == worker.pid && WIFSIGNALED(status)) {
    std::fprintf(stderr, "torvenhald-sim: a worker was killed by signal %d\n", WTERMSIG(status));
    return false;
  }
  if (!read || ended != worker.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      played != static_cast<std::uint64_t>(worker.games)) {
    std::fputs("torvenhald-sim: a worker failed\n", stderr);
    return false;
  }
  for (std::size_t s = 0; s < figures.counts.size(); ++s) figures.counts[s] += result.games[s];
  figures.workerRates += static_cast<double>(worker.games) / result.seconds;
  return true;
}

// Takes the workers' results in the order they come, so that one that fails
// ends the run at once, whichever it is; false, with a message, then.
static bool CollectResults(std::vector<Worker>& workers, Figures& figures) {
  std::vector<pollfd> pipes;
  for (const Worker& worker : workers) pipes.push_back({worker.fd, POLLIN, 0});
  for (std::size_t left = workers.size(); left > 0;) {
    if (poll(pipes.data(), pipes.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("torvenhald-sim: poll");
      return false;
    }
    for (std::size_t w = 0; w < workers.size(); ++w) {
      if (pipes[w].fd < 0 || pipes[w].revents == 0) continue;
      // poll passes over a negative descriptor.
      pipes[w].fd = -1;
      --left;
      if (!TakeResult(workers[w], figures)) return false;
    }
  }
  return true;
}

// The two lines of figures, and the histogram if asked for.
static std::string Report(const Options& options, const ShotCounts& counts, double workerRates,
                          double seconds) {
  int fewest = 0, most = MostShots;
  while (counts[static_cast<std::size_t>(fewest)] == 0) ++fewest;
  while (counts[static_cast<std::size_t>(most)] == 0) --most;
  double total = 0;
  for (int s = fewest; s <= most; ++s)
    total += static_cast<double>(s) * static_cast<double>(counts[static_cast<std::size_t>(s)]);
  const auto n = static_cast<std::uint64_t>(options.games);
  const double median = n % 2 != 0 ? ShotsAtRank(counts, n / 2 + 1)
                                   : (ShotsAtRank(counts, n / 2) + ShotsAtRank(counts, n / 2 + 1)) / 2.0;
  // Nearest rank: the smallest count that at least 95 % of games reach.
  const std::uint64_t rank = (95 * n + 99) / 100;
  std::string text;
  Append(text, "shots: games=%ld mean=%.2f median=%g p95=%d max=%d\n", options.games,
         total / static_cast<double>(n), median, ShotsAtRank(counts, rank), most);
  // The whole run, from the first fork to the last result, and the mean of
  // what each worker played a second.
  Append(text, "speed: games_per_second=%.0f one_worker=%.0f workers=%ld\n",
         static_cast<double>(options.games) / seconds,
         workerRates / static_cast<double>(options.jobs), options.jobs);
  if (options.histogram) AppendHistogram(text, counts, options.games, fewest, most);
  return text;
}

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  // Hours of games would be lost on a closed stdout.
  if (fcntl(STDOUT_FILENO, F_GETFL) < 0) {
    std::fputs("torvenhald-sim: no standard output\n", stderr);
    return 1;
  }
  std::vector<Worker> workers;
  Figures figures;
  const auto start = std::chrono::steady_clock::now();
  const bool ran = StartWorkers(options, workers) && CollectResults(workers, figures);
  StopWorkers(workers);
  if (!ran) return 1;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const std::string report = Report(options, figures.counts, figures.workerRates, elapsed.count());
  if (!WriteAll(STDOUT_FILENO, report.data(), report.size())) {
    std::fprintf(stderr, "torvenhald-sim: cannot write the figures: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
