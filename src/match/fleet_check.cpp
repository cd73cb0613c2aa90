#include "match/fleet_check.h"

#include <array>

#include "fleet/grids.h"

namespace match {

namespace {

bool ShipAt(const ShipBits& ships, int x, int y) {
  return OnBoard({x, y}) && ships[static_cast<std::size_t>(CellIndex({x, y}))];
}

}  // namespace

std::optional<FleetProblem> CheckFleet(const ShipBits& ships) {
  // Without corners touching and without a cell joined both across and down,
  // every group of ship cells is one straight line.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      if (!ShipAt(ships, x, y)) continue;
      const bool corner = ShipAt(ships, x - 1, y - 1) || ShipAt(ships, x + 1, y - 1);
      const bool across = ShipAt(ships, x - 1, y) || ShipAt(ships, x + 1, y);
      const bool down = ShipAt(ships, x, y - 1) || ShipAt(ships, x, y + 1);
      if (corner || (across && down)) return FleetProblem{Fault::ShipsTouch, Cell{x, y}};
    }

  const int longest = ::Fleet[0].length;
  std::array<int, ::Fleet[0].length + 1> wanted{}, found{};
  for (const FleetEntry& entry : ::Fleet) wanted[static_cast<std::size_t>(entry.length)] = entry.count;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // A ship is counted from its first cell, the top or left end.
      if (!ShipAt(ships, x, y) || ShipAt(ships, x - 1, y) || ShipAt(ships, x, y - 1)) continue;
      const int dx = ShipAt(ships, x + 1, y) ? 1 : 0, dy = 1 - dx;
      int length = 1;
      while (ShipAt(ships, x + dx * length, y + dy * length)) {
        if (length == longest) return FleetProblem{Fault::ShipTooLong, Cell{x + dx * length, y + dy * length}};
        ++length;
      }
      if (++found[static_cast<std::size_t>(length)] > wanted[static_cast<std::size_t>(length)])
        return FleetProblem{Fault::WrongFleet, Cell{x, y}};
    }
  if (found != wanted) return FleetProblem{Fault::WrongFleet, std::nullopt};
  return std::nullopt;
}

}  // namespace match
