// The set-up of every game: fresh records, the board, both fleets, the legend.
#pragma once

// One game's set-up, in this order: takes ComputerLevel from
// NextComputerLevel; erases WorkGrid, PlayerGrid, ShipTally, ComputerGrid and
// the hard computer's records (HardAim);
// draws the grids, the row numbers, the column letters and the frames; the
// player places the fleet (PlaceFleetByHand); erases WorkGrid and ShipTally
// again and lays the computer's fleet into WorkGrid as its level lays it,
// then ComputerGrid; drops the halos of both grids;
// draws the battle legend; sets GameState 0 and LargestAfloat 4 and draws the
// grids.
void NewGame();

// Every program-wide record back as when the program starts: the grids and
// counters (fleet/grids.h), the computer's target board, the hard computer's
// records (HardAim), calm mode and the drawing's own records, the screen
// model, the pointer entry and EscActs. For the tests and tools that run the
// game many times in one process; a console's own records are its to reset.
void EraseRecords();
