// The store: its place, the schema made on first use and migrated from its
// first version, two processes keeping games at once, a damaged or foreign
// file set aside, and a read-only folder or a full disk that keep nothing
// more and lose nothing kept.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/store.h"

namespace {

namespace fs = std::filesystem;

// The seed has its top bit set, so it comes back right only if the store carries it through
// SQLite's signed 64-bit integers without loss. Inputs alternate between a key and a click: with
// three of them, polls 0, 1, 2 have units 0, 10, 20, and the middle one is a left click at 7, 30
// with key 0.
GameRecord Game(const std::string& frontEnd, int inputs = 3) {
  GameRecord record{"2027-01-04T17:31:13.250Z", frontEnd, "hard", true, false, 61, 20, 58, 17,
                    183250, "1.1.0", 0xfedcba9876543210u, 412, {}};
  for (int i = 0; i < inputs; ++i)
    record.inputs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(10 * i),
                             static_cast<std::int16_t>(i % 2 == 0 ? 32 : 0),
                             i % 2 == 0 ? PointerEvent{PointerAction::None, 0, 0}
                                        : PointerEvent{PointerAction::Left, 7, 30}});
  return record;
}

// Compares field by field so that a failure names the field that differs.
void ExpectSame(const GameRecord& a, const GameRecord& b) {
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.frontEnd, b.frontEnd);
  EXPECT_EQ(a.opponent, b.opponent);
  EXPECT_EQ(a.won, b.won);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.playerShots, b.playerShots);
  EXPECT_EQ(a.playerHits, b.playerHits);
  EXPECT_EQ(a.computerShots, b.computerShots);
  EXPECT_EQ(a.computerHits, b.computerHits);
  EXPECT_EQ(a.ms, b.ms);
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.drawsBefore, b.drawsBefore);
  // The loop indexes both lists, so a difference in length ends this function; the calling test
  // goes on.
  ASSERT_EQ(a.inputs.size(), b.inputs.size());
  for (std::size_t i = 0; i < a.inputs.size(); ++i) {
    EXPECT_EQ(a.inputs[i].poll, b.inputs[i].poll);
    EXPECT_EQ(a.inputs[i].units, b.inputs[i].units);
    EXPECT_EQ(a.inputs[i].key, b.inputs[i].key);
    EXPECT_EQ(a.inputs[i].pointer, b.inputs[i].pointer);
  }
}

// Reads in binary, so bytes can be compared exactly. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of the build tree for each test, removed after it.
class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests running at the same time out of each other's
    // folders.
    folder = fs::current_path() /
             ("store-test-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The torvenhald folder is not made here: a test either makes it or leaves that to the store.
    path = (folder / "torvenhald" / "records.sqlite").string();
  }
  void TearDown() override {
    // A test may leave the inner folder at mode 0500, from which nothing can be deleted, so the
    // modes are restored before the removal. The results are ignored, as a folder may not exist.
    chmod(folder.c_str(), 0700);
    chmod((folder / "torvenhald").c_str(), 0700);
    fs::remove_all(folder);
  }

  // A failed read is reported with its reason and then becomes an empty list, so the caller's own
  // checks still run.
  std::vector<GameRecord> Read() {
    std::string why;
    const auto records = ReadRecords(path, why);
    EXPECT_TRUE(records.has_value()) << why;
    return records.value_or(std::vector<GameRecord>{});
  }

  // The callback holds this fixture's address, so a keeper must not outlive the test. Messages of
  // successive keepers gather in the one list.
  RecordKeeper Keeper() {
    return RecordKeeper(path, [this](const std::string& message) { told.push_back(message); });
  }

  fs::path folder;
  std::string path;
  std::vector<std::string> told;
};

// A null pointer stands for a variable that is not set, which differs from one set to an empty
// string.
struct PathCase {
  const char* stateHome;
  const char* home;
  std::string path;
};

// A state home counts only as an absolute path; a relative, empty or unset one gives way to the
// home. When the home is not absolute either, the path is empty. A slash at the end is not
// doubled: /s and /s/ give the same path.
TEST(RecordsPath, FollowsXdgStateHomeAndFallsBackToTheHome) {
  const std::vector<PathCase> cases = {
      {"/s", "/h", "/s/torvenhald/records.sqlite"},
      {"/s/", "/h", "/s/torvenhald/records.sqlite"},
      {"relative", "/h", "/h/.local/state/torvenhald/records.sqlite"},
      {"", "/h", "/h/.local/state/torvenhald/records.sqlite"},
      {nullptr, "/h/", "/h/.local/state/torvenhald/records.sqlite"},
      {nullptr, nullptr, ""},
      {"/", "/h", "/torvenhald/records.sqlite"},
      {"relative", "also relative", ""},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(RecordsPath(c.stateHome, c.home), c.path)
        << (c.stateHome ? c.stateHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(SetAsideName, IsTheUtcTimeThenTheAttempt) {
  const std::time_t when = 1799083873;  // 2027-01-04 17:31:13 UTC
  // The first attempt has no number after the time; the third ends in -3.
  EXPECT_EQ(SetAsideName("/s/records.sqlite", when, 1), "/s/records.sqlite.damaged-20270104-173113");
  EXPECT_EQ(SetAsideName("/s/records.sqlite", when, 3),
            "/s/records.sqlite.damaged-20270104-173113-3");
}

TEST_F(Store, IsMadeOnFirstUseInPrivateFoldersAndGivesBackWhatItKept) {
  // SetUp made this folder; it goes again so that the store has to make three levels of folders
  // itself.
  fs::remove_all(folder);
  path = (folder / "state" / "torvenhald" / "records.sqlite").string();
  // Reading where there is no database is no error: it gives no records and must leave the disk as
  // it was.
  EXPECT_TRUE(Read().empty());
  EXPECT_FALSE(fs::exists(folder)) << "reading made the folders";
  {
    RecordKeeper keeper = Keeper();
    EXPECT_TRUE(keeper.Keep(Game("terminal")));
    // A game without inputs has no rows to join to, and must still come back as a record.
    EXPECT_TRUE(keeper.Keep(Game("window", 0)));
  }
  // Each folder on the way must have mode 0700 exactly, not just the innermost one.
  for (const fs::path& made : {folder, folder / "state", folder / "state" / "torvenhald"})
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  const std::vector<GameRecord> records = Read();
  ASSERT_EQ(records.size(), 2u);
  ExpectSame(records[0], Game("terminal"));
  ExpectSame(records[1], Game("window", 0));
  EXPECT_TRUE(told.empty());

  // Opens the file past the store, to check what is on the disk and not what the store says of it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // The version kept in the file is the number of migrations applied, so a new database has to end
  // at the full count.
  EXPECT_EQ(sqlite3_column_int(statement, 0), static_cast<int>(Migrations.size()));
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// The schema of the first version as it was released, written out here so
// that a change to the migrations cannot change it.
const char* const FirstVersion =
    "CREATE TABLE games (id INTEGER PRIMARY KEY, date TEXT NOT NULL, front_end TEXT NOT NULL,"
    " opponent TEXT NOT NULL, result TEXT NOT NULL CHECK (result IN ('won', 'lost')),"
    " left_by_key INTEGER NOT NULL, player_shots INTEGER NOT NULL, player_hits INTEGER NOT NULL,"
    " computer_shots INTEGER NOT NULL, computer_hits INTEGER NOT NULL, ms INTEGER NOT NULL,"
    " version TEXT NOT NULL, seed INTEGER NOT NULL, draws_before INTEGER NOT NULL);"
    "CREATE TABLE inputs (game INTEGER NOT NULL REFERENCES games (id) ON DELETE CASCADE,"
    " n INTEGER NOT NULL, poll INTEGER NOT NULL, units INTEGER NOT NULL, key INTEGER NOT NULL,"
    " pointer INTEGER NOT NULL, row INTEGER NOT NULL, col INTEGER NOT NULL,"
    " PRIMARY KEY (game, n)) WITHOUT ROWID;"
    "PRAGMA application_id = 1414940740; PRAGMA user_version = 1;"
    "INSERT INTO games VALUES (1, '2026-12-31T23:59:59.999Z', 'window', 'easy', 'lost', 1,"
    " 3, 1, 4, 2, 9000, '1.0.0', -81985529216486896, 0);"
    "INSERT INTO inputs VALUES (1, 0, 0, 0, 79, 0, 0, 0), (1, 1, 5, 30, 0, 2, 9, 31);";

TEST_F(Store, MigratesADatabaseOfTheFirstVersionKeepingItsGames) {
  // SQLite makes a missing file but not a missing folder.
  fs::create_directories(fs::path(path).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, FirstVersion, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);

  // The old file is opened by a keeper first, so the migration happens on the way to keeping a new
  // game. The keeper is a temporary, gone at the end of the statement, before the file is read.
  EXPECT_TRUE(Keeper().Keep(Game("terminal")));
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(told.empty()) << told.front();
  const std::vector<GameRecord> records = Read();
  ASSERT_EQ(records.size(), 2u);
  // The row's seed, -81985529216486896, is the same 64 bits as 0xfedcba9876543210. Its result
  // 'lost' with left_by_key 1 becomes won false and left true, and pointer 2 becomes a left click.
  GameRecord first{"2026-12-31T23:59:59.999Z", "window", "easy", false, true, 3, 1, 4, 2, 9000,
                   "1.0.0", 0xfedcba9876543210u, 0,
                   {{0, 0, 79, {PointerAction::None, 0, 0}}, {5, 30, 0, {PointerAction::Left, 9, 31}}}};
  ExpectSame(records[0], first);
  ExpectSame(records[1], Game("terminal"));

  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // One row answers both questions: the version reached, and whether the schema now holds
  // games_by_opponent, which the first version lacks.
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT user_version FROM pragma_user_version),"
                     " (SELECT count(*) FROM sqlite_schema WHERE name = 'games_by_opponent')",
                     -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), static_cast<int>(Migrations.size()));
  EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// Two processes, each released at the same moment, each keeping games as
// fast as it can into a database that neither has made yet.
TEST_F(Store, TwoProcessesEndingGamesAtOnceBothKeepThemAll) {
  constexpr int Games = 30;
  // The children wait on this pipe, so that neither starts while the other is still being forked.
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  std::vector<pid_t> children;
  for (const char* name : {"first", "second"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // With its own copy of the writing end open, a child would never see the end of the pipe if
      // the parent failed before writing, and would wait for ever.
      close(release[1]);
      char go = 0;
      // Takes exactly one byte, leaving the other for the second child. Status 3 means there was
      // no start signal, status 1 that a game was refused.
      if (read(release[0], &go, 1) != 1) _exit(3);
      RecordKeeper keeper(path, [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
      });
      for (int game = 0; game < Games; ++game)
        if (!keeper.Keep(Game(name, 40))) _exit(1);
      // Leaves without running the exit handlers or flushing the output buffers copied from the
      // parent, and without returning into the test runner.
      _exit(0);
    }
    children.push_back(child);
  }
  close(release[0]);
  // Two bytes, one for each child, written at once.
  ASSERT_EQ(write(release[1], "gg", 2), 2);
  close(release[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::vector<GameRecord> records = Read();
  // Two times 30 games makes 60; with 30 from the first process below, the other 30 are the
  // second's.
  ASSERT_EQ(records.size(), 2u * Games);
  int first = 0;
  for (const GameRecord& record : records) {
    first += record.frontEnd == "first";
    // A game whose inputs were mixed up with, or lost to, the other process would not have its 40.
    EXPECT_EQ(record.inputs.size(), 40u);
  }
  EXPECT_EQ(first, Games);
}

struct DamagedCase {
  const char* name;
  std::string contents;  // the file found at the records' place
};

// A file of SQLite's with no application id of ours, and one with ours
// whose pages are overwritten.
std::string ForeignDatabase(const fs::path& where) {
  sqlite3* db = nullptr;
  sqlite3_open(where.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr,
               nullptr, nullptr);
  // Closed before its bytes are read, so that the file is complete.
  sqlite3_close(db);
  const std::string bytes = Contents(where);
  fs::remove(where);
  return bytes;
}

std::string DamagedDatabase(const fs::path& where) {
  {
    RecordKeeper keeper(where.string(), [](const std::string&) {});
    // The 300 inputs give the database real content beyond its first page, for the loop below to
    // overwrite.
    keeper.Keep(Game("terminal", 300));
  }
  std::string bytes = Contents(where);
  fs::remove(where);
  // The first 4096 bytes stay, and with them SQLite's header, which holds the application id: the
  // file still looks like ours and fails only further in. The byte at 4096 becomes 0, the next 7,
  // then 14.
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

TEST_F(Store, ADamagedOrForeignFileIsSetAsideUnderANewNameAndToldOnce) {
  const std::vector<DamagedCase> cases = {
      {"not SQLite", std::string(3000, 'x') + "not a database\n"},
      {"empty of our schema but not of others", ForeignDatabase(folder / "foreign")},
      {"ours, damaged", DamagedDatabase(folder / "damaged")},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so messages and files of the one before are cleared.
    told.clear();
    fs::remove_all(folder / "torvenhald");
    fs::create_directories(folder / "torvenhald");
    { std::ofstream(path, std::ios::binary) << c.contents; }
    // The names of this second and the next two are taken already.
    const std::time_t now = std::time(nullptr);
    // Three seconds are covered because the clock may move on between here and the first Keep. The
    // store then finds the plain name taken and has to choose another, not overwrite it.
    for (int later = 0; later < 3; ++later)
      std::ofstream(SetAsideName(path, now + later, 1)) << "set aside before";

    RecordKeeper keeper = Keeper();
    EXPECT_TRUE(keeper.Keep(Game("terminal")));
    EXPECT_TRUE(keeper.Keep(Game("window")));
    // Two games were kept but one message is expected: the second goes into the new database with
    // nothing to tell. It also guards told[0].
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("set aside as " + path + ".damaged-"), std::string::npos) << told[0];
    int before = 0, aside = 0;
    for (const auto& entry : fs::directory_iterator(folder / "torvenhald")) {
      const std::string name = entry.path().string();
      // True when the name does not begin with the prefix, which skips the new database and
      // whatever SQLite keeps beside it.
      if (name.rfind(path + ".damaged-", 0) != 0) continue;
      const std::string bytes = Contents(entry.path());
      before += bytes == "set aside before";
      aside += bytes == c.contents;
      if (bytes == c.contents) {
        // The message must give the name really used, so that the player can find the old file.
        EXPECT_NE(told[0].find(name), std::string::npos);
      }
    }
    // The three older files are untouched, and the found file is there once, byte for byte.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Read().size(), 2u);
  }
}

// In a child of its own mount namespace, so that its mounts end with it:
// `scenario` gives "" when all went as it should, or what did not; 77 from
// the child when the mounts are refused.
std::string InPrivateMounts(const std::function<std::string()>& scenario, bool& skipped) {
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // The new namespace starts with the mounts of the old one, and where those are shared a mount
    // would spread back. Making the whole tree private first prevents that.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      _exit(77);
    const std::string failure = scenario();
    // The text goes through the pipe because an exit status has room for a small number only.
    if (!failure.empty() && write(report[1], failure.data(), failure.size()) < 0) _exit(2);
    _exit(failure.empty() ? 0 : 1);
  }
  // While the parent holds a writing end, the reading loop below never comes to an end.
  close(report[1]);
  std::string failure;
  char buffer[512];
  // Reads to the end before waiting for the child, which could otherwise block on a full pipe
  // while the parent waits for it.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // The scenario may also leave with 77, when a mount of its own is refused.
  skipped = WIFEXITED(status) && WEXITSTATUS(status) == 77;
  // Status 0 or 1 is an ordinary outcome. Something else, such as a signal, may come with no text,
  // so it is added to make the result non-empty.
  if (!skipped && !(WIFEXITED(status) && WEXITSTATUS(status) <= 1))
    failure += " (the child ended with status " + std::to_string(status) + ")";
  return failure;
}

// One game kept by one run of the game, then the folder made read-only or
// the disk filled: every game of the next run is refused and told once, and
// the one kept is still there.
std::string KeptThenRefused(const std::string& path, const std::function<bool()>& spoil,
                            const std::function<void()>& mend, int inputs) {
  // This keeper is gone at the end of the condition, so its run is over before the place is
  // spoiled.
  if (!RecordKeeper(path, [](const std::string&) {}).Keep(Game("terminal")))
    return "the first game was not kept";
  if (!spoil()) return "could not spoil the place";
  std::vector<std::string> told;
  RecordKeeper keeper(path, [&told](const std::string& message) { told.push_back(message); });
  if (keeper.Keep(Game("window", inputs))) return "a game was kept where it cannot be";
  if (keeper.Keep(Game("window", inputs))) return "a second game was kept where it cannot be";
  // Two refusals by one keeper, one message.
  if (told.size() != 1) return "told " + std::to_string(told.size()) + " times";
  if (told[0].find("this game was not kept: " + path) != 0) return "told: " + told[0];
  // Undoes the spoiling where reading needs it. For the read-only mount it does nothing, so there
  // the kept game is read from the place as it is.
  mend();
  std::string why;
  const auto records = ReadRecords(path, why);
  if (!records || records->size() != 1) return "the kept game is lost: " + why;
  return "";
}

TEST_F(Store, AReadOnlyFolderKeepsNothingMoreTellsItOnceAndLosesNothing) {
  const fs::path place = folder / "torvenhald";
  fs::create_directories(place);
  if (geteuid() != 0) {
    // Mode 0500 still lets the folder be entered and listed, but no file can be made in it, such
    // as the journal SQLite needs for writing.
    EXPECT_EQ(KeptThenRefused(
                  path, [&] { return chmod(place.c_str(), 0500) == 0; },
                  [&] { chmod(place.c_str(), 0700); }, 3),
              "");
    return;
  }
  // Root writes into any folder whatever its mode: a read-only mount.
  bool skipped = false;
  const std::string failure = InPrivateMounts(
      [&] {
        // Mounted over the empty folder before the first game is kept, so that game lands on the
        // tmpfs which is then made read-only.
        if (mount("records", place.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
          _exit(77);
        return KeptThenRefused(
            path,
            [&] {
              // Remounting changes the flags and keeps the files, unlike a new mount, which would
              // hide the kept game.
              return mount(nullptr, place.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            },
            [] {}, 3);
      },
      skipped);
  if (skipped) {
    GTEST_SKIP() << "a read-only mount needs a mount namespace, which is refused here";
  }
  EXPECT_EQ(failure, "");
}

TEST_F(Store, AFullDiskKeepsNothingMoreTellsItOnceAndLosesNothing) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a full disk is a small tmpfs, which only root may mount";
  }
  const fs::path place = folder / "torvenhald";
  fs::create_directories(place);
  bool skipped = false;
  const std::string failure = InPrivateMounts(
      [&] {
        // Small enough to fill at once, with room for a database of one short game.
        if (mount("records", place.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) _exit(77);
        const fs::path filler = place / "filler";
        // The refused games have 20000 inputs each, too many for space left over in pages the
        // database already has. The filler is deleted before the reading.
        return KeptThenRefused(
            path,
            [&] {
              std::ofstream out(filler, std::ios::binary);
              const std::string block(4096, 'f');
              // Up to 1024 blocks of 4096 bytes, 4 MiB against 256 KiB, so the space runs out
              // first. Flushing each block makes the failure show in the stream, which ends the
              // loop.
              for (int i = 0; i < 1024 && out.write(block.data(), block.size()); ++i)
                out.flush();
              return true;
            },
            [&] { fs::remove(filler); }, 20000);
      },
      skipped);
  if (skipped) {
    GTEST_SKIP() << "a small tmpfs needs a mount namespace, which is refused here";
  }
  EXPECT_EQ(failure, "");
}

}  // namespace
