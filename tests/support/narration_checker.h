// A checker of the narration that knows nothing of how the narration works:
// it reads the headless screen at every moment the game waits or polls,
// keeps its own picture of both grids, and holds every sentence told at
// that moment against what the screen then shows. It fails a sentence the
// screen does not support (a shot whose mark is not drawn, counters the
// screen does not show, a ship that is not there), a sentence about a cell
// of the computer's grid that the screen hides, and anything not told that
// must be: each mark drawn, each banner, the counters after a shot, the
// turn given back, the answer to each key that looks again.
//
// PlayCheckedGames plays random games on the headless console (keys and
// the pointer, the fleet by hand or at random, End in the middle and after
// the end, shots after the end, calm mode turned on and off) with the
// narration looking as a console looks, and the checker beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontends/headless/headless_console.h"

struct CheckerFigures {
  long games = 0;       // games played to their banner or left by End
  long moments = 0;     // waits and polls looked at
  long sentences = 0;   // sentences checked
  long shots = 0;       // marks drawn, of both sides
  long looks = 0;       // keys that look again
  long byHand = 0;      // fleets placed by hand
  long atRandom = 0;    // fleets taken at random
  long mismatches = 0;  // sentences the screen does not support, or things not told
  long hidden = 0;      // of those, sentences about a cell the screen hides
  std::vector<std::string> first;  // the first few mismatches, described
};

// What a moment's sentences become before the checker hears them: for a test
// that plants a fault and sees the checker find it.
using Tamper = std::function<void(std::vector<std::string>&)>;

// Another listener at the same moments as the narration, as a console has
// one: each moment with the sentences told there and the units of the wait
// that begins (0 at a poll), and each input just before the game takes it.
struct Onlooker {
  std::function<void(const std::vector<std::string>& said, std::int16_t units)> moment;
  std::function<void(const ScriptEntry& input)> input;
};

// `runs` runs of the game from seed `seed` on, each of up to `gamesPerRun`
// games.
CheckerFigures PlayCheckedGames(std::uint64_t seed, int runs, int gamesPerRun,
                                const Tamper& tamper = nullptr, const Onlooker& onlooker = {});
