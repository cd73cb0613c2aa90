// The program's spine: start-up, then the battle loop until Esc.
#pragma once

// Start-up: the screen, the generator, the title and the first game.
void StartGame();
// One pass of the battle loop: one key, its action, one blink of the cursor
// or the game-over banner. Ends the program when the key was Esc.
void BattlePass();
// The whole program after its options: StartGame, then BattlePass for ever;
// it ends through EndProgram.
[[noreturn]] void RunGame();
