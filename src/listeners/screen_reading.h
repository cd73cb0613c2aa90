// The screen read back from its model: the text at a place, the banner of a
// game over, the ship being placed. The narration and the sound both read
// the screen through these, so that they never disagree about what it shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fleet/grids.h"
#include "screen/console.h"

// The ship being placed, as its blinking preview shows it.
struct Preview {
  std::int16_t x, y;    // its first cell, column and row; 0 when not seen
  std::int16_t length;
  bool across;
  bool fits;
  bool operator==(const Preview&) const = default;
};

// The glyphs of `width` cells of row `row` from column `col`, as text.
std::string TextAt(const ScreenModel& screen, int row, int col, int width);

// Whether row `row` shows `text` from the legend's left edge.
bool ShowsInLegend(const ScreenModel& screen, int row, std::string_view text);

// The banner the screen shows, WinBanner or LossBanner; empty when neither.
std::string_view BannerShown(const ScreenModel& screen);

// The ship being placed, from the shaded cells of the player's grid: seen
// only in the first half of its blink, else of length 0.
Preview PreviewOf(const ScreenModel& screen);

// The cells of the player's records that hold a ship: more than before when
// a ship has been set.
int ShipCellCount(const Grid<std::int16_t>& grid);
