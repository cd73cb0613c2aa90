#include "fleet/border_placement.h"

#include "fleet/random_placement.h"
#include "screen/console.h"

std::int16_t BorderWeight(std::int16_t x, std::int16_t y, std::int16_t extent,
                          std::int16_t orientation) {
  int border = 0;
  for (int i = 0; i <= extent; ++i) {
    const int col = orientation != 0 ? x + i : x;
    const int row = orientation != 0 ? y : y + i;
    if (row == 1 || row == 10 || col == 1 || col == 10) ++border;
  }
  return static_cast<std::int16_t>(BorderWeightBase + BorderPull * border);
}

// Calls `visit` with each place of a ship of `extent` that fits on WorkGrid
// and its weight, in a fixed order; a single cell is taken once, across.
template <typename Visit>
static void ForEachFit(std::int16_t extent, Visit visit) {
  for (std::int16_t orientation = extent == 0 ? 1 : 0; orientation <= 1; ++orientation)
    for (std::int16_t y = 1; y <= (orientation != 0 ? 10 : 10 - extent); ++y)
      for (std::int16_t x = 1; x <= (orientation != 0 ? 10 - extent : 10); ++x)
        if (ShipFits(x, y, extent, orientation) != 0)
          if (!visit(x, y, orientation, BorderWeight(x, y, extent, orientation))) return;
}

void PlaceShipsNearBorder(std::int16_t length, std::int16_t count) {
  const auto extent = static_cast<std::int16_t>(length - 1);
  for (; count > 0; --count) {
    int total = 0;
    ForEachFit(extent, [&](std::int16_t, std::int16_t, std::int16_t, std::int16_t weight) {
      total += weight;
      return true;
    });
    // The fleet always fits: the placement of longest first leaves room.
    int left = static_cast<int>(NextRandom() * static_cast<float>(total));
    ForEachFit(extent, [&](std::int16_t x, std::int16_t y, std::int16_t orientation,
                           std::int16_t weight) {
      if (left >= weight) {
        left -= weight;
        return true;
      }
      LayShip(WorkGrid, x, y, extent, orientation);
      return false;
    });
  }
}
