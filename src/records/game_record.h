// The record of one finished game, as the store keeps it: what it was, and
// what plays it again (the seed, the generator's place at the game's start
// and the player's inputs in order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/input_log.h"

struct GameRecord {
  std::string date;      // UTC, "2027-01-04T17:31:13.250Z": sorts as it reads
  std::string frontEnd;  // "terminal", "window"
  std::string opponent;  // a level's name, or "network" for a match
  bool won;
  bool left;  // ended by End or Esc before a fleet was sunk: a loss
  int playerShots, playerHits, computerShots, computerHits;
  std::int64_t ms;  // from the start of the placement to the end
  std::string version;
  std::uint64_t seed;         // the generator's seed for the whole run
  std::uint64_t drawsBefore;  // numbers the run had drawn before this game
  std::vector<TakenInput> inputs;
};
