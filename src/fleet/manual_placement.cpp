/*
 * Runs the hand placement as a loop of input, move and blink, one ship at a time. PlayerGrid keeps
 * the ships set so far, and WorkGrid has to mirror it, since the fit test reads WorkGrid alone.
 * ShipTally decides which length comes next; it is only added to here, so it must hold zeros at
 * the start.
 */
#include "fleet/manual_placement.h"

#include <algorithm>

#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "screen/pointer_actions.h"
#include "screen/console.h"
#include "screen/drawing.h"
#include "screen/input_log.h"

void PlaceFleetByHand() {
  DrawLegend(PlacementLegend);
  std::int16_t x = 5, y = 5, extent = 3, orientation = 0;
  PlayerGridToWork();
  EscActs = false;
  for (;;) {
    std::int16_t key = KeyCodeOf(PollKeyLogged());
    // The limits keep the whole ship on the grid.
    const auto colLimit = static_cast<std::int16_t>(orientation != 0 ? 10 - extent : 10);
    // A ship of four pointing down has extent 3, so its first cell goes no lower than row 7.
    const auto rowLimit = static_cast<std::int16_t>(orientation != 0 ? 10 : 10 - extent);
    if (Pointer.action != PointerAction::None) {
      const PointerOutcome outcome = MapPointerInPlacement(Pointer, colLimit, rowLimit, x, y);
      // An outcome with x 0 leaves the ship where it is; its key still replaces the polled one.
      if (outcome.x != 0) {
        x = outcome.x;
        y = outcome.y;
      }
      key = outcome.key;
    }
    if (key == KeyUp) {
      y = static_cast<std::int16_t>(std::max(y - 1, 1));
    } else if (key == KeyLeft) {
      x = static_cast<std::int16_t>(std::max(x - 1, 1));
    } else if (key == KeyRight) {
      x = static_cast<std::int16_t>(std::min(x + 1, int{colLimit}));
    } else if (key == KeyDown) {
      y = static_cast<std::int16_t>(std::min(y + 1, int{rowLimit}));
    } else if (key == KeyEnter) {
      // Flips between 0 and -1; any nonzero value runs right.
      orientation = static_cast<std::int16_t>(~orientation);
      // The limits above were for the old orientation: a ship of four at column 9, turned to run
      // right, moves back to column 7.
      const auto limit = static_cast<std::int16_t>(10 - extent);
      if (orientation != 0)
        x = std::min(x, limit);
      else
        y = std::min(y, limit);
    } else if (key == KeySpace) {
      const std::int16_t next = SetShip(x, y, extent, orientation);
      if (next == 0) break;
      // A refused ship gives back its own length, so extent stays as it was.
      extent = static_cast<std::int16_t>(next - 1);
    } else if (key == KeyEnd) {
      RandomPlayerFleet();
      break;
    }
    ShowShipPreview(x, y, extent, orientation);
  }
  EscActs = true;
  LargestAfloat = LongestShip;
}

std::int16_t SetShip(std::int16_t x, std::int16_t y, std::int16_t extent,
                     std::int16_t orientation) {
  if (ShipFits(x, y, extent, orientation) == 0)
    return static_cast<std::int16_t>(extent + 1);
  LayShip(PlayerGrid, x, y, extent, orientation);
  PlayerGridToWork();
  DrawGrids();
  ++ShipTally[extent + 1];
  return LongestUncounted(LongestShip);
}

void ShowShipPreview(std::int16_t x, std::int16_t y, std::int16_t extent,
                     std::int16_t orientation) {
  const auto cellRow = [&](int i) {
    return static_cast<std::int16_t>((orientation != 0 ? y : y + i) + GridTop);
  };
  const auto cellCol = [&](int i) {
    return static_cast<std::int16_t>((orientation != 0 ? x + i : x) +
                                     PlayerGridLeft);
  };
  SetForeground(ShipFits(x, y, extent, orientation) != 0 ? White : LightRed);
  for (int i = 0; i <= extent; ++i)
    PutAt(cellRow(i), cellCol(i), std::string_view(&GlyphShade, 1));
  Pause(BlinkUnits);
  SetForeground(White);
  for (int i = 0; i <= extent; ++i) {
    // A halo cell is Blocked in PlayerGrid and comes back as a blank.
    const bool ship = orientation != 0 ? PlayerGrid(y, x + i) == Ship
                                       : PlayerGrid(y + i, x) == Ship;
    PutAt(cellRow(i), cellCol(i),
          std::string_view(ship ? &GlyphShip : &GlyphBlank, 1));
  }
  Pause(BlinkUnits);
}
