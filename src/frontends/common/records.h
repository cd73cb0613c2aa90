// The records of the games played in a terminal or a window, in the SQLite
// store of src/records: the front end's options about them, and the keeper
// that the game hands each finished game (game/played_game.h).
#pragma once

#include "game/options.h"

// For a FrontEnd's takeRecords. --stats prints the figures on standard
// output (with --list, the games) and --forget removes the records (asking
// on the terminal first unless --yes): each gives the exit status. --replay
// sets up the game's replay (replay.h) and gives -1, or says why it cannot
// and gives 1. Otherwise, unless --no-record,
// every game that ends is kept as played on `frontEnd` ("terminal",
// "window"), and -1 is returned. What goes wrong with the keeping is told
// on standard error once, as `program`; with `tellAtExit`, when the
// program ends, so that it does not land on a screen the game is drawing.
int TakeRecordOptions(const Options& options, const char* program, const char* frontEnd,
                      bool tellAtExit);
