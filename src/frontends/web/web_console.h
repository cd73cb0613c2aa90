// The page's console as its main starts it, and what the page's script calls.
#pragma once

#include <emscripten.h>

#include "frontends/common/front_end.h"

// The page passes --calm when the player has ticked the calm box.
extern const FrontEnd PageFrontEnd;

// The calm box changed during a game: the game takes it at its next poll of
// the keys, where no shot is being shown.
extern "C" EMSCRIPTEN_KEEPALIVE void SetCalmMode(int calm);
// The level chosen on the page: its place in Levels (battle/levels.h), in
// whose order the choice lists them. The game in play takes it until its
// first shot, else the next game does; the page is told which
// (Module.onLevelWaits).
extern "C" EMSCRIPTEN_KEEPALIVE void SetComputerLevel(int place);
// A game the page kept in the browser, handed back as each game starts so
// that the figures count it: its date as the game told it, its opponent's
// name (each a string the page made with allocateUTF8, freed here), and
// what the figures read of it.
extern "C" EMSCRIPTEN_KEEPALIVE void AddRecordedGame(char* date, char* opponent, int won, int left,
                                                     int playerShots);
// The figures of the games handed back and of those played since, to the
// page (Module.onFigures): one row per level, then any other opponent.
extern "C" EMSCRIPTEN_KEEPALIVE void TellFigures();
