// What every front end with a real clock shares, written once: its start from
// the command line, the pause unit, refusing to start, ending by a quit
// signal, and SetBackground (its turn at each wait and poll is
// console_turn.h's). A front end's main is one call of PlayFromCommandLine;
// its console supplies only what is its own (console_primitives.h says what
// that is).
#pragma once

#include <chrono>
#include <csignal>
#include <string>

#include "game/options.h"

// One unit of Pause, in every front end: the blink of the cursor (5 units
// shown, 5 hidden) then runs about four times a second.
constexpr std::chrono::milliseconds PauseUnit(25);
// The clock of the front ends' waits and timestamps.
using Clock = std::chrono::steady_clock;

// The signals that end the game, as they end any program: Ctrl-C, a kill, a
// hang-up.
constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A front end as its start sees it.
struct FrontEnd {
  const char* program;  // the name it is installed as, in help, version and messages
  bool offersNoMouse;   // takes --no-mouse
  bool offersScreenReader;  // takes --screen-reader
  bool offersMute;          // takes --mute
  // What the console itself takes from the options, before the game opens
  // it; null where it takes nothing.
  void (*takeOptions)(const Options& options);
  // Where it keeps a record of each game (TakeRecordOptions, records.h):
  // acts on --stats and --forget, giving the exit status, or sets up the
  // keeping of games unless --no-record and gives -1 to play. Null where
  // nothing is kept.
  int (*takeRecords)(const Options& options);
  // A match against another player, for --host and --join: its whole run,
  // which ends the program; null where the front end offers none.
  void (*playMatch)(const Options& options);
};

// The whole of a front end's main. Reads the command line; for --help,
// --version or an argument it does not know, prints what it should and gives
// the exit status. Otherwise hands the options to the game and the console,
// once, and runs the game, which ends the program itself.
int PlayFromCommandLine(int argc, const char* const* argv, const FrontEnd& frontEnd);

// The generator's seed for the whole run, the two 32-bit halves that seeded
// it (the seconds since midnight, then the finer part of the clock), and the
// numbers drawn since: a game's place in the run, for a replay.
std::uint64_t RandomSeed();
std::uint64_t RandomDraws();
// The generator where RandomSeed and RandomDraws said it was: seeded from
// `seed` and `draws` numbers drawn. For a kept game's replay.
void SeedRandomAt(std::uint64_t seed, std::uint64_t draws);

// Ends the program, before the game has drawn anything, with one line on
// standard error that names the program and says why, and status 2.
[[noreturn]] void RefuseToStart(const std::string& why);

// Ends the program by `signal` as its default action would, so that the
// shell sees how it ended; for a signal that the program blocked or handled.
[[noreturn]] void EndBySignal(int signal);
