/*
 * Turns the record options into an exit status or -1 to play, and sets up what happens around each
 * game. When games are kept, a keeper is made and StartGame and KeepGame are hooked into the game:
 * the first notes the clock and the count of random numbers drawn, the second builds a record from
 * them, so a start must come before its keep. A replay makes no keeper and leaves the hooks to
 * StartReplay. Messages that can come up during play go through Tell, which holds them for the
 * exit handler if asked; the rest go straight to standard error.
 */
#include "frontends/common/records.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/levels.h"
#include "frontends/common/front_end.h"
#include "frontends/common/replay.h"
#include "game/played_game.h"
#include "records/figures.h"
#include "records/store.h"

#ifndef TORVENHALD_VERSION
#error "TORVENHALD_VERSION is set by the build"
#endif

namespace {

// Only the pointer is stored here, so the caller's string must last until the exit handler has
// run.
const char* Program = "torvenhald";
const char* FrontEndName = "terminal";
bool TellAtExit = false;
std::vector<std::string> Untold;
// Null unless games are being kept; KeepGame uses it unchecked, which holds because that hook is
// installed only after the keeper is made.
std::unique_ptr<RecordKeeper> Keeper;
Clock::time_point GameStart;
// 0 for the first game of a run; a replay discards this many numbers after seeding to reach the
// same place.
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

// Seconds and milliseconds come from one reading, so they belong together. GameList cuts this text
// by position, so its layout must stay fixed.
std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // Starts at the terminator strftime wrote: 19 characters, then ".250Z" for 250 ms, 24 in all.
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
  // The values are matched to the record by position, so their order must follow its fields.
  Keeper->Keep({UtcNow(), FrontEndName, LevelOf(game.level).name, game.result > 0, game.left,
                game.playerShots, game.playerHits, game.computerShots, game.computerHits,
                static_cast<std::int64_t>(ms), TORVENHALD_VERSION, RandomSeed(), DrawsAtStart,
                game.inputs});
}

bool Print(const std::string& text) {
  // Output is buffered, so a failed write may only show at the flush.
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    TellNow("cannot write to standard output");
    return false;
  }
  return true;
}

// One line per game, numbered from 1 in the order they were kept: the number
// --replay takes.
std::string GameList(const std::vector<GameRecord>& records) {
  std::string text;
  int number = 0;
  for (const GameRecord& record : records) {
    // "2027-01-04T17:31:13.250Z" as "2027-01-04 17:31 UTC".
    const std::string date = record.date.substr(0, 10) + " " + record.date.substr(11, 5) + " UTC";
    char line[160];
    // A game that was left shows as "left" whatever its won flag says.
    std::snprintf(line, sizeof line, "%4d  %s  %-8s  %-4s  %3d shots\n", ++number, date.c_str(),
                  record.opponent.c_str(),
                  record.left ? "left" : record.won ? "won" : "lost", record.playerShots);
    text += line;
  }
  return text;
}

std::optional<std::vector<GameRecord>> Records() {
  std::string why;
  auto records = ReadRecords(Path(), why);
  if (!records) TellNow("cannot read the records: " + why);
  return records;
}

int PrintStats(bool json, bool list) {
  const auto records = Records();
  if (!records) return 1;
  if (list) return Print(GameList(*records)) ? 0 : 1;
  std::vector<std::string> levels;
  for (const Level& level : Levels) levels.emplace_back(level.name);
  const std::vector<OpponentFigures> figures = FiguresOf(*records, levels);
  return Print(json ? FiguresJson(figures) : FiguresTable(figures)) ? 0 : 1;
}

// Sets the game up to play game `number` of the list again, or says why it
// cannot and gives the exit status.
int Replay(int number) {
  const auto records = Records();
  if (!records) return 1;
  const std::string name = "game " + std::to_string(number);
  // A negative number becomes huge in the cast and is refused here too; 0 never arrives, as the
  // caller takes it for no replay. Game 3 is then index 2.
  if (static_cast<std::size_t>(number) > records->size()) {
    TellNow(name + " is not kept: --stats --list numbers the " +
            std::to_string(records->size()) + " games kept");
    return 1;
  }
  const GameRecord& record = (*records)[static_cast<std::size_t>(number) - 1];
  // A replay runs the game's code again, so the version text must match exactly.
  if (record.version != TORVENHALD_VERSION) {
    TellNow(name + " was played with version " + record.version + ", which version " +
            TORVENHALD_VERSION " cannot replay exactly");
    return 1;
  }
  if (LevelNamed(record.opponent) == nullptr) {
    TellNow(name + " was played against " + record.opponent + ", which cannot be replayed");
    return 1;
  }
  // Tell rather than TellNow, since a replay can fail while the game is on the screen.
  StartReplay(record, name, Tell);
  return -1;
}

int Forget(bool yes) {
  const std::string path = Path();
  if (!yes) {
    std::fprintf(stderr, "Remove the records of every game kept in %s? [y/N] ", path.c_str());
    std::string answer;
    // At the end of input the answer stays empty, which counts as no.
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "YES") {
      std::puts("Nothing was removed.");
      return 0;
    }
  }
  std::string why;
  const bool removed = ForgetRecords(path, why);
  // An empty reason with nothing removed means there were no records, which is not an error.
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
  if (options.stats) return PrintStats(options.json, options.list);
  if (options.forget) return Forget(options.yes);
  if (options.replay == 0 && !options.record) return -1;
  // Set before Replay, which hands Tell on.
  TellAtExit = tellAtExit;
  if (tellAtExit) std::atexit(TellUntold);
  // A replay keeps nothing: the game is kept already.
  if (options.replay != 0) return Replay(options.replay);
  FrontEndName = frontEnd;
  Keeper = std::make_unique<RecordKeeper>(Path(), Tell);
  StartPlayedGame = StartGame;
  KeepPlayedGame = KeepGame;
  return -1;
}
