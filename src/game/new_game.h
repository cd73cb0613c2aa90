// The set-up of every game: fresh records, the board, both fleets, the legend.
#pragma once

// One game's set-up, in this order: erases WorkGrid, PlayerGrid, ShipTally,
// ComputerGrid and the hard computer's records (HardAim); draws the grids,
// the row numbers, the column letters and the frames; the player places the
// fleet (PlaceFleetByHand); takes ComputerFleetHidden from the current
// opponent, which lays its fleet (the computer: takes ComputerLevel from
// NextComputerLevel, erases WorkGrid and ShipTally again and lays its fleet
// into WorkGrid as its level lays it, then ComputerGrid, without the halos);
// drops the halos of the player's grid; draws the battle legend; sets
// GameState 0 and LargestAfloat LongestShip and draws the grids.
void NewGame();

// True once the game's first shot is fired, by either side: a grid holds a
// mark.
bool BattleBegun();

// Every program-wide record back as when the program starts: those of the
// one list (game/records.h), and the drawing's own (EraseDrawingRecords).
// For the tests and tools that run the game many times in one process; a
// console's own records are its to reset.
void EraseRecords();
