#include "battle/easy_aim.h"

#include "battle/shots.h"
#include "screen/console.h"

// A cell not yet fired at. The game's marks of the cells ruled out mean
// nothing to this computer.
static bool Unshot(std::int16_t code) { return code != Miss && code != Hit; }

// The unshot cell beyond the run of hits from (row, col) along (dr, dc), or 0.
static CellBits BeyondRun(const Grid<std::int16_t>& grid, int row, int col, int dr, int dc) {
  while (OnGrid(row, col) && grid.cells[row - 1][col - 1] == Hit) {
    row += dr;
    col += dc;
  }
  if (!OnGrid(row, col) || !Unshot(grid.cells[row - 1][col - 1])) return 0;
  return CellBit(row, col);
}

CellBits EasyTargets(const Grid<std::int16_t>& grid) {
  const auto hit = [&](int row, int col) {
    return OnGrid(row, col) && grid.cells[row - 1][col - 1] == Hit;
  };
  CellBits targets = 0, unshot = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) {
      if (Unshot(grid.cells[r - 1][c - 1])) unshot |= CellBit(r, c);
      if (!hit(r, c)) continue;
      const bool across = hit(r, c - 1) || hit(r, c + 1);
      const bool down = hit(r - 1, c) || hit(r + 1, c);
      if (across || !down) targets |= BeyondRun(grid, r, c, 0, -1) | BeyondRun(grid, r, c, 0, 1);
      if (down || !across) targets |= BeyondRun(grid, r, c, -1, 0) | BeyondRun(grid, r, c, 1, 0);
    }
  return targets != 0 ? targets : unshot;
}

std::int16_t EasyFire() {
  CellBits targets = EasyTargets(PlayerGrid);
  for (int k = RandomUpTo(static_cast<std::int16_t>(CountCells(targets))); k > 1; --k)
    targets &= targets - 1;
  const int bit = LowestCell(targets);
  const auto x = static_cast<std::int16_t>(bit % RowStride + 1);
  const auto y = static_cast<std::int16_t>(bit / RowStride + 1);
  // A cell ruled out holds no ship: fired at, it is a miss like any other.
  if (PlayerGrid(y, x) == Blocked) PlayerGrid(y, x) = Empty;
  return FireAtPlayer(x, y);
}
