// The player lays out the fleet by hand on the left grid, longest ship first.
#pragma once

#include <cstdint>

// The placement loop: draws the placement legend, then polls a key a pass
// (the arrows move the ship's first cell, kept where the whole ship fits on
// the grid; Enter turns it; Space sets it; End lays a random fleet instead)
// and blinks the ship, until the tenth ship is set or End. Esc does not act
// meanwhile (EscActs false). Leaves PlayerGrid with the fleet (and the halos
// of the ships set by hand), ShipTally with the ships set by hand and
// LargestAfloat 4.
void PlaceFleetByHand();
// Sets the ship at (x, y) when it fits on PlayerGrid as WorkGrid mirrors it
// (ShipFits): lays it with its halo into PlayerGrid, mirrors PlayerGrid into
// WorkGrid again, redraws both grids and counts it in ShipTally. Gives the
// length of the ship to place next: this one's again when it did not fit,
// else the longest length still short of the fleet's count, 0 once the fleet
// is complete.
std::int16_t SetShip(std::int16_t x, std::int16_t y, std::int16_t extent,
                     std::int16_t orientation);
// One blink of the ship at (x, y) on the left grid: its cells shaded, white
// where it fits and light red where it does not, for a blink; then each cell
// as PlayerGrid has it (a ship's block or a blank), for a blink. Changes only
// the screen.
void ShowShipPreview(std::int16_t x, std::int16_t y, std::int16_t extent,
                     std::int16_t orientation);
