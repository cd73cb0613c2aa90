/*
 * Brackets one game: the beginning clears the handed-on flag and starts the input log, and the end
 * packs the result, shot counts and inputs into one record for the keeper.
 */
#include "game/played_game.h"

#include "fleet/grids.h"
#include "game/new_game.h"

void (*StartPlayedGame)() = nullptr;
void (*KeepPlayedGame)(const PlayedGame& game) = nullptr;

// Whether the game under way has been handed on: every pass after its end
// finds GameState decided, and End or Esc may follow.
static bool GameHandedOn = false;

void BeginPlayedGame() {
  GameHandedOn = false;
  // Decided here once per game, so a keeper has to be set before the game begins for its inputs to
  // be logged.
  StartInputLog(KeepPlayedGame != nullptr);
  if (StartPlayedGame != nullptr) StartPlayedGame();
}

static void CountMarks(const Grid<std::int16_t>& grid, std::int16_t& shots, std::int16_t& hits) {
  shots = hits = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      // A hit is also a shot: 3 misses and 2 hits give shots 5, hits 2.
      if (grid(r, c) == Miss || grid(r, c) == Hit) ++shots;
      if (grid(r, c) == Hit) ++hits;
    }
}

void EndPlayedGame(bool leaving) {
  if (GameHandedOn || KeepPlayedGame == nullptr) return;
  if (GameState == 0 && !(leaving && BattleBegun())) return;
  GameHandedOn = true;
  PlayedGame game{};
  game.level = ComputerLevel;
  // GameState is still 0 when the player leaves mid-battle, which falls to -1, a loss.
  game.result = GameState > 0 ? std::int16_t{1} : std::int16_t{-1};
  game.left = GameState == 0;
  CountMarks(ComputerGrid, game.playerShots, game.playerHits);
  CountMarks(PlayerGrid, game.computerShots, game.computerHits);
  game.units = UnitsSinceLogStart();
  game.inputs = InputLog;
  KeepPlayedGame(game);
}

void ErasePlayedGameRecords() {
  GameHandedOn = false;
  EraseInputLog();
}
