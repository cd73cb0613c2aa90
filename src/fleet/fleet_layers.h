// Fleets laid into PlayerGrid in place of the player's own, for the
// simulator's computers to fire at: besides the game's own random fleet,
// one drawn alike from every legal fleet, and one hidden as the hard
// computer hides its own.
#pragma once

// PlayerGrid becomes a legal fleet drawn alike from all of them: each ship at
// any of the places of its length, one NextRandom a ship, the whole fleet
// drawn again whenever a ship touches one before it.
void LayUniformFleet();
// PlayerGrid becomes a fleet laid as the hard computer lays its own
// (PlaceShipsNearBorder), through WorkGrid.
void LayHiddenFleet();
