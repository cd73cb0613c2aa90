// The command line of every front end: what the player asked for, read
// before anything is shown.
#pragma once

#include <cstdint>
#include <string>

enum class MatchRole : std::uint8_t { None, Host, Join };

struct Options {
  bool calm;   // --calm: shots shown without flashing the screen
  bool mouse;  // off with --no-mouse, where the front end offers it
  // --screen-reader, where the front end offers it: the cursor shown and the
  // narration written below the board
  bool screenReader;
  bool sound;  // off with --mute, where the front end offers it
  // --level: the computer's level, from the first game on (LevelNormal
  // unless asked)
  std::int16_t level;
  // A match against another player over a relay, where the front end offers
  // it: --host opens a room, --join takes the other seat of one.
  MatchRole match = MatchRole::None;
  std::string join = {};    // --join: CODE or HOST:PORT/CODE, checked by the match
  std::string server = {};  // --server: the relay's URL, ws://HOST:PORT
  std::string listen = {};  // --listen: ADDR:PORT for the relay inside the game
  // Where the front end keeps a record of each game: --no-record keeps none
  // (record false); --stats prints the figures (with --json, as JSON) and
  // --forget removes the records (with --yes, without asking), instead of
  // playing.
  bool record = true;
  bool stats = false, json = false, forget = false, yes = false;
  // --stats --list: one line per kept game, numbered; --replay N: the game
  // numbered N played again instead of a game (0: none).
  bool list = false;
  int replay = 0;
};

enum class OptionsAction { Play, Help, Version, Refuse };

struct OptionsResult {
  OptionsAction action;
  Options options;
  std::string message;  // the text for Help, Version or Refuse
  std::string program;  // for ActOnOptions' own message
};

// program: the name the front end is installed as; offersNoMouse,
// offersScreenReader and offersMute: whether it takes --no-mouse,
// --screen-reader and --mute; offersRecords: whether it keeps records of
// games (--no-record, --stats, --json, --list, --forget, --yes, --replay);
// offersMatch: whether it plays another player (--host, --join, --server,
// --listen).
OptionsResult ParseOptions(int argc, const char* const* argv,
                           const std::string& program, bool offersNoMouse,
                           bool offersScreenReader, bool offersMute,
                           bool offersRecords = false, bool offersMatch = false);

// Prints what the result asks for and returns the exit status, or -1 when
// the game should start: Help and Version on standard output (0, or 1 with a
// line on standard error when standard output cannot take them), Refuse as
// one line on standard error (2).
int ActOnOptions(const OptionsResult& result);
