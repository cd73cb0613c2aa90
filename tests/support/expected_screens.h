// What the pixel front ends must show, for their tests: the screens of a
// headless game of seed 1, and the cells whose look there depends on the
// random fleet or on the moment of a blink.
#pragma once

enum class ExpectedScreen { Placement, Battle };

// Plays the headless game to the screen: the placement as the game opens, or
// the battle once End has taken a random fleet. Screen then holds it.
void PlayToScreen(ExpectedScreen which);
// Screen cell (row, col), 1-based, may differ from that screen: the player's
// grid, and in the battle the blinking cursor.
bool CellVaries(int row, int col, ExpectedScreen which);
