// The program's spine: start-up, then the battle loop until Esc.
#pragma once

#include <cstdint>
#include <string>

// Start-up: the screen, the generator, the title and the first game.
void StartGame();
// The key `polled` in the battle, or the key the pointer's event stands for
// (`state` as GameState gives the game's end), with the arrows and the
// pointer's moves carried out on the battle cursor.
std::int16_t AimWith(const std::string& polled, std::int16_t state);
// One pass of the battle loop: one key, its action, one blink of the cursor
// or the game-over banner. Ends the program when the key was Esc.
void BattlePass();
// The whole program after its options: StartGame, then BattlePass for ever;
// it ends through EndProgram.
[[noreturn]] void RunGame();
