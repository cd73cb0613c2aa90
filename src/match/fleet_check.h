// Whether an opened fleet is one that the game could have placed: the
// game's ten ships (fleet/grids.h), each straight and inside the grid, no
// two touching by a side or a corner.
#pragma once

#include <optional>

#include "match/faults.h"
#include "match/match_types.h"

namespace match {

struct FleetProblem {
  Fault fault;               // ShipsTouch, ShipTooLong or WrongFleet
  std::optional<Cell> cell;  // the cell that shows it, where one does
  bool operator==(const FleetProblem&) const = default;
};

// Nothing for a legal fleet; otherwise its first problem, the cells read
// row by row from the top left:
// - ShipsTouch at the first cell that touches a ship cell of an earlier row
//   by a corner, or that has ship cells beside it both across and down;
// - ShipTooLong at the first cell past the longest ship's length;
// - WrongFleet at the first cell of a ship of a length that the fleet
//   already has enough of, or at no cell when ships are missing.
std::optional<FleetProblem> CheckFleet(const ShipBits& ships);

}  // namespace match
