// One shot at one cell, by either side: the mark, the flash and the outcome.
#pragma once

#include <cstdint>

// The player's shot at ComputerGrid: 0 miss, 1 hit, -1 a cell already shot.
std::int16_t PlayerFire(std::int16_t x, std::int16_t y);
// The computer's shot at PlayerGrid: 1 hit, 0 anything else. A hit also rules
// out the cells around it that can no longer hold a ship.
std::int16_t FireAtPlayer(std::int16_t x, std::int16_t y);
// The shot being made is the player's (PlayerFire) rather than the
// opponent's (FireAtPlayer): whose shot the sound plays. Polls cannot tell,
// as a match polls keys while the other player aims too.
extern bool PlayerShooting;
// Blocks both ends of a line of hits through (x, y) that is exactly as long
// as LargestAfloat, taking the line for a sunk ship.
void CloseSunkShip(std::int16_t x, std::int16_t y);

// PlayerGrid(row, col) becomes Blocked when it is on the grid and Empty.
void BlockIfEmpty(int row, int col);
