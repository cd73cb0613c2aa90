// Where the records of finished games are kept: one SQLite database per
// player, $XDG_STATE_HOME/torvenhald/records.sqlite, made on first use.
// Nothing in it leaves the machine.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/game_record.h"

struct sqlite3;

// The database's place: $XDG_STATE_HOME/torvenhald/records.sqlite, or
// $HOME/.local/state/torvenhald/records.sqlite when XDG_STATE_HOME is unset,
// empty or not absolute. Either argument may be null; "" without a home.
std::string RecordsPath(const char* stateHome, const char* home);

// The schema's versions, in order; migration i takes a database of version i
// to i + 1 (PRAGMA user_version), each in a transaction of its own.
extern const std::vector<const char*> Migrations;
// The number SQLite keeps in the file's header (PRAGMA application_id) to
// tell our databases from others.
constexpr int RecordsApplicationId = 0x54564844;

// The name a damaged or foreign file is set aside as, at `when` (UTC):
// PATH.damaged-YYYYMMDD-HHMMSS, then -2, -3, ... after it for the n-th try.
std::string SetAsideName(const std::string& path, std::time_t when, int attempt);

// Keeps games in the database at `path`, opened at the first game and held
// open. Whatever goes wrong is told through `tell`, each message once, and
// the game plays on: a damaged or foreign file is set aside under a new name
// and a new database begun; a full disk, a read-only folder or a database of
// a later version keeps nothing and loses nothing already kept.
class RecordKeeper {
 public:
  RecordKeeper(std::string path, std::function<void(const std::string&)> tell);
  ~RecordKeeper();
  RecordKeeper(const RecordKeeper&) = delete;
  RecordKeeper& operator=(const RecordKeeper&) = delete;
  // True once the game is in the database.
  bool Keep(const GameRecord& record);

 private:
  bool Open();
  void Tell(const std::string& message);
  std::string path_;
  std::function<void(const std::string&)> tell_;
  std::vector<std::string> told_;
  sqlite3* db_ = nullptr;
};

// Every game kept at `path`, in the order they were kept; an empty list when
// there is no database yet, nothing (and `why` set) when it cannot be read or
// is not ours.
std::optional<std::vector<GameRecord>> ReadRecords(const std::string& path, std::string& why);

// Removes the database at `path` and its journal: true when something was
// removed; `why` set when something could not be.
bool ForgetRecords(const std::string& path, std::string& why);
