// What the pointer does in the game. Each of its actions is one that a key
// already has, so the pointer adds a way to play and changes no rule: an
// event stands for a key, after moving the cursor or the ship to a cell.
// A finger covers several cells and cannot hover, so a tap only aims: it
// takes the cursor or the ship to its cell, and acts as Space only where
// that moves nothing; the mouse's left press aims and acts at once.
#pragma once

#include <cstdint>

#include "screen/console.h"

// A mouse button by its place among the usual three, 0 the left one, 1 the
// middle one and 2 the right one; None for any other.
PointerAction ButtonAction(int place);

struct PointerOutcome {
  std::int16_t key;  // the key code it acts as; KeyNone for nothing
  std::int16_t x;    // grid cell (x, y) to move to before the key acts;
  std::int16_t y;    // 0 and 0 for none
  bool operator==(const PointerOutcome&) const = default;
};

// During the placement of the player's fleet, the ship's first cell at (x, y).
// colLimit and rowLimit are the largest first cell that keeps the ship on the
// grid, as the arrows clamp it.
PointerOutcome MapPointerInPlacement(PointerEvent event, std::int16_t colLimit,
                                     std::int16_t rowLimit, std::int16_t x, std::int16_t y);
// In the battle loop, the cursor at (x, y): while the game runs (gameState 0)
// and once it is over.
PointerOutcome MapPointerInBattle(PointerEvent event, std::int16_t gameState, std::int16_t x,
                                  std::int16_t y);
