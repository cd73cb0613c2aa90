// Every program-wide record of the game, listed once, each with the value it
// holds as the program starts. EraseRecords (game/new_game.h) expands the
// list to set each record back, and the reset's test expands it to take and
// compare them all: a record added here is reset and checked, and a record
// the game keeps from call to call belongs here, or hidden inside the room
// that erases it (EraseDrawingRecords, ErasePlayedGameRecords).
#pragma once

#include <cstddef>
#include <type_traits>

#include "battle/hard_aim.h"
#include "battle/opponent.h"
#include "battle/target_board.h"
#include "fleet/grids.h"
#include "game/played_game.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_log.h"

// X(record, its value at the start), for each record.
#define TORVENHALD_RECORDS(X)             \
  X(PlayerGrid, {})                       \
  X(ComputerGrid, {})                     \
  X(WorkGrid, {})                         \
  X(ShipTally, {})                        \
  X(LargestAfloat, 0)                     \
  X(GameState, 0)                         \
  X(ComputerFleetHidden, false)           \
  X(CursorCol, 0)                         \
  X(CursorRow, 0)                         \
  X(ComputerLevel, LevelNormal)           \
  X(NextComputerLevel, LevelNormal)       \
  X(CurrentOpponent, &ComputerOpponent)   \
  X(Target, {})                           \
  X(HardAim, {})                          \
  X(CalmMode, false)                      \
  X(CalmFrames, {})                       \
  X(Screen, {})                           \
  X(Pointer, {})                          \
  X(EscActs, true)                        \
  X(UnitsWaited, 0)                       \
  X(InputLog, {})                         \
  X(StartPlayedGame, nullptr)             \
  X(KeepPlayedGame, nullptr)

// `record` set to `start`, an array element by element.
template <typename T>
void Restore(T& record, const std::type_identity_t<T>& start) {
  if constexpr (std::is_array_v<T>) {
    for (std::size_t i = 0; i < std::extent_v<T>; ++i) Restore(record[i], start[i]);
  } else {
    record = start;
  }
}
