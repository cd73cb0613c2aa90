// torvenhald-sim: the computer plays whole games against random fleets,
// headless, through the game's own procedures, and reports how many shots it
// needs to sink a fleet and how fast it plays.
//
//   torvenhald-sim --games N [--seed S] [--jobs J] [--histogram]
//                  [--level L] [--fleets F] [--versus L2] [--times] [--help]
//
// --help prints the usage and a line on each option on stdout; any other
// command line that is not good is refused, with one line on stderr naming
// the argument and giving the usage, and status 2, as the games do.
//
// --level: the computer's level (normal by default). --fleets: the fleets
// it fires at: `game`, the game's own random placement (the default),
// `uniform`, drawn alike from every legal fleet, or `hidden`, laid as the
// hard computer hides its own. --versus: each game is also played by the
// computer at L2 against a fleet of the first one's, and the two play it
// out turn by turn (a hit fires again), the first to fire alternating from
// game to game; each fires at fleets laid as the other's level lays its own,
// unless --fleets says otherwise. --times: the mean and the worst time a
// shot of the first computer took.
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
// cannot be written (status 1, with a message on stderr, in both cases). An
// output closed, read-only or full is found before the first game.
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
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "battle/levels.h"
#include "fleet/border_placement.h"
#include "fleet/fleet_layers.h"
#include "fleet/grids.h"
#include "simulator/head_to_head.h"
#include "frontends/headless/headless_console.h"
#include "game/new_game.h"
#include "screen/drawing.h"

// The simulator's own types and functions, its Options among them, are its
// own: the game's Options is another type of the same name.
namespace {

std::string UsageLine() {
  return "usage: torvenhald-sim --games N [--seed S] [--jobs J] [--histogram] [--level L]"
         " [--fleets game|uniform|hidden] [--versus L] [--times] [--help]"
         "  (N from 1 to 1000000000, J from 1 to 1024, L " + LevelNameList() + ")\n";
}

// A command line refused for `complaint`: one line on stderr, status 2.
static int Refuse(const std::string& complaint) {
  std::fprintf(stderr, "torvenhald-sim: %s; %s", complaint.c_str(), UsageLine().c_str());
  return 2;
}

// --help: a request, answered on stdout with status 0, or 1 with a line on
// stderr when stdout cannot take it, as the games answer theirs.
static int Help() {
  const std::string help =
      UsageLine() +
      "\nThe computer plays whole games against random fleets, headless, and the\n"
      "figures tell how many shots it needs to sink a fleet and how fast it plays.\n\n"
      "  --games N          the games to play\n"
      "  --seed S           their random numbers' seed (1 unless given)\n"
      "  --jobs J           the worker processes (one a processor unless given)\n"
      "  --histogram        the spread of the shots per game too\n"
      "  --level L          the computer's level (normal unless given)\n"
      "  --fleets F         the fleets it fires at: the game's own random ones, ones\n"
      "                     drawn alike from every legal fleet, or ones hidden as\n"
      "                     the hard computer hides its own\n"
      "  --versus L         each game played out, turn by turn, against the\n"
      "                     computer at L too\n"
      "  --times            the mean and the worst time of a shot too\n"
      "  --help             print this help and exit\n";
  if (std::fputs(help.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "torvenhald-sim: cannot write to standard output: %s\n",
                 std::strerror(errno));
    return 1;
  }
  return 0;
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

// The fleets a computer fires at: the game's random placement (End), every
// legal fleet alike, or the hard computer's own way of hiding its fleet.
enum class Fleets { Game, Uniform, Hidden, Own };

// The time a computer's shots took: their sum and the longest, in seconds.
struct ShotTimes {
  double total, worst;
  std::uint64_t shots;
};

// One game: End takes a random fleet for the player, which `fleets` may
// replace, then the computer at `level` fires until the fleet is sunk. Gives
// the shots it took, the last one included, as a sequence of hits; `times`,
// when given, takes the time of each shot. Out of line: inlined into the
// worker, the generator's seeding loop ran short of registers and took two
// more instructions in each of its rounds.
[[gnu::noinline]] static ShotSequence PlayOneGame(std::uint64_t seed, std::int16_t level,
                                                  Fleets fleets, ShotTimes* times) {
  Headless.generator.seed(seed);
  Headless.keys.assign(1, KeyStrEnd);
  NextComputerLevel = level;
  NewGame();
  if (fleets == Fleets::Uniform) LayUniformFleet();
  if (fleets == Fleets::Hidden) LayHiddenFleet();
  if (fleets != Fleets::Game) DrawGrids();
  ShotSequence sequence{{0, 0}, 0};
  // A game past MostShots is a fault, which the worker reports.
  while (GameState == 0 && sequence.count <= MostShots) {
    const auto start = times != nullptr ? std::chrono::steady_clock::now()
                                        : std::chrono::steady_clock::time_point{};
    const std::int16_t hit = ComputerFireAtLevel();
    if (times != nullptr) {
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      times->total += took.count();
      times->worst = std::max(times->worst, took.count());
      ++times->shots;
    }
    if (hit == 1) sequence.hits[sequence.count / 64] |= std::uint64_t{1} << (sequence.count % 64);
    ++sequence.count;
    DrawGrids();
  }
  return sequence;
}

// What a worker sends back: how many of its games took each number of
// shots, for the computer and for its opponent in a match, the games the
// computer won as the first to fire and as the second, the time of its
// shots, and the seconds it took to play them. Its size is the same for any
// number of games.
struct WorkerResult {
  std::array<std::uint64_t, MostShots + 1> games;
  std::array<std::uint64_t, MostShots + 1> opponentGames;
  std::uint64_t winsFirst, winsSecond;
  ShotTimes times;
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

static long ProcessorCount();

struct Options {
  long games = 0;
  long jobs = 0;
  std::uint64_t seed = 1;
  bool histogram = false;
  std::int16_t level = LevelNormal;
  Fleets fleets = Fleets::Own;
  bool versus = false;
  std::int16_t opponent = LevelNormal;
  bool times = false;
  bool help = false;
};

// The fleets that a computer at `level` fires at when its opponent in a
// match is at `opponent`: those the opponent lays as its table entry says,
// unless asked otherwise.
static Fleets FleetsFacing(const Options& options, std::int16_t opponent) {
  if (options.fleets != Fleets::Own) return options.fleets;
  return options.versus && LevelOf(opponent).layShips == PlaceShipsNearBorder ? Fleets::Hidden
                                                                             : Fleets::Game;
}

// What an option that takes a value takes, as its refusal says; empty for
// any other argument.
static std::string ValueTaken(std::string_view option) {
  const auto upTo = [](auto most) { return "a number from 1 to " + std::to_string(most); };
  if (option == "--games") return upTo(MostGames);
  if (option == "--seed")
    return "a number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max());
  if (option == "--jobs") return upTo(MostJobs);
  if (option == "--level" || option == "--versus") return "easy, normal or hard";
  if (option == "--fleets") return "game, uniform or hidden";
  return "";
}

// What is wrong with the command line, naming the argument; empty for a
// good one, and at once for --help, which sets options.help.
static std::string ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help") {
      options.help = true;
      return "";
    }
    if (option == "--histogram" || option == "--times") {
      (option == "--times" ? options.times : options.histogram) = true;
      continue;
    }
    const std::string takes = ValueTaken(option);
    if (takes.empty()) return "unknown argument '" + std::string(option) + "'";
    const std::string refusal = std::string(option) + " takes " + takes;
    if (i + 1 >= argc) return refusal;
    const std::string_view value = argv[++i];
    bool good;
    if (option == "--games") {
      good = ParseNumber(value, options.games) && options.games > 0 && options.games <= MostGames;
    } else if (option == "--seed") {
      good = ParseNumber(value, options.seed);
    } else if (option == "--jobs") {
      good = ParseNumber(value, options.jobs) && options.jobs > 0 && options.jobs <= MostJobs;
    } else if (option == "--level" || option == "--versus") {
      const Level* level = LevelNamed(value);
      good = level != nullptr;
      if (good) (option == "--level" ? options.level : options.opponent) = level->number;
      options.versus = options.versus || option == "--versus";
    } else {  // --fleets
      good = value == "game" || value == "uniform" || value == "hidden";
      options.fleets = value == "game"      ? Fleets::Game
                       : value == "uniform" ? Fleets::Uniform
                                            : Fleets::Hidden;
    }
    if (!good) return refusal + ", not '" + std::string(value) + "'";
  }
  if (options.games <= 0) return "--games N is needed";
  if (options.jobs == 0) options.jobs = std::min<long>(ProcessorCount(), MostJobs);
  options.jobs = std::min(options.jobs, options.games);
  return "";
}

// A worker of `parent`: games first to last - 1, then the results down `fd`.
// In a match, game g is played by the computer from the seed of game 2g and
// by its opponent from that of 2g + 1, the computer firing first in the even
// games. The time is taken before the results are sent, so a parent that
// reads another worker first does not count against it.
[[noreturn]] static void RunWorker(pid_t parent, const Options& options, long first, long last,
                                   int fd) {
  // A parent that ended before the request leaves the worker to another
  // parent, which the kernel would never signal.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) std::_Exit(1);
  ResetHeadless(options.seed);
  Headless.logEvents = false;
  WorkerResult result{};
  ShotTimes* const times = options.times ? &result.times : nullptr;
  const Fleets facing = FleetsFacing(options, options.opponent);
  const auto start = std::chrono::steady_clock::now();
  for (long g = first; g < last; ++g) {
    if (!options.versus) {
      const int shots = PlayOneGame(GameSeed(options.seed, g), options.level, facing, times).count;
      if (shots > MostShots) std::_Exit(1);
      ++result.games[static_cast<std::size_t>(shots)];
      continue;
    }
    const ShotSequence mine = PlayOneGame(GameSeed(options.seed, 2 * g), options.level, facing, times);
    const ShotSequence theirs = PlayOneGame(GameSeed(options.seed, 2 * g + 1), options.opponent,
                                            FleetsFacing(options, options.level), nullptr);
    if (mine.count > MostShots || theirs.count > MostShots) std::_Exit(1);
    ++result.games[static_cast<std::size_t>(mine.count)];
    ++result.opponentGames[static_cast<std::size_t>(theirs.count)];
    if (g % 2 == 0)
      result.winsFirst += FirstSideWins(mine, theirs) > 0;
    else
      result.winsSecond += FirstSideWins(theirs, mine) < 0;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  result.seconds = elapsed.count();
  std::_Exit(WriteAll(fd, &result, sizeof result) ? 0 : 1);
}

long ProcessorCount() {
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
                            int most, const char* whose) {
  constexpr int BinShots = 3;
  constexpr int BarWidth = 50;
  const int first = fewest / BinShots * BinShots;
  std::vector<std::uint64_t> bins(static_cast<std::size_t>((most - first) / BinShots + 1));
  for (int s = fewest; s <= most; ++s)
    bins[static_cast<std::size_t>((s - first) / BinShots)] += games[static_cast<std::size_t>(s)];
  const std::uint64_t fullest = *std::max_element(bins.begin(), bins.end());
  Append(text, "shots per game%s%s, %ld games:\n", *whose != 0 ? " of " : "", whose, played);
  for (std::size_t b = 0; b < bins.size(); ++b) {
    const int low = first + static_cast<int>(b) * BinShots;
    const auto bar = static_cast<int>((bins[b] * BarWidth + fullest - 1) / fullest);
    Append(text, "%3d-%-3d %-*s %llu\n", low, low + BinShots - 1, BarWidth,
           std::string(static_cast<std::size_t>(bar), '#').c_str(),
           static_cast<unsigned long long>(bins[b]));
  }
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
      RunWorker(parent, options, first, last, ends[1]);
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
  ShotCounts counts{}, opponentCounts{};
  std::uint64_t winsFirst = 0, winsSecond = 0;
  ShotTimes times{0, 0, 0};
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
  for (std::size_t s = 0; s < figures.counts.size(); ++s) {
    figures.counts[s] += result.games[s];
    figures.opponentCounts[s] += result.opponentGames[s];
  }
  figures.winsFirst += result.winsFirst;
  figures.winsSecond += result.winsSecond;
  figures.times.total += result.times.total;
  figures.times.worst = std::max(figures.times.worst, result.times.worst);
  figures.times.shots += result.times.shots;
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

// What the shot counts of `games` games say: the mean, the median (the mean
// of the two middle games for an even number), the nearest-rank 95th
// percentile, the most, and the standard deviation and error of the mean.
struct Spread {
  double mean, median;
  int p95, fewest, most;
  double deviation, error;
};

static Spread SpreadOf(const ShotCounts& counts, long games) {
  Spread spread{};
  spread.fewest = 0;
  spread.most = MostShots;
  while (counts[static_cast<std::size_t>(spread.fewest)] == 0) ++spread.fewest;
  while (counts[static_cast<std::size_t>(spread.most)] == 0) --spread.most;
  double total = 0, squares = 0;
  for (int s = spread.fewest; s <= spread.most; ++s) {
    const auto n = static_cast<double>(counts[static_cast<std::size_t>(s)]);
    total += s * n;
    squares += static_cast<double>(s) * s * n;
  }
  const auto n = static_cast<std::uint64_t>(games);
  const auto count = static_cast<double>(games);
  spread.mean = total / count;
  spread.median = n % 2 != 0 ? ShotsAtRank(counts, n / 2 + 1)
                             : (ShotsAtRank(counts, n / 2) + ShotsAtRank(counts, n / 2 + 1)) / 2.0;
  // Nearest rank: the smallest count that at least 95 % of games reach.
  spread.p95 = ShotsAtRank(counts, (95 * n + 99) / 100);
  spread.deviation = games > 1 ? std::sqrt(std::max(0.0, (squares - total * spread.mean) / (count - 1))) : 0;
  spread.error = spread.deviation / std::sqrt(count);
  return spread;
}

static const char* FleetsName(Fleets fleets) {
  return fleets == Fleets::Uniform ? "uniform" : fleets == Fleets::Hidden ? "hidden" : "game";
}

// The figures: the shots line and the speed line first, as they always
// were, then the computer's level, its fleets and the spread of its shots,
// the match's lines and the time of a shot when asked for, and the
// histograms.
static std::string Report(const Options& options, const Figures& figures, double seconds) {
  const Spread mine = SpreadOf(figures.counts, options.games);
  std::string text;
  Append(text, "shots: games=%ld mean=%.2f median=%g p95=%d max=%d\n", options.games, mine.mean,
         mine.median, mine.p95, mine.most);
  // The whole run, from the first fork to the last result, and the mean of
  // what each worker played a second.
  Append(text, "speed: games_per_second=%.0f one_worker=%.0f workers=%ld\n",
         static_cast<double>(options.games) / seconds,
         figures.workerRates / static_cast<double>(options.jobs), options.jobs);
  Append(text, "level: %s fleets=%s sd=%.2f se=%.3f\n", LevelOf(options.level).name,
         FleetsName(FleetsFacing(options, options.opponent)), mine.deviation, mine.error);
  if (options.versus) {
    const Spread theirs = SpreadOf(figures.opponentCounts, options.games);
    Append(text, "versus: %s fleets=%s mean=%.2f median=%g p95=%d max=%d sd=%.2f se=%.3f\n",
           LevelOf(options.opponent).name, FleetsName(FleetsFacing(options, options.level)),
           theirs.mean, theirs.median, theirs.p95, theirs.most, theirs.deviation, theirs.error);
    // The games are split evenly between the two orders, so the share of
    // wins is the mean of the two shares.
    const auto firsts = static_cast<double>((options.games + 1) / 2);
    const auto secondGames = static_cast<double>(options.games / 2);
    const double won = static_cast<double>(figures.winsFirst + figures.winsSecond) /
                       static_cast<double>(options.games);
    Append(text, "match: %s_won=%.4f se=%.4f firing_first=%.4f firing_second=%.4f\n",
           LevelOf(options.level).name, won,
           std::sqrt(won * (1 - won) / static_cast<double>(options.games)),
           static_cast<double>(figures.winsFirst) / firsts,
           secondGames > 0 ? static_cast<double>(figures.winsSecond) / secondGames : 0.0);
  }
  if (options.times)
    Append(text, "shot_time: shots=%llu mean_ms=%.3f worst_ms=%.3f\n",
           static_cast<unsigned long long>(figures.times.shots),
           1000 * figures.times.total / static_cast<double>(std::max<std::uint64_t>(figures.times.shots, 1)),
           1000 * figures.times.worst);
  if (options.histogram) {
    AppendHistogram(text, figures.counts, options.games, mine.fewest, mine.most,
                    options.versus ? LevelOf(options.level).name : "");
    if (options.versus) {
      const Spread theirs = SpreadOf(figures.opponentCounts, options.games);
      AppendHistogram(text, figures.opponentCounts, options.games, theirs.fewest, theirs.most,
                      LevelOf(options.opponent).name);
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::string complaint = ParseOptions(argc, argv, options);
  if (!complaint.empty()) return Refuse(complaint);
  if (options.help) return Help();
  // Hours of games would be lost on an output that takes nothing: a write of
  // no bytes finds one closed, read-only or a full device at once.
  if (write(STDOUT_FILENO, "", 0) < 0) {
    std::fprintf(stderr, "torvenhald-sim: cannot write the figures: %s\n", std::strerror(errno));
    return 1;
  }
  std::vector<Worker> workers;
  Figures figures;
  const auto start = std::chrono::steady_clock::now();
  const bool ran = StartWorkers(options, workers) && CollectResults(workers, figures);
  StopWorkers(workers);
  if (!ran) return 1;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const std::string report = Report(options, figures, elapsed.count());
  if (!WriteAll(STDOUT_FILENO, report.data(), report.size())) {
    std::fprintf(stderr, "torvenhald-sim: cannot write the figures: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
