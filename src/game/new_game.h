// The set-up of every game: fresh records, the board, both fleets, the legend.
#pragma once

void NewGame();

// Every program-wide record back as when the program starts: the grids and
// counters (fleet/grids.h), the computer's target board, calm mode and the
// drawing's own records, the screen model, the pointer entry and EscActs. For
// the tests and tools that run the game many times in one process; a
// console's own records are its to reset.
void EraseRecords();
