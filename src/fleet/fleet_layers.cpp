/*
 * Fills PlayerGrid with a complete fleet in one of two ways. The first draws whole fleets on a
 * local grid until one has no touching ships, then copies it over; the second lays ships one at a
 * time through WorkGrid. Both leave only Ship and Empty cells there.
 */
#include "fleet/fleet_layers.h"

#include "fleet/border_placement.h"
#include "fleet/grids.h"
#include "screen/console.h"

void LayUniformFleet() {
  Grid<std::int16_t> fleet;
  bool touching;
  do {
    fleet = {};
    Grid<bool> taken{};  // the ships laid and their halos
    touching = false;
    for (int k = 0; k < ShipsInFleet && !touching; ++k) {
      const int length = ShipLengths[k];
      const int span = 11 - length;
      // Across: 10 rows of span first cells; down: span rows of 10; a single
      // cell only across.
      const int places = length == 1 ? 100 : 20 * span;
      // For length 4, span is 7 and places 140: n = 75 is past the 70 across, so the ship runs
      // down from row 1, column 6.
      const int n = static_cast<int>(NextRandom() * static_cast<float>(places));
      const bool down = n >= 10 * span;
      const int row = 1 + (down ? (n - 10 * span) / 10 : n / span);
      const int col = 1 + (down ? (n - 10 * span) % 10 : n % span);
      for (int i = 0; i < length; ++i) {
        const int r = down ? row + i : row, c = down ? col : col + i;
        // Read before this ship marks its own halo, which would otherwise make it touch itself.
        touching = touching || taken(r, c);
        fleet(r, c) = Ship;
      }
      for (int i = 0; i < length; ++i) {
        const int r = down ? row + i : row, c = down ? col : col + i;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc)
            if (OnGrid(r + dr, c + dc)) taken(r + dr, c + dc) = true;
      }
    }
  } while (touching);
  PlayerGrid = fleet;
}

void LayHiddenFleet() {
  WorkGrid = {};
  for (const FleetEntry& entry : Fleet) PlaceShipsNearBorder(entry.length, entry.count);
  // Drops the halos, which WorkGrid holds as Blocked.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) PlayerGrid(r, c) = WorkGrid(r, c) == Ship ? Ship : Empty;
}
