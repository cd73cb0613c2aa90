#include "screen/pointer_actions.h"

#include <algorithm>

#include "screen/screen_map.h"

namespace {

constexpr std::int16_t LegendTextRight = LegendTextLeft + LegendTextWidth - 1;

constexpr PointerOutcome Nothing = {KeyNone, 0, 0};

bool OnLegendColumns(PointerEvent event) {
  return event.col >= LegendTextLeft && event.col <= LegendTextRight;
}

// The key of the legend's line under the pointer; KeyNone off the legend.
std::int16_t LegendKeyAt(PointerEvent event, const Legend& legend) {
  const int line = event.row - LegendTextTop;
  if (!OnLegendColumns(event) || line < 0 || line >= static_cast<int>(legend.size()))
    return KeyNone;
  return legend[static_cast<std::size_t>(line)].key;
}

// The cell (x, y) of the grid whose column 1 is at screen column left + 1;
// false off that grid.
bool GridCellAt(PointerEvent event, std::int16_t left, std::int16_t& x, std::int16_t& y) {
  x = static_cast<std::int16_t>(event.col - left);
  y = static_cast<std::int16_t>(event.row - GridTop);
  return x >= 1 && x <= 10 && y >= 1 && y <= 10;
}

// A tap's key: Space where the cursor or the ship already stands at (x, y),
// else none, the tap having moved it.
std::int16_t TapKey(std::int16_t x, std::int16_t y, std::int16_t atX, std::int16_t atY) {
  return x == atX && y == atY ? KeySpace : KeyNone;
}

}  // namespace

PointerAction ButtonAction(int place) {
  switch (place) {
    case 0: return PointerAction::Left;
    case 1: return PointerAction::Middle;
    case 2: return PointerAction::Right;
    default: return PointerAction::None;
  }
}

PointerOutcome MapPointerInPlacement(PointerEvent event, std::int16_t colLimit,
                                     std::int16_t rowLimit, std::int16_t atX, std::int16_t atY) {
  switch (event.action) {
    case PointerAction::Right:
    case PointerAction::Middle:
    case PointerAction::Wheel:
      return {KeyEnter, 0, 0};
    case PointerAction::Move:
    case PointerAction::Left:
    case PointerAction::Tap: {
      std::int16_t x, y;
      if (GridCellAt(event, PlayerGridLeft, x, y)) {
        x = std::min(x, colLimit);
        y = std::min(y, rowLimit);
        switch (event.action) {
          case PointerAction::Left: return {KeySpace, x, y};
          case PointerAction::Tap: return {TapKey(x, y, atX, atY), x, y};
          default: return {KeyNone, x, y};
        }
      }
      if (event.action == PointerAction::Move) return Nothing;
      return {LegendKeyAt(event, PlacementLegend), 0, 0};
    }
    case PointerAction::None:
      break;
  }
  return Nothing;
}

PointerOutcome MapPointerInBattle(PointerEvent event, std::int16_t gameState, std::int16_t atX,
                                  std::int16_t atY) {
  std::int16_t x, y;
  const bool onGrid = GridCellAt(event, ComputerGridLeft, x, y);
  if (event.action == PointerAction::Move)
    return gameState == 0 && onGrid ? PointerOutcome{KeyNone, x, y} : Nothing;
  if (event.action != PointerAction::Left && event.action != PointerAction::Tap) return Nothing;
  if (onGrid)
    return {event.action == PointerAction::Tap ? TapKey(x, y, atX, atY) : KeySpace, x, y};
  // The banner, inside its frame, starts another game.
  if (gameState != 0)
    return event.row > BannerBox.y && event.row <= BannerBox.y + BannerBox.h &&
                   OnLegendColumns(event)
               ? PointerOutcome{KeyEnd, 0, 0}
               : Nothing;
  return {LegendKeyAt(event, BattleLegend), 0, 0};
}
