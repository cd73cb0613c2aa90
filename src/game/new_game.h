// The set-up of every game: fresh records, the board, both fleets, the legend.
#pragma once

void NewGame();
