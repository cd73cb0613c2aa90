/*
 * Starts the game with no command line read; RunGame never returns.
 */
#include "game/battle_loop.h"

int main() { RunGame(); }
