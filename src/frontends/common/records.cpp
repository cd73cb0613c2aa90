#include "frontends/common/records.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "battle/levels.h"
#include "frontends/common/front_end.h"
#include "game/played_game.h"
#include "records/figures.h"
#include "records/store.h"

#ifndef TORVENHALD_VERSION
#error "TORVENHALD_VERSION is set by the build"
#endif

namespace {

const char* Program = "torvenhald";
const char* FrontEndName = "terminal";
bool TellAtExit = false;
std::vector<std::string> Untold;
std::unique_ptr<RecordKeeper> Keeper;
Clock::time_point GameStart;
std::uint64_t DrawsAtStart = 0;

std::string Path() { return RecordsPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }

void TellNow(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", Program, message.c_str());
}

void TellUntold() {
  for (const std::string& message : Untold) TellNow(message);
  Untold.clear();
}

void Tell(const std::string& message) {
  if (TellAtExit)
    Untold.push_back(message);
  else
    TellNow(message);
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(ms.count()));
  return text;
}

void StartGame() {
  GameStart = Clock::now();
  DrawsAtStart = RandomDraws();
}

void KeepGame(const PlayedGame& game) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - GameStart).count();
  Keeper->Keep({UtcNow(), FrontEndName, LevelOf(game.level).name, game.result > 0, game.left,
                game.playerShots, game.playerHits, game.computerShots, game.computerHits,
                static_cast<std::int64_t>(ms), TORVENHALD_VERSION, RandomSeed(), DrawsAtStart,
                game.inputs});
}

int PrintStats(bool json) {
  std::string why;
  const auto records = ReadRecords(Path(), why);
  if (!records) {
    TellNow("cannot read the records: " + why);
    return 1;
  }
  std::vector<std::string> levels;
  for (const Level& level : Levels) levels.emplace_back(level.name);
  const std::vector<OpponentFigures> figures = FiguresOf(*records, levels);
  const std::string text = json ? FiguresJson(figures) : FiguresTable(figures);
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    TellNow("cannot write to standard output");
    return 1;
  }
  return 0;
}

int Forget(bool yes) {
  const std::string path = Path();
  if (!yes) {
    std::fprintf(stderr, "Remove the records of every game kept in %s? [y/N] ", path.c_str());
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "YES") {
      std::puts("Nothing was removed.");
      return 0;
    }
  }
  std::string why;
  const bool removed = ForgetRecords(path, why);
  if (!why.empty()) {
    TellNow("cannot remove " + why);
    return 1;
  }
  std::printf(removed ? "Removed the records in %s.\n" : "No records are kept in %s.\n",
              path.c_str());
  return 0;
}

}  // namespace

int TakeRecordOptions(const Options& options, const char* program, const char* frontEnd,
                      bool tellAtExit) {
  Program = program;
  if (options.stats) return PrintStats(options.json);
  if (options.forget) return Forget(options.yes);
  if (!options.record) return -1;
  FrontEndName = frontEnd;
  TellAtExit = tellAtExit;
  if (tellAtExit) std::atexit(TellUntold);
  Keeper = std::make_unique<RecordKeeper>(Path(), Tell);
  StartPlayedGame = StartGame;
  KeepPlayedGame = KeepGame;
  return -1;
}
