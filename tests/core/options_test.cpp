// The command line: what each argument list asks for, the texts printed,
// and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleet/grids.h"
#include "game/options.h"
#include "test_support.h"

namespace {

// The line expected where --no-mouse is offered and the other optional switches are not. It is the
// default of Refusal and a part of LevelRefusal, which is built from it at start-up, so it has to
// stay defined above that constant.
const std::string Usage =
    "usage: torvenhald [--calm] [--level LEVEL] [--no-mouse] [--help] [--version]";
// The usage names just the options offered, so a case with offersNoMouse false and nothing else
// offered expects this shorter line, both in its help and after a refusal.
const std::string UsageWithoutMouse =
    "usage: torvenhald [--calm] [--level LEVEL] [--help] [--version]";

// One argument list, the options the program offers for it, and the result expected. The cases
// name the members they set, and C++ wants those names in the order of declaration: moving a
// member here means reordering the cases that set it. A case leaves out whatever keeps its
// default.
struct OptionsCase {
  const char* name;
  std::vector<const char*> args;  // after the program's name
  // Whether --no-mouse exists for this run. With false the argument is refused as an unknown one
  // and is gone from the usage line.
  bool offersNoMouse;
  OptionsAction action;
  // These defaults, with those of the members below, are also what a game gets when its argument
  // list says nothing on the matter: NoneIsTheGame checks them with no arguments.
  bool calm = false, mouse = true;  // when the game is to start
  // For Version and Refuse the text includes its closing newline; for Help it stops before the
  // first one. A Play case leaves it out, as the test then expects an empty message whatever
  // stands here.
  std::string message = "";         // exact, or for Help its first line
  bool offersScreenReader = false;
  bool screenReader = false;
  bool offersMute = false;
  // The option is the negative one: --mute, where offered, turns this to false.
  bool sound = true;
  // LevelNormal is expected both when --level is absent and when the last one given says normal:
  // "--level hard --level normal" ends at normal, so a later level replaces an earlier one.
  std::int16_t level = LevelNormal;
  // Offers --host, --join, --server and --listen together. With false, --host is refused as an
  // unknown argument, with no talk of matches.
  bool offersMatch = false;
  MatchRole match = MatchRole::None;
  std::string join = "", server = "", listen = "";
};

class Arguments : public ::testing::TestWithParam<OptionsCase> {};

// Runs the parser on the case's list and compares the whole result for a game, or the message
// alone for the other actions. Nothing is printed here; where the message goes is tested by Acting
// below.
TEST_P(Arguments, AskForWhatTheyName) {
  const OptionsCase& c = GetParam();
  // The program's name takes index 0, as in main, so the arguments proper start at 1. Unlike
  // main's array this one has no null after its last element: the parser has to stop by the count,
  // which matters for a list ending in "--level" or "--join".
  std::vector<const char*> argv = {"torvenhald"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // The name in the messages is passed apart from argv. The seventh argument is fixed at false, so
  // the usage texts above hold for that setting; HelpText passes true for it.
  const OptionsResult result =
      ParseOptions(static_cast<int>(argv.size()), argv.data(), "torvenhald",
                   c.offersNoMouse, c.offersScreenReader, c.offersMute, false, c.offersMatch);

  EXPECT_EQ(result.action, c.action);
  // The branch follows the expected action, not the one returned, so a wrong action also shows how
  // the message differs. The options are compared for Play alone.
  if (c.action == OptionsAction::Play) {
    EXPECT_EQ(result.options.calm, c.calm);
    EXPECT_EQ(result.options.screenReader, c.screenReader);
    EXPECT_EQ(result.options.mouse, c.mouse);
    EXPECT_EQ(result.options.sound, c.sound);
    EXPECT_EQ(result.options.level, c.level);
    EXPECT_EQ(result.options.match, c.match);
    EXPECT_EQ(result.options.join, c.join);
    EXPECT_EQ(result.options.server, c.server);
    EXPECT_EQ(result.options.listen, c.listen);
    // A game about to start has nothing to print.
    EXPECT_EQ(result.message, "");
  } else if (c.action == OptionsAction::Help) {
    // The help goes on with a line for each option, which HelpText looks at; here its usage line
    // is enough. Without any newline find gives npos and the whole text is compared.
    EXPECT_EQ(result.message.substr(0, result.message.find('\n')), c.message);
  } else {
    // Version and Refuse are compared to the last character, newline included.
    EXPECT_EQ(result.message, c.message);
  }
}

// The refusal of an argument the program doesn't know, quoted so that an empty one still shows, as
// ''. The usage passed must suit the options the case offers: "--no-mouse" refused where it isn't
// offered needs UsageWithoutMouse.
std::string Refusal(const std::string& arg, const std::string& usage = Usage) {
  return "torvenhald: unknown argument '" + arg + "'; " + usage + "\n";
}
// The usage once a match is offered beside the mouse option. The bar marks --host and --join as
// alternatives, and HostAndJoin checks that giving both is refused. The order shown binds nobody:
// "--listen" before "--host" is accepted.
const std::string MatchUsage =
    "usage: torvenhald [--calm] [--level LEVEL] [--no-mouse] [--host | --join CODE] "
    "[--server URL] [--listen ADDR:PORT] [--help] [--version]";
// For arguments that are known but lack a value or don't go together: the reason stands in place
// of "unknown argument". It ends in MatchUsage, so it suits cases that offer both the mouse option
// and a match.
std::string MatchRefusal(const std::string& why) {
  return "torvenhald: " + why + "; " + MatchUsage + "\n";
}
// The std::string comes first because the version is a macro: were it a literal, two literals
// could not be joined with +.
const std::string Version = std::string("torvenhald ") + TORVENHALD_VERSION + "\n";
// One text serves a missing level and an unknown one. Names are matched by case, so "Hard" is
// refused with it, while "--level=hard" is no known argument at all and gets Refusal instead.
const std::string LevelRefusal = "torvenhald: --level takes easy, normal or hard; " + Usage + "\n";

// The list is read from the left, and the first of help, version or an unknown argument settles
// it: "--help --bogus" gives the help, "--bogus --help" the refusal. Conflicts between options
// don't depend on order: --level is refused both after --host and before --join. A lone --listen
// is told it needs --host or --join; with --join, or with --host and --server, it gets the other
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(
        OptionsCase{.name = "NoneIsTheGame", .args = {}, .offersNoMouse = true,
                    .action = OptionsAction::Play, .calm = false, .mouse = true},
        OptionsCase{.name = "Calm", .args = {"--calm"}, .offersNoMouse = true,
                    .action = OptionsAction::Play, .calm = true, .mouse = true},
        OptionsCase{.name = "NoMouse", .args = {"--no-mouse"},
                    .offersNoMouse = true, .action = OptionsAction::Play,
                    .calm = false, .mouse = false},
        OptionsCase{.name = "CalmTwiceAndNoMouse",
                    .args = {"--calm", "--no-mouse", "--calm"},
                    .offersNoMouse = true, .action = OptionsAction::Play,
                    .calm = true, .mouse = false},
        OptionsCase{.name = "ScreenReader", .args = {"--screen-reader", "--calm"},
                    .offersNoMouse = true, .action = OptionsAction::Play, .calm = true,
                    .mouse = true, .offersScreenReader = true, .screenReader = true},
        OptionsCase{.name = "ScreenReaderRefusedWhereNotOffered",
                    .args = {"--screen-reader"}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse, .message = Refusal("--screen-reader")},
        OptionsCase{.name = "HelpWithScreenReader", .args = {"--help"}, .offersNoMouse = true,
                    .action = OptionsAction::Help,
                    .message = "usage: torvenhald [--calm] [--level LEVEL] [--no-mouse] [--screen-reader] "
                               "[--help] [--version]",
                    .offersScreenReader = true},
        OptionsCase{.name = "Mute", .args = {"--mute", "--calm"}, .offersNoMouse = false,
                    .action = OptionsAction::Play, .calm = true, .offersMute = true,
                    .sound = false},
        OptionsCase{.name = "MuteRefusedWhereNotOffered", .args = {"--mute"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = Refusal("--mute")},
        OptionsCase{.name = "HelpWithMute", .args = {"--help"}, .offersNoMouse = false,
                    .action = OptionsAction::Help,
                    .message = "usage: torvenhald [--calm] [--level LEVEL] [--mute] [--help] [--version]",
                    .offersMute = true},
        OptionsCase{.name = "NoMouseRefusedWhereNotOffered",
                    .args = {"--no-mouse"}, .offersNoMouse = false,
                    .action = OptionsAction::Refuse,
                    .message = Refusal("--no-mouse", UsageWithoutMouse)},
        OptionsCase{.name = "Help", .args = {"--help"}, .offersNoMouse = true,
                    .action = OptionsAction::Help, .message = Usage},
        OptionsCase{.name = "HelpWithoutNoMouse", .args = {"--help"},
                    .offersNoMouse = false, .action = OptionsAction::Help,
                    .message = UsageWithoutMouse},
        OptionsCase{.name = "Version", .args = {"--version"},
                    .offersNoMouse = true, .action = OptionsAction::Version,
                    .message = Version},
        OptionsCase{.name = "FirstOfHelpAndVersionWins",
                    .args = {"--calm", "--version", "--help"},
                    .offersNoMouse = true, .action = OptionsAction::Version,
                    .message = Version},
        OptionsCase{.name = "HelpBeforeAnUnknownOne",
                    .args = {"--help", "--bogus"}, .offersNoMouse = true,
                    .action = OptionsAction::Help, .message = Usage},
        OptionsCase{.name = "UnknownBeforeHelp", .args = {"--bogus", "--help"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = Refusal("--bogus")},
        OptionsCase{.name = "ShortForm", .args = {"-h"}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse, .message = Refusal("-h")},
        OptionsCase{.name = "WithAValue", .args = {"--calm=1"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = Refusal("--calm=1")},
        OptionsCase{.name = "EmptyArgument", .args = {""}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse, .message = Refusal("")},
        OptionsCase{.name = "PlainWordAfterAnOption", .args = {"--calm", "x"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = Refusal("x")},
        OptionsCase{.name = "LevelHard", .args = {"--level", "hard", "--calm"},
                    .offersNoMouse = true, .action = OptionsAction::Play, .calm = true,
                    .level = LevelHard},
        OptionsCase{.name = "LevelEasy", .args = {"--level", "easy"}, .offersNoMouse = true,
                    .action = OptionsAction::Play, .level = LevelEasy},
        OptionsCase{.name = "LevelNormal", .args = {"--level", "hard", "--level", "normal"},
                    .offersNoMouse = true, .action = OptionsAction::Play},
        OptionsCase{.name = "LevelUnknown", .args = {"--level", "Hard"}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse, .message = LevelRefusal},
        OptionsCase{.name = "LevelMissing", .args = {"--calm", "--level"}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse, .message = LevelRefusal},
        OptionsCase{.name = "LevelWithEquals", .args = {"--level=hard"}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse, .message = Refusal("--level=hard")},
        OptionsCase{.name = "LevelNameAlone", .args = {"hard"}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse, .message = Refusal("hard")},
        OptionsCase{.name = "Host", .args = {"--host", "--calm"}, .offersNoMouse = true,
                    .action = OptionsAction::Play, .calm = true, .offersMatch = true,
                    .match = MatchRole::Host},
        OptionsCase{.name = "HostOnARelayListening", .args = {"--listen", "0.0.0.0:8347", "--host"},
                    .offersNoMouse = true, .action = OptionsAction::Play, .offersMatch = true,
                    .match = MatchRole::Host, .listen = "0.0.0.0:8347"},
        OptionsCase{.name = "HostOnAServer", .args = {"--host", "--server", "ws://a:1"},
                    .offersNoMouse = true, .action = OptionsAction::Play, .offersMatch = true,
                    .match = MatchRole::Host, .server = "ws://a:1"},
        OptionsCase{.name = "Join", .args = {"--join", "127.0.0.1:9/K7M2PQ"},
                    .offersNoMouse = true, .action = OptionsAction::Play, .offersMatch = true,
                    .match = MatchRole::Join, .join = "127.0.0.1:9/K7M2PQ"},
        OptionsCase{.name = "HostRefusedWhereNotOffered", .args = {"--host"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = Refusal("--host")},
        OptionsCase{.name = "HelpWithMatch", .args = {"--help"}, .offersNoMouse = true,
                    .action = OptionsAction::Help, .message = MatchUsage, .offersMatch = true},
        OptionsCase{.name = "LevelWithHost", .args = {"--host", "--level", "normal"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal(
                        "--level is for a game against the computer, not with --host"),
                    .offersMatch = true},
        OptionsCase{.name = "LevelBeforeJoin", .args = {"--level", "easy", "--join", "K7M2PQ"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal(
                        "--level is for a game against the computer, not with --join"),
                    .offersMatch = true},
        OptionsCase{.name = "ServerAlone", .args = {"--server", "ws://a:1"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal("--server needs --host or --join"),
                    .offersMatch = true},
        OptionsCase{.name = "ListenAlone", .args = {"--listen", "127.0.0.1:1"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal("--listen needs --host or --join"),
                    .offersMatch = true},
        OptionsCase{.name = "ListenWithJoin", .args = {"--join", "K7M2PQ", "--listen", "a:1"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal("--listen is for --host without --server"),
                    .offersMatch = true},
        OptionsCase{.name = "ListenWithServer",
                    .args = {"--host", "--server", "ws://a:1", "--listen", "a:1"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal("--listen is for --host without --server"),
                    .offersMatch = true},
        OptionsCase{.name = "HostAndJoin", .args = {"--host", "--join", "K7M2PQ"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal("--host and --join exclude each other"),
                    .offersMatch = true},
        OptionsCase{.name = "JoinWithoutCode", .args = {"--join"}, .offersNoMouse = true,
                    .action = OptionsAction::Refuse,
                    .message = MatchRefusal("--join takes a room's code"), .offersMatch = true},
        OptionsCase{.name = "ServerWithoutUrl", .args = {"--host", "--server"},
                    .offersNoMouse = true, .action = OptionsAction::Refuse,
                    .message = MatchRefusal("--server takes a URL"), .offersMatch = true}),
    ByName());

// Offers everything at once, so that no option is missing from the help for want of being offered.
TEST(HelpText, NamesEveryOptionOnALineOfItsOwn) {
  const char* argv[] = {"torvenhald", "--help"};
  const std::string text = ParseOptions(2, argv, "torvenhald", true, true, true, true, true).message;
  // The newline and two spaces before the name and the space after it pick out the option's own
  // line. The usage line can't satisfy the search, since it puts a bracket or a single space
  // before a name.
  for (const char* option : {"--calm", "--level", "--no-mouse", "--screen-reader", "--mute",
                             "--host", "--join", "--server", "--listen", "--help", "--version"})
    EXPECT_NE(text.find("\n  " + std::string(option) + " "), std::string::npos)
        << option << " in:\n" << text;
  EXPECT_EQ(text.back(), '\n');
  // The keys that look again, where the option that shows their answers is.
  const std::string reader = text.substr(text.find("--screen-reader "));
  // The text is cut at the next line that starts an option, so the keys must be named in the
  // description of --screen-reader itself and not further down. The search for its start includes
  // a trailing space, which passes over "[--screen-reader]" in the usage line.
  EXPECT_NE(reader.substr(0, reader.find("\n  --")).find("the keys r, c, f, s and l"),
            std::string::npos)
      << text;
}

// An action, the exit status it must give and the stream its message must reach.
struct StatusCase {
  const char* name;
  OptionsAction action;
  // -1 is no exit status: it tells the caller to go on and start the game. Help and version end
  // with 0, a refusal with 2.
  int status;
  bool toStdout, toStderr;
};

class Acting : public ::testing::TestWithParam<StatusCase> {};

// The result is put together by hand, so printing and status are tested without the parser.
TEST_P(Acting, PrintsWhereItBelongsAndGivesTheStatus) {
  const StatusCase& c = GetParam();
  // The options are filled by position and so follow the order of their members; a member added
  // among the first five shifts these values. The message is empty for Play, as the parser leaves
  // it.
  const OptionsResult result{c.action, {false, true, false, true, LevelNormal},
                             c.action == OptionsAction::Play ? "" : "text\n", "torvenhald"};
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Called while both streams are captured, so that text on the wrong one is caught as well as
  // text missing from the right one.
  EXPECT_EQ(ActOnOptions(result), c.status);
  // Fetching the text also ends the capture. Both streams are fetched before the comparisons, so
  // that a failure of those is printed to the real output.
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Compared whole: the message goes out as it is, with no newline or program name added.
  EXPECT_EQ(out, c.toStdout ? "text\n" : "");
  EXPECT_EQ(err, c.toStderr ? "text\n" : "");
}

// Help that was asked for is output and goes to stdout with success; a refusal goes to stderr,
// which keeps it out of a pipe reading the program's output.
INSTANTIATE_TEST_SUITE_P(
    Actions, Acting,
    ::testing::Values(
        StatusCase{.name = "PlayStartsTheGame", .action = OptionsAction::Play,
                   .status = -1, .toStdout = false, .toStderr = false},
        StatusCase{.name = "Help", .action = OptionsAction::Help, .status = 0,
                   .toStdout = true, .toStderr = false},
        StatusCase{.name = "Version", .action = OptionsAction::Version,
                   .status = 0, .toStdout = true, .toStderr = false},
        StatusCase{.name = "Refuse", .action = OptionsAction::Refuse,
                   .status = 2, .toStdout = false, .toStderr = true}),
    ByName());

}  // namespace
