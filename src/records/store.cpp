/*
 * Keeps finished games in an SQLite database and reads them back. RecordKeeper opens the database
 * at the first Keep: it makes the folders, inspects what is at the path, sets a damaged or foreign
 * file aside, and brings the schema up to date before anything is written. Each game goes in with
 * its inputs as one transaction, so it is kept whole or not at all. ReadRecords makes the same
 * inspection on a read-only connection and neither creates, migrates nor moves anything. Failures
 * come back as false or an empty optional, with a sentence for the player.
 */
#include "records/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// A relative path in either variable counts as unset. With a state home of "/var/s/" the result is
// "/var/s/torvenhald/records.sqlite"; with only a home of "/home/p" it is
// "/home/p/.local/state/torvenhald/records.sqlite". With neither there is no path, which Open
// reports and ReadRecords takes as no games.
std::string RecordsPath(const char* stateHome, const char* home) {
  std::string folder;
  if (stateHome != nullptr && stateHome[0] == '/')
    folder = stateHome;
  else if (home != nullptr && home[0] == '/')
    folder = home;
  else
    return "";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The loop above leaves one slash of a root folder. Dropping it keeps the result from starting
  // with two.
  if (folder == "/") folder.clear();
  if (stateHome == nullptr || stateHome[0] != '/') folder += "/.local/state";
  return folder + "/torvenhald/records.sqlite";
}

// The first version keeps each game and its inputs; the second finds an
// opponent's games in the order of their dates.
const std::vector<const char*> Migrations = {
    "CREATE TABLE games ("
    " id INTEGER PRIMARY KEY,"
    " date TEXT NOT NULL,"
    " front_end TEXT NOT NULL,"
    " opponent TEXT NOT NULL,"
    " result TEXT NOT NULL CHECK (result IN ('won', 'lost')),"
    " left_by_key INTEGER NOT NULL,"
    " player_shots INTEGER NOT NULL, player_hits INTEGER NOT NULL,"
    " computer_shots INTEGER NOT NULL, computer_hits INTEGER NOT NULL,"
    " ms INTEGER NOT NULL,"
    " version TEXT NOT NULL,"
    " seed INTEGER NOT NULL,"
    " draws_before INTEGER NOT NULL);"
    "CREATE TABLE inputs ("
    " game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,"
    " n INTEGER NOT NULL,"
    " poll INTEGER NOT NULL, units INTEGER NOT NULL,"
    " key INTEGER NOT NULL, pointer INTEGER NOT NULL, row INTEGER NOT NULL, col INTEGER NOT NULL,"
    " PRIMARY KEY (game, n)) WITHOUT ROWID;"
    "PRAGMA application_id = 1414940740;",
    "CREATE INDEX games_by_opponent ON games (opponent, date, id);",
};
// The first migration spells the number out inside its SQL text. If the two differed, Inspect
// would take the game's own files for another program's and have them set aside.
static_assert(RecordsApplicationId == 1414940740);

// The stamp is in UTC, and a number is added only from the second attempt on:
// "records.sqlite.damaged-20270104-173113", then the same with "-2".
std::string SetAsideName(const std::string& path, std::time_t when, int attempt) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return path + ".damaged-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "");
}

namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int BusyMs = 5000;
// SQLite finds these files by the database's name alone, so they have to move or go with it. A
// journal left behind could be applied to a new database of the same name.
const char* const Sidecars[] = {"-journal", "-wal", "-shm"};

// What a file at the records' place holds.
enum class Found { Usable, Later, NotOurs, Failed };

// The message is not returned: callers read it from the connection, and must do so before another
// call replaces it.
bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of the first row of `sql`, as a number or as text.
int ReadOne(sqlite3* db, const char* sql, long long* number, std::string* text) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      if (number != nullptr) *number = sqlite3_column_int64(statement, 0);
      if (text != nullptr) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        *text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
      }
      // A row counts as success. A query without rows returns SQLITE_DONE instead, which the
      // callers treat as a failure, and leaves the outputs untouched.
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(statement);
  return rc;
}

// Read in one transaction, so that a database another game is making at
// this moment is seen before or after, never half made.
Found Inspect(sqlite3* db) {
  if (!Exec(db, "BEGIN")) return Found::Failed;
  long long id = 0, version = 0, objects = 0;
  std::string check;
  int rc = ReadOne(db, "PRAGMA application_id", &id, nullptr);
  if (rc == SQLITE_OK) rc = ReadOne(db, "PRAGMA user_version", &version, nullptr);
  if (rc == SQLITE_OK) rc = ReadOne(db, "SELECT count(*) FROM sqlite_schema", &objects, nullptr);
  // The full check is skipped for a database without any objects, such as one just created by
  // opening it.
  if (rc == SQLITE_OK && objects > 0) rc = ReadOne(db, "PRAGMA quick_check", nullptr, &check);
  Exec(db, "COMMIT");
  // The low byte is SQLite's primary result code, so extended codes for corruption are recognised
  // too. Other errors, a lock for instance, say nothing against the file and must not get it set
  // aside.
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Found::NotOurs;
  if (rc != SQLITE_OK) return Found::Failed;
  // A brand-new file has none of the three and is accepted as it is; Migrate then fills it.
  if (id == 0 && version == 0 && objects == 0) return Found::Usable;
  // Tested before the version, because another program's file may carry a high version number of
  // its own and would otherwise be reported as a later version of the game.
  if (id != RecordsApplicationId || check != "ok") return Found::NotOurs;
  if (version > static_cast<long long>(Migrations.size())) return Found::Later;
  return Found::Usable;
}

// The version is also the index of the next migration. A new file goes from 0 to 1 with the
// tables, from 1 to 2 with the index, and the third pass finds nothing left to do. A file never
// runs a step below its version again, so schema changes belong in a new entry at the end of the
// list.
bool Migrate(sqlite3* db) {
  for (;;) {
    // Takes the write lock before the version is read, so two games starting together cannot both
    // run the same step: the second waits, then sees the new number.
    if (!Exec(db, "BEGIN IMMEDIATE")) return false;
    long long version = 0;
    if (ReadOne(db, "PRAGMA user_version", &version, nullptr) != SQLITE_OK) break;
    if (version >= static_cast<long long>(Migrations.size())) return Exec(db, "COMMIT");
    const std::string next = "PRAGMA user_version = " + std::to_string(version + 1);
    if (!Exec(db, Migrations[static_cast<std::size_t>(version)]) || !Exec(db, next.c_str()) ||
        !Exec(db, "COMMIT"))
      break;
  }
  Exec(db, "ROLLBACK");
  return false;
}

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling link still counts as a name in use.
  return lstat(path.c_str(), &info) == 0;
}

// Renames without ever replacing a file already there.
bool MoveAside(const std::string& from, const std::string& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// The file at `path`, and its journal, under a name no file has yet; "" when
// it could not be moved.
std::string SetAside(const std::string& path, std::string& why) {
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string name = SetAsideName(path, std::time(nullptr), attempt);
    if (Exists(name)) continue;
    if (!MoveAside(path, name)) {
      // Another process took the name between the test above and the rename; the next attempt
      // tries a new one.
      if (errno == EEXIST) continue;
      why = std::strerror(errno);
      return "";
    }
    // Each side file gets the new name plus its own suffix, so it still belongs to the database it
    // came from. A failure here is not reported, since the main file has already moved.
    for (const char* sidecar : Sidecars)
      if (Exists(path + sidecar)) MoveAside(path + sidecar, name + sidecar);
    return name;
  }
  why = "every name for it is taken";
  return "";
}

// The folders above `path`, each made with mode 0700 where it is missing.
bool MakeFolders(const std::string& path, std::string& why) {
  // Starting at 1 skips the root's slash, and the part after the last slash is the file itself, so
  // "/a/b/c" makes "/a" and "/a/b". A folder that already exists is no error.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      why = folder + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Owns a prepared statement and finalizes it on every way out of the scope. A failed preparation
// leaves the handle null, which users must test; finalizing null does nothing. Copies are
// forbidden because two owners would finalize the same handle.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
  ~Statement() { sqlite3_finalize(handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

// Must run inside the caller's transaction: a failure halfway leaves the game's row and some of
// its inputs, which only Keep's rollback removes.
bool Insert(sqlite3* db, const GameRecord& record) {
  Statement game(db,
                 "INSERT INTO games (date, front_end, opponent, result, left_by_key,"
                 " player_shots, player_hits, computer_shots, computer_hits, ms, version, seed,"
                 " draws_before) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement input(db,
                  "INSERT INTO inputs (game, n, poll, units, key, pointer, row, col)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  if (game.handle == nullptr || input.handle == nullptr) return false;
  sqlite3_stmt* g = game.handle;
  sqlite3_bind_text(g, 1, record.date.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(g, 2, record.frontEnd.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(g, 3, record.opponent.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(g, 4, record.won ? "won" : "lost", -1, SQLITE_STATIC);
  sqlite3_bind_int(g, 5, record.left ? 1 : 0);
  sqlite3_bind_int(g, 6, record.playerShots);
  sqlite3_bind_int(g, 7, record.playerHits);
  sqlite3_bind_int(g, 8, record.computerShots);
  sqlite3_bind_int(g, 9, record.computerHits);
  sqlite3_bind_int64(g, 10, record.ms);
  sqlite3_bind_text(g, 11, record.version.c_str(), -1, SQLITE_TRANSIENT);
  // SQLite's integers are signed: the seed's 64 bits are kept as they are.
  sqlite3_bind_int64(g, 12, static_cast<sqlite3_int64>(record.seed));
  sqlite3_bind_int64(g, 13, static_cast<sqlite3_int64>(record.drawsBefore));
  if (sqlite3_step(g) != SQLITE_DONE) return false;
  // The new game's id, under which each of its inputs is filed.
  const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
  int n = 0;
  for (const TakenInput& taken : record.inputs) {
    sqlite3_stmt* i = input.handle;
    // One statement serves all the inputs. It has to be reset after each step, because SQLite
    // refuses new bindings on a statement that has run and not been reset.
    sqlite3_reset(i);
    sqlite3_bind_int64(i, 1, id);
    // Numbered from 0 in the order they were taken, which ReadRecords sorts by to restore the
    // sequence.
    sqlite3_bind_int(i, 2, n++);
    sqlite3_bind_int64(i, 3, taken.poll);
    sqlite3_bind_int64(i, 4, taken.units);
    sqlite3_bind_int(i, 5, taken.key);
    sqlite3_bind_int(i, 6, static_cast<int>(taken.pointer.action));
    sqlite3_bind_int(i, 7, taken.pointer.row);
    sqlite3_bind_int(i, 8, taken.pointer.col);
    if (sqlite3_step(i) != SQLITE_DONE) return false;
  }
  return true;
}

}  // namespace

RecordKeeper::RecordKeeper(std::string path, std::function<void(const std::string&)> tell)
    : path_(std::move(path)), tell_(std::move(tell)) {}

RecordKeeper::~RecordKeeper() { sqlite3_close(db_); }

// Each distinct message is passed on once per keeper, so a lasting fault does not repeat itself
// after every game.
void RecordKeeper::Tell(const std::string& message) {
  if (std::find(told_.begin(), told_.end(), message) != told_.end()) return;
  told_.push_back(message);
  tell_(message);
}

// Leaves db_ null on failure, so the next Keep tries again from the start. The loop goes round
// only after a file has been set aside: the next pass then creates an empty database at the same
// path and migrates it.
bool RecordKeeper::Open() {
  if (db_ != nullptr) return true;
  const std::string notKept = "this game was not kept: ";
  if (path_.empty()) {
    Tell(notKept + "no home folder to keep it in");
    return false;
  }
  std::string why;
  if (!MakeFolders(path_, why)) {
    Tell(notKept + why);
    return false;
  }
  for (;;) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      Tell(notKept + path_ + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
      // SQLite usually hands back a connection even when opening fails, and it has to be closed;
      // closing null does nothing.
      sqlite3_close(db);
      return false;
    }
    sqlite3_busy_timeout(db, BusyMs);
    const Found found = Inspect(db);
    if (found == Found::Usable && Migrate(db)) {
      db_ = db;
      return true;
    }
    // Copied before the close, because the message belongs to the connection.
    why = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (found == Found::Later) {
      Tell(notKept + path_ + " was made by a later version of the game");
      return false;
    }
    // A usable file whose migration failed also ends here: only one found damaged or foreign is
    // ever moved.
    if (found != Found::NotOurs) {
      Tell(notKept + path_ + ": " + why);
      return false;
    }
    const std::string aside = SetAside(path_, why);
    if (aside.empty()) {
      Tell(notKept + path_ + " is damaged or not this game's, and cannot be set aside: " + why);
      return false;
    }
    Tell(path_ + " was damaged or not this game's: set aside as " + aside +
         ", and a new one begun");
  }
}

bool RecordKeeper::Keep(const GameRecord& record) {
  if (!Open()) return false;
  // Taking the write lock at the start means waiting for another game happens here, before any row
  // is written.
  if (Exec(db_, "BEGIN IMMEDIATE")) {
    if (Insert(db_, record) && Exec(db_, "COMMIT")) return true;
  }
  // Read before the rollback, which would replace the message with its own.
  const std::string why = sqlite3_errmsg(db_);
  Exec(db_, "ROLLBACK");
  Tell("this game was not kept: " + path_ + ": " + why);
  return false;
}

std::optional<std::vector<GameRecord>> ReadRecords(const std::string& path, std::string& why) {
  std::vector<GameRecord> records;
  // No file yet means no games, an empty list and not an error.
  if (path.empty() || !Exists(path)) return records;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    why = path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return std::nullopt;
  }
  sqlite3_busy_timeout(db, BusyMs);
  const Found found = Inspect(db);
  if (found != Found::Usable) {
    why = path + (found == Found::NotOurs ? " is damaged or not this game's"
                  : found == Found::Later ? " was made by a later version of the game"
                                          : ": " + std::string(sqlite3_errmsg(db)));
    sqlite3_close(db);
    return std::nullopt;
  }
  // Games and their inputs are read in one transaction, so a game saved meanwhile cannot show up
  // in part.
  bool read = Exec(db, "BEGIN");
  {
    // The block ends the statements' lives before the connection is closed; SQLite refuses to
    // close one that still has statements open.
    Statement games(db,
                    "SELECT id, date, front_end, opponent, result, left_by_key, player_shots,"
                    " player_hits, computer_shots, computer_hits, ms, version, seed, draws_before"
                    " FROM games ORDER BY id");
    Statement inputs(db,
                     "SELECT poll, units, key, pointer, row, col FROM inputs WHERE game = ?"
                     " ORDER BY n");
    read = read && games.handle != nullptr && inputs.handle != nullptr;
    int rc = SQLITE_DONE;
    while (read && (rc = sqlite3_step(games.handle)) == SQLITE_ROW) {
      sqlite3_stmt* g = games.handle;
      const auto text = [g](int column) {
        const unsigned char* value = sqlite3_column_text(g, column);
        return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
      };
      // The values follow GameRecord's field order, and column 0, the id, is used only to find the
      // inputs. The casts undo those in Insert: a seed with all 64 bits set is stored as -1 and
      // comes back unchanged.
      GameRecord record{text(1), text(2), text(3), text(4) == "won", sqlite3_column_int(g, 5) != 0,
                        sqlite3_column_int(g, 6), sqlite3_column_int(g, 7),
                        sqlite3_column_int(g, 8), sqlite3_column_int(g, 9),
                        sqlite3_column_int64(g, 10), text(11),
                        static_cast<std::uint64_t>(sqlite3_column_int64(g, 12)),
                        static_cast<std::uint64_t>(sqlite3_column_int64(g, 13)), {}};
      sqlite3_stmt* i = inputs.handle;
      sqlite3_reset(i);
      sqlite3_bind_int64(i, 1, sqlite3_column_int64(g, 0));
      while (sqlite3_step(i) == SQLITE_ROW)
        record.inputs.push_back(
            {static_cast<std::uint32_t>(sqlite3_column_int64(i, 0)),
             static_cast<std::uint32_t>(sqlite3_column_int64(i, 1)),
             static_cast<std::int16_t>(sqlite3_column_int(i, 2)),
             {static_cast<PointerAction>(sqlite3_column_int(i, 3)),
              static_cast<std::int16_t>(sqlite3_column_int(i, 4)),
              static_cast<std::int16_t>(sqlite3_column_int(i, 5))}});
      records.push_back(std::move(record));
    }
    // Anything but SQLITE_DONE means the scan over the games broke off; the result is then nullopt
    // and not a shortened list.
    read = read && rc == SQLITE_DONE;
  }
  if (!read) why = path + ": " + sqlite3_errmsg(db);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  if (!read) return std::nullopt;
  return records;
}

// Returns true when at least one file was removed, even if another could not be; `why` then names
// the last failure. Files that were not there count as neither.
bool ForgetRecords(const std::string& path, std::string& why) {
  bool removed = false;
  for (const std::string& file :
       {path, path + Sidecars[0], path + Sidecars[1], path + Sidecars[2]}) {
    if (unlink(file.c_str()) == 0)
      removed = true;
    else if (errno != ENOENT)
      why = file + ": " + std::strerror(errno);
  }
  return removed;
}
