#include "frontends/common/front_end.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#include "fleet/grids.h"
#include "game/battle_loop.h"
#include "screen/console.h"
#include "screen/drawing.h"

// For RefuseToStart; the front end's own name once it has started.
static const char* Program = "torvenhald";

int PlayFromCommandLine(int argc, const char* const* argv, const FrontEnd& frontEnd) {
  Program = frontEnd.program;
  const OptionsResult result =
      ParseOptions(argc, argv, frontEnd.program, frontEnd.offersNoMouse,
                   frontEnd.offersScreenReader, frontEnd.offersMute, frontEnd.takeRecords != nullptr,
                   frontEnd.playMatch != nullptr);
  const int status = ActOnOptions(result);
  if (status >= 0) return status;
  if (frontEnd.takeRecords != nullptr) {
    const int recordsStatus = frontEnd.takeRecords(result.options);
    if (recordsStatus >= 0) return recordsStatus;
  }
  CalmMode = result.options.calm;
  NextComputerLevel = result.options.level;
  if (frontEnd.takeOptions != nullptr) frontEnd.takeOptions(result.options);
  if (result.options.match != MatchRole::None) {
    frontEnd.playMatch(result.options);
    std::abort();
  }
  RunGame();
}

void RefuseToStart(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", Program, why.c_str());
  // Nothing has started that needs ending, and a match's network threads
  // may already run: the program's static objects are left as they stand.
  std::fflush(nullptr);
  std::_Exit(2);
}

void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

// The same for every console that shows the screen: the model changes, and
// the next wait or poll shows it.
void SetBackground(std::int16_t colour) {
  Screen.background = static_cast<std::uint8_t>(colour);
}
