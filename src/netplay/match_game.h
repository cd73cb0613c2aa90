// The terminal's game against another player over a relay: --host and
// --join. The same screen, keys, flashes, sound and narration as against the
// computer, with the other player's shots and answers coming over the link.
#pragma once

#include "game/options.h"

namespace netplay {

// The whole run of a match, which ends the program: a usage error (status
// 2) before anything is drawn when the options do not name a relay or a
// room, otherwise EndProgram once the player leaves.
[[noreturn]] void PlayMatch(const Options& options);

}  // namespace netplay
