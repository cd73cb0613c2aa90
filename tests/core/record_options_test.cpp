// The options about the records of games, where a front end keeps them and
// where it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "by_name.h"
#include "game/options.h"

namespace {

// Expected word for word where a front end offers records. It has no newline at its end, so Help
// can be compared with it as one line, while the refusals add their own.
const std::string Usage =
    "usage: torvenhald [--calm] [--level LEVEL] [--no-record] [--stats [--json | --list]] "
    "[--forget [--yes]] [--replay N] [--help] [--version]";

// Cases fill this with designated initializers, which must follow the order of the fields here. A
// field left out keeps its default, so a case states only what its arguments change.
struct RecordOptionsCase {
  const char* name;
  // The arguments after the program's name. They are string literals, so the pointers stay good
  // however often a case is copied.
  std::vector<const char*> args;
  bool offersRecords;
  OptionsAction action;
  // What a Play result must hold for options that were not given: the record is kept and the rest
  // is off. They count for Play alone, since Help and Refuse compare only the message.
  bool record = true, stats = false, json = false, forget = false, yes = false;
  bool list = false;
  // 0 stands for no replay asked.
  int replay = 0;
  std::string message = "";  // exact, or for Help its first line
};

class RecordOptions : public ::testing::TestWithParam<RecordOptionsCase> {};

TEST_P(RecordOptions, AskForWhatTheyName) {
  const RecordOptionsCase& c = GetParam();
  // Slot 0 holds the program's name, as in main. No null pointer follows the last argument, so the
  // count is the only bound: "--replay", "12", "--no-record" give a count of 4.
  std::vector<const char*> argv = {"torvenhald"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // The three flags before the last stay false in every case, so only offersRecords varies what is
  // on offer.
  const OptionsResult result = ParseOptions(static_cast<int>(argv.size()), argv.data(),
                                            "torvenhald", false, false, false, c.offersRecords);
  EXPECT_EQ(result.action, c.action);
  // The branch follows the expected action, not the one returned, so a wrong action still shows
  // its message or options beside the first failure. Every field is compared, so an option that
  // also sets another's field fails here.
  if (c.action == OptionsAction::Play) {
    EXPECT_EQ(result.options.record, c.record);
    EXPECT_EQ(result.options.stats, c.stats);
    EXPECT_EQ(result.options.json, c.json);
    EXPECT_EQ(result.options.forget, c.forget);
    EXPECT_EQ(result.options.yes, c.yes);
    EXPECT_EQ(result.options.list, c.list);
    EXPECT_EQ(result.options.replay, c.replay);
    EXPECT_EQ(result.message, "");
  } else if (c.action == OptionsAction::Help) {
    // Only the first line is fixed; the help below it may change freely. Without a newline, find
    // gives npos and substr takes the whole message.
    EXPECT_EQ(result.message.substr(0, result.message.find('\n')), c.message);
  } else {
    // A refusal must match to its last character, the closing newline included.
    EXPECT_EQ(result.message, c.message);
  }
}

// Clash("--json goes with --stats") gives "torvenhald: --json goes with --stats; ", then Usage and
// a newline.
std::string Clash(const std::string& why) { return "torvenhald: " + why + "; " + Usage + "\n"; }
// Where no records are offered, their options are refused like any unknown word, and the shorter
// usage does not mention them. For "--replay 1" only "--replay" is named, not the number after it.
std::string Unknown(const std::string& arg) {
  return "torvenhald: unknown argument '" + arg +
         "'; usage: torvenhald [--calm] [--level LEVEL] [--help] [--version]\n";
}

// Some pairs come in reverse, such as --json before --stats, so a partner must be accepted
// wherever it stands. --yes comes with --no-record to show that just any other option will not do,
// and --list with --json has --stats too, so that neither is refused for lacking it. "1e3" starts
// with a digit, so reading only the leading digits would wrongly give game 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordOptions,
    ::testing::Values(
        RecordOptionsCase{.name = "KeptUnlessAsked", .args = {"--calm"}, .offersRecords = true,
                          .action = OptionsAction::Play},
        RecordOptionsCase{.name = "NoRecord", .args = {"--no-record"}, .offersRecords = true,
                          .action = OptionsAction::Play, .record = false},
        RecordOptionsCase{.name = "Stats", .args = {"--stats"}, .offersRecords = true,
                          .action = OptionsAction::Play, .stats = true},
        RecordOptionsCase{.name = "StatsJsonEitherOrder", .args = {"--json", "--stats"},
                          .offersRecords = true, .action = OptionsAction::Play, .stats = true,
                          .json = true},
        RecordOptionsCase{.name = "Forget", .args = {"--forget"}, .offersRecords = true,
                          .action = OptionsAction::Play, .forget = true},
        RecordOptionsCase{.name = "ForgetYes", .args = {"--forget", "--yes"},
                          .offersRecords = true, .action = OptionsAction::Play, .forget = true,
                          .yes = true},
        RecordOptionsCase{.name = "JsonAlone", .args = {"--json"}, .offersRecords = true,
                          .action = OptionsAction::Refuse,
                          .message = Clash("--json goes with --stats")},
        RecordOptionsCase{.name = "YesAlone", .args = {"--yes", "--no-record"},
                          .offersRecords = true, .action = OptionsAction::Refuse,
                          .message = Clash("--yes goes with --forget")},
        RecordOptionsCase{.name = "StatsAndForget", .args = {"--forget", "--stats"},
                          .offersRecords = true, .action = OptionsAction::Refuse,
                          .message = Clash("--stats and --forget go apart")},
        RecordOptionsCase{.name = "StatsList", .args = {"--list", "--stats"},
                          .offersRecords = true, .action = OptionsAction::Play, .stats = true,
                          .list = true},
        RecordOptionsCase{.name = "ListAlone", .args = {"--list"}, .offersRecords = true,
                          .action = OptionsAction::Refuse,
                          .message = Clash("--list goes with --stats")},
        RecordOptionsCase{.name = "ListAndJson", .args = {"--stats", "--list", "--json"},
                          .offersRecords = true, .action = OptionsAction::Refuse,
                          .message = Clash("--list and --json go apart")},
        RecordOptionsCase{.name = "Replay", .args = {"--replay", "12", "--no-record"},
                          .offersRecords = true, .action = OptionsAction::Play, .record = false,
                          .replay = 12},
        RecordOptionsCase{.name = "ReplayAndStats", .args = {"--replay", "1", "--stats"},
                          .offersRecords = true, .action = OptionsAction::Refuse,
                          .message = Clash("--replay goes apart from --stats, --forget, --host and --join")},
        RecordOptionsCase{.name = "ReplayOfNoNumber", .args = {"--replay", "1e3"},
                          .offersRecords = true, .action = OptionsAction::Refuse,
                          .message = "torvenhald: --replay takes a game's number from --stats "
                                     "--list; " + Usage + "\n"},
        RecordOptionsCase{.name = "ReplayWhereNoneIsKept", .args = {"--replay", "1"},
                          .offersRecords = false, .action = OptionsAction::Refuse,
                          .message = Unknown("--replay")},
        RecordOptionsCase{.name = "HelpNamesThem", .args = {"--help"}, .offersRecords = true,
                          .action = OptionsAction::Help, .message = Usage},
        RecordOptionsCase{.name = "NoRecordWhereNoneIsKept", .args = {"--no-record"},
                          .offersRecords = false, .action = OptionsAction::Refuse,
                          .message = Unknown("--no-record")},
        RecordOptionsCase{.name = "StatsWhereNoneIsKept", .args = {"--stats"},
                          .offersRecords = false, .action = OptionsAction::Refuse,
                          .message = Unknown("--stats")}),
    ByName());

}  // namespace
