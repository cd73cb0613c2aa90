// The terminal console bringing the terminal up to date for one blink of the
// battle cursor: the shade over a cell, then the cell's glyph back, each
// followed by the poll of the battle loop, which updates the terminal.
//
// The terminal is a pseudo-terminal of 80 x 25 whose other end a thread reads
// and counts. It takes the place of standard input and output while the
// benchmark runs; the figures are printed on the real ones in between.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench_board.h"
#include "screen/console.h"
#include "screen/drawing.h"

namespace {

int Terminal = -1;  // the game's end of the pseudo-terminal
int Reader = -1;    // the other end
int OwnInput = -1;
int OwnOutput = -1;
std::atomic<long> BytesSent{0};

void CountBytes() {
  char bytes[4096];
  for (;;) {
    const ssize_t count = read(Reader, bytes, sizeof bytes);
    if (count > 0)
      BytesSent += count;
    else if (count < 0 && errno != EINTR)
      return;
  }
}

void UseTerminal() {
  std::fflush(stdout);
  dup2(Terminal, STDIN_FILENO);
  dup2(Terminal, STDOUT_FILENO);
}

void UseOwnStreams() {
  std::fflush(stdout);
  dup2(OwnInput, STDIN_FILENO);
  dup2(OwnOutput, STDOUT_FILENO);
}

// The reader runs behind the game: waits until it has caught up.
long SettledBytes() {
  long seen = -1;
  while (seen != BytesSent) {
    seen = BytesSent;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return seen;
}

// The game's screen in battle, drawn once, so that each blink changes one
// cell of a whole board.
bool StartTerminal() {
  Reader = posix_openpt(O_RDWR | O_NOCTTY);
  if (Reader < 0 || grantpt(Reader) != 0 || unlockpt(Reader) != 0) return false;
  Terminal = open(ptsname(Reader), O_RDWR | O_NOCTTY);
  if (Terminal < 0) return false;
  const winsize size = {25, 80, 0, 0};
  ioctl(Terminal, TIOCSWINSZ, &size);
  setenv("TERM", "tmux-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  OwnInput = dup(STDIN_FILENO);
  OwnOutput = dup(STDOUT_FILENO);
  std::thread(CountBytes).detach();

  UseTerminal();
  DrawBenchBoard();
  PollKey();
  UseOwnStreams();
  return true;
}

void BM_TerminalBlink(benchmark::State& state) {
  static const bool started = StartTerminal();
  if (!started) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  UseTerminal();
  const long before = SettledBytes();
  for (auto _ : state) {
    PutAt(BlinkRow, BlinkCol, std::string_view(&GlyphShade, 1));
    PollKey();
    PutAt(BlinkRow, BlinkCol, std::string_view(&GlyphBlank, 1));
    PollKey();
  }
  const long sent = SettledBytes() - before;
  UseOwnStreams();
  state.counters["bytes_per_blink"] = static_cast<double>(sent) /
                                      static_cast<double>(state.iterations());
}
BENCHMARK(BM_TerminalBlink);

}  // namespace

BENCHMARK_MAIN();
