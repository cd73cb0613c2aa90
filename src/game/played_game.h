// A game that has ended, as the game itself knows it, handed to whoever keeps
// games: the terminal and the window keep them (frontends/common); the
// headless console, the tests, the simulator and the fuzzer set no keeper
// and keep nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/input_log.h"

struct PlayedGame {
  std::int16_t level;   // ComputerLevel
  std::int16_t result;  // 1 won, -1 lost
  bool left;            // ended by End or Esc before either fleet was sunk: a loss
  std::int16_t playerShots, playerHits;      // the marks on the computer's grid
  std::int16_t computerShots, computerHits;  // the marks on the player's grid
  std::uint32_t units;  // pause units from the start of the placement
  std::vector<TakenInput> inputs;  // from the start of the placement, in order
};

// Told as each game's placement begins, before anything of it is drawn or
// drawn at random (the generator's place then is where the game starts).
extern void (*StartPlayedGame)();
// Told once of each game that ends: a fleet sunk, or End or Esc after the
// first shot. Null, as the program starts, keeps nothing and logs no input.
extern void (*KeepPlayedGame)(const PlayedGame& game);

// The game under way begins: its input log starts, and the keeper is told.
void BeginPlayedGame();
// Hands the game under way to the keeper, once: when a fleet is sunk, or,
// with `leaving` (End or Esc), after the first shot as a loss.
void EndPlayedGame(bool leaving);
// No game under way and the input log off, as when the program starts: the
// records hidden here; the keeper is in the one list (game/records.h).
void ErasePlayedGameRecords();
