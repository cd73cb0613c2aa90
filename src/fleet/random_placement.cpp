/*
 * Lays ships by trial: each place drawn is tested against WorkGrid, and a taken one is drawn
 * again. LayShip marks the halo there too, so the same test keeps later ships from touching. A new
 * fleet therefore needs WorkGrid cleared first.
 */
#include "fleet/random_placement.h"

#include "screen/console.h"
#include "screen/drawing.h"

std::int16_t ShipFits(std::int16_t x, std::int16_t y, std::int16_t extent,
                      std::int16_t orientation) {
  for (int i = 0; i <= extent; ++i) {
    const float cell =
        orientation != 0 ? WorkGrid(y, x + i) : WorkGrid(y + i, x);
    if (cell != 0) return 0;
  }
  return 1;
}

void PlaceShipsRandomly(std::int16_t length, std::int16_t count) {
  const auto extent = static_cast<std::int16_t>(length - 1);
  // The highest first cell along the ship's run: length 4 gives span 7, whose ship covers cells 7
  // to 10.
  const auto span = static_cast<std::int16_t>(10 - extent);
  while (count > 0) {
    // Three draws an attempt, always in this order: orientation, column, row.
    const auto orientation = static_cast<std::int16_t>(RandomUpTo(2) - 1);
    std::int16_t x, y;
    if (orientation == 1) {
      x = RandomUpTo(span);
      y = RandomUpTo(10);
    } else {
      x = RandomUpTo(10);
      y = RandomUpTo(span);
    }
    // A failed attempt leaves count alone, so the loop ends only once every ship has found room.
    if (ShipFits(x, y, extent, orientation) == 0) continue;
    --count;
    LayShip(WorkGrid, x, y, extent, orientation);
  }
}

void RandomPlayerFleet() {
  WorkGrid = {};
  PlayerGrid = {};
  for (const FleetEntry& entry : Fleet)
    PlaceShipsRandomly(entry.length, entry.count);
  // The halos stay behind in WorkGrid; the player's grid gets the ships only.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      PlayerGrid(r, c) = WorkGrid(r, c) == Ship ? Ship : Empty;
  DrawGrids();
}
