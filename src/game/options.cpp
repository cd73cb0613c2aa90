/*
 * Turns a command line into a result that holds an action, the options and a message, then carries
 * that action out. ParseOptions reads the arguments from left to right and stops at the first one
 * it refuses, or at --help or --version. Rules between options wait until the whole line is read,
 * so that the order of the arguments does not matter to them. Parsing prints nothing: the text
 * travels in the result to ActOnOptions, which writes it and gives the exit status. The front
 * end's offers decide which options are known and which ones the help and usage name.
 */
#include "game/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "battle/levels.h"
#include "fleet/grids.h"

#ifndef TORVENHALD_VERSION
#error "TORVENHALD_VERSION is set by the build"
#endif

// Hands back the same object it was given, so that a caller can refuse and return in one
// statement. It adds the closing newline itself: `why` comes without one. The options read so far
// stay in the result.
static OptionsResult& Refused(OptionsResult& result, const std::string& why) {
  result.action = OptionsAction::Refuse;
  result.message = why + "\n";
  return result;
}

// The help's text for --level, from the table of levels, wrapped as the
// help's other lines are below the column where an option's text starts.
static std::string LevelHelp() {
  // With the 21 blanks of the indent, a full line ends at column 76.
  constexpr std::size_t Width = 55;
  const std::string text = "the computer's strength: " + LevelNameList(true);
  std::string lines;
  std::size_t start = 0;
  while (text.size() - start > Width) {
    // The search starts at start + Width, so a blank just after 55 characters still allows a full
    // line. The blank at the cut is dropped: with start 0 and the last blank at 50, the line takes
    // characters 0 to 49 and the next starts at 51. This needs a blank within each stretch, so a
    // single word must stay shorter than Width.
    const std::size_t cut = text.rfind(' ', start + Width);
    lines += text.substr(start, cut - start) + "\n" + std::string(21, ' ');
    start = cut + 1;
  }
  return lines + text.substr(start) + "\n";
}

OptionsResult ParseOptions(int argc, const char* const* argv,
                           const std::string& program, bool offersNoMouse,
                           bool offersScreenReader, bool offersMute, bool offersRecords,
                           bool offersMatch) {
  // Built before the loop because the help and every refusal quote it.
  const std::string usageLine =
      "usage: " + program + " [--calm] [--level LEVEL]" + (offersNoMouse ? " [--no-mouse]" : "") +
      (offersScreenReader ? " [--screen-reader]" : "") + (offersMute ? " [--mute]" : "") +
      (offersRecords ? " [--no-record] [--stats [--json | --list]] [--forget [--yes]] [--replay N]" : "") +
      (offersMatch ? " [--host | --join CODE] [--server URL] [--listen ADDR:PORT]" : "") +
      " [--help] [--version]";
  // Kept apart from the level itself: naming the default level outright leaves the same number as
  // not naming one, yet must still be refused in a match.
  bool levelGiven = false;
  // The braces follow the order of the fields in Options: calm off, mouse on, screenReader off,
  // sound on, then the level. The fields after these take the defaults written in the struct.
  OptionsResult result{OptionsAction::Play, {false, true, false, true, LevelNormal}, "", program};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Returns at once, before the rules after the loop: `--json --help` prints the help although
    // `--json` alone is refused. An unknown argument ahead of it is still refused first.
    if (arg == "--help") {
      result.action = OptionsAction::Help;
      result.message =
          usageLine +
          "\n\nA naval guessing game: lay out your fleet, then sink the computer's.\n\n"
          "  --calm             show shots without flashing the screen\n"
          "  --level LEVEL      " + LevelHelp() +
          (offersNoMouse ? std::string("  --no-mouse         leave the mouse to the terminal\n")
                         : "") +
          (offersScreenReader
               ? std::string("  --screen-reader    show the cursor, and write what happens below the\n"
                             "                     board, for a screen reader or a braille display;\n"
                             "                     the keys r, c, f, s and l then tell the row and the\n"
                             "                     column under the cursor, your fleet, a summary of\n"
                             "                     both grids and the legend\n")
               : "") +
          (offersMute ? std::string("  --mute             play without sound (F2 switches it during the game)\n")
                      : "") +
          (offersRecords
               ? std::string("  --no-record        keep no record of the games played\n"
                             "  --stats            print your figures at each level and exit;\n"
                             "                     with --json, as JSON; with --list, one numbered\n"
                             "                     line per game kept\n"
                             "  --forget           remove the records of your games, once you say y;\n"
                             "                     with --yes, without asking\n"
                             "  --replay N         watch game N of --stats --list again, at its pace;\n"
                             "                     Esc ends it, End shows its end at once\n")
               : "") +
          (offersMatch
               ? std::string("  --host             play another player: open a room and show its code\n"
                             "  --join CODE        take the other seat of the room CODE, or of\n"
                             "                     HOST:PORT/CODE on the relay at HOST:PORT\n"
                             "  --server URL       the relay of the match, ws://HOST:PORT; without it\n"
                             "                     --host runs a relay inside the game\n"
                             "  --listen ADDR:PORT where the relay inside the game listens (127.0.0.1\n"
                             "                     and a free port; 0.0.0.0:PORT for other machines)\n")
               : "") +
          "  --help             print this help and exit\n"
          "  --version          print the version and exit\n";
      return result;
    }
    if (arg == "--version") {
      result.action = OptionsAction::Version;
      // The literals around the version are joined to it at compile time, so TORVENHALD_VERSION
      // has to be a quoted string.
      result.message = program + " " TORVENHALD_VERSION "\n";
      return result;
    }
    if (arg == "--calm") {
      result.options.calm = true;
    } else if (arg == "--level") {
      // A missing name and an unknown one both end as null, and so share one refusal.
      const Level* level = i + 1 < argc ? LevelNamed(argv[i + 1]) : nullptr;
      if (level == nullptr) {
        result.action = OptionsAction::Refuse;
        result.message = program + ": --level takes " + LevelNameList() + "; " + usageLine + "\n";
        return result;
      }
      result.options.level = level->number;
      levelGiven = true;
      // Steps over the name, which the loop would otherwise read as an argument of its own.
      ++i;
    } else if (arg == "--no-mouse" && offersNoMouse) {
      // An option that is not offered fails the second half of its test and falls through to the
      // unknown argument at the end of the chain.
      result.options.mouse = false;
    } else if (arg == "--screen-reader" && offersScreenReader) {
      result.options.screenReader = true;
    } else if (arg == "--mute" && offersMute) {
      result.options.sound = false;
    } else if (offersMatch && (arg == "--host" || arg == "--join")) {
      const MatchRole role = arg == "--host" ? MatchRole::Host : MatchRole::Join;
      // The same role twice is accepted; only a change of role is refused, whichever came first.
      if (result.options.match != MatchRole::None && result.options.match != role)
        return Refused(result, program + ": --host and --join exclude each other; " + usageLine);
      result.options.match = role;
      if (role == MatchRole::Join) {
        if (i + 1 >= argc || argv[i + 1][0] == '\0')
          return Refused(result, program + ": --join takes a room's code; " + usageLine);
        result.options.join = argv[++i];
      }
    } else if (offersMatch && (arg == "--server" || arg == "--listen")) {
      // An empty value is refused here because the checks after the loop take an empty server or
      // listen to mean that the option was not given.
      if (i + 1 >= argc || argv[i + 1][0] == '\0')
        return Refused(result, program + ": " + std::string(arg) +
                                   (arg == "--server" ? " takes a URL; " : " takes ADDR:PORT; ") +
                                   usageLine);
      (arg == "--server" ? result.options.server : result.options.listen) = argv[++i];
    } else if (arg == "--no-record" && offersRecords) {
      result.options.record = false;
    } else if (arg == "--stats" && offersRecords) {
      result.options.stats = true;
    } else if (arg == "--json" && offersRecords) {
      result.options.json = true;
    } else if (arg == "--list" && offersRecords) {
      result.options.list = true;
    } else if (arg == "--replay" && offersRecords) {
      // A missing number becomes an empty text, which the test of the first character then
      // refuses.
      const char* number = i + 1 < argc ? argv[i + 1] : "";
      char* end = nullptr;
      // strtol sets errno on overflow but does not clear it on success, so an older error would
      // otherwise refuse a good number.
      errno = 0;
      const long n = std::strtol(number, &end, 10);
      // The first character must be 1 to 9 because strtol alone would take " 7", "+7" and "07";
      // this also keeps out 0, which stands for no replay. The test of `end` refuses "12x", and
      // the upper limit keeps the number within a 32-bit int.
      if (number[0] < '1' || number[0] > '9' || *end != '\0' || errno != 0 || n > 1000000000) {
        result.action = OptionsAction::Refuse;
        result.message = program + ": --replay takes a game's number from --stats --list; " +
                         usageLine + "\n";
        return result;
      }
      result.options.replay = static_cast<int>(n);
      ++i;
    } else if (arg == "--forget" && offersRecords) {
      result.options.forget = true;
    } else if (arg == "--yes" && offersRecords) {
      result.options.yes = true;
    } else {
      result.action = OptionsAction::Refuse;
      result.message = program + ": unknown argument '" + std::string(arg) + "'; " + usageLine + "\n";
      return result;
    }
  }
  const Options& o = result.options;
  if (o.match != MatchRole::None && levelGiven)
    return Refused(result, program + ": --level is for a game against the computer, not with " +
                               (o.match == MatchRole::Host ? "--host" : "--join") + "; " +
                               usageLine);
  // When both are given without a role, the message names --server.
  if (o.match == MatchRole::None && (!o.server.empty() || !o.listen.empty()))
    return Refused(result, program + ": " + (o.server.empty() ? "--listen" : "--server") +
                               " needs --host or --join; " + usageLine);
  // A line without a role has been refused above, so what is caught here is --listen with --join,
  // or with --host and --server together.
  if (!o.listen.empty() && (o.match != MatchRole::Host || !o.server.empty()))
    return Refused(result, program + ": --listen is for --host without --server; " + usageLine);
  // The first rule broken gives the only message, so the order counts: `--json --list` is told
  // that --json goes with --stats, and only with --stats added does it hear that --list and --json
  // go apart.
  const char* const clash = o.json && !o.stats ? "--json goes with --stats"
                            : o.yes && !o.forget ? "--yes goes with --forget"
                            : o.list && !o.stats ? "--list goes with --stats"
                            : o.list && o.json ? "--list and --json go apart"
                            : o.stats && o.forget ? "--stats and --forget go apart"
                            : o.replay != 0 && (o.stats || o.forget || o.match != MatchRole::None)
                                ? "--replay goes apart from --stats, --forget, --host and --join"
                                                  : nullptr;
  if (clash != nullptr) {
    result.action = OptionsAction::Refuse;
    result.message = program + ": " + clash + "; " + usageLine + "\n";
  }
  return result;
}

int ActOnOptions(const OptionsResult& result) {
  switch (result.action) {
    // -1 lies outside the exit statuses 0, 1 and 2 returned below, so the caller can tell it from
    // them.
    case OptionsAction::Play:
      return -1;
    case OptionsAction::Help:
    case OptionsAction::Version:
      // Flushed here: at exit a failed write would go unnoticed, and a help
      // text that never arrived is no success.
      if (std::fputs(result.message.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        // strerror reads errno while the arguments are evaluated, before fprintf itself can change
        // it.
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n",
                     result.program.c_str(), std::strerror(errno));
        return 1;
      }
      return 0;
    case OptionsAction::Refuse:
      // The message already ends in a newline, and fputs adds none.
      std::fputs(result.message.c_str(), stderr);
      return 2;
  }
  // Reached only by a value outside the enumerators, since each case returns; it counts as a
  // refusal.
  return 2;
}
