// The set-up of every game: fresh records, the board, both fleets, the legend.
#pragma once

// One game's set-up, in this order: erases WorkGrid, PlayerGrid, ShipTally,
// ComputerGrid and the hard computer's records (HardAim); draws the grids,
// the row numbers, the column letters and the frames; the player places the
// fleet (PlaceFleetByHand); takes ComputerLevel from NextComputerLevel;
// erases WorkGrid and ShipTally again and lays the computer's fleet into
// WorkGrid as its level lays it, then ComputerGrid; drops the halos of both grids;
// draws the battle legend; sets GameState 0 and LargestAfloat 4 and draws the
// grids.
void NewGame();

// True once the player has fired the game's first shot: the computer's grid
// holds a mark.
bool BattleBegun();

// A level chosen between the set-up and the battle's first shot, taken just
// before that shot: ComputerLevel becomes NextComputerLevel, and where the
// new level lays its fleet another way (hard near the border, the others at
// random), the computer's fleet is laid again. Nothing is drawn, and no
// random number is drawn unless the fleet is laid again.
void TakeChosenLevel();

// Every program-wide record back as when the program starts: the grids and
// counters (fleet/grids.h), the computer's target board, the hard computer's
// records (HardAim), calm mode and the drawing's own records, the screen
// model, the pointer entry and EscActs. For the tests and tools that run the
// game many times in one process; a console's own records are its to reset.
void EraseRecords();
