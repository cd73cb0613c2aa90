/*
 * Reads the screen model's cells back as text, a banner, a placement preview, and counts ship
 * cells in the player's records. Rows and columns of text count from 1, so each lookup subtracts
 * 1, and callers must keep them inside the screen.
 */
#include "listeners/screen_reading.h"

#include <algorithm>

#include "screen/drawing.h"
#include "screen/screen_map.h"

std::string TextAt(const ScreenModel& screen, int row, int col, int width) {
  std::string text;
  for (int c = col; c < col + width; ++c)
    text += static_cast<char>(screen.cells[row - 1][c - 1].glyph);
  return text;
}

bool ShowsInLegend(const ScreenModel& screen, int row, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (screen.cells[row - 1][LegendTextLeft - 1 + i].glyph != static_cast<std::uint8_t>(text[i]))
      return false;
  return true;
}

std::string_view BannerShown(const ScreenModel& screen) {
  for (const std::string_view banner : {WinBanner, LossBanner})
    if (ShowsInLegend(screen, BannerWordsRow, banner)) return banner;
  return {};
}

Preview PreviewOf(const ScreenModel& screen) {
  Preview preview{0, 0, 0, false, false};
  for (std::int16_t y = 1; y <= 10; ++y)
    for (std::int16_t x = 1; x <= 10; ++x) {
      // For x = y = 1 the indexes are GridTop and PlayerGridLeft, one past the frame's corner.
      const ScreenCell& cell = screen.cells[y + GridTop - 1][x + PlayerGridLeft - 1];
      if (cell.glyph != static_cast<std::uint8_t>(GlyphShade)) continue;
      if (preview.length == 0) {
        preview.x = x;
        preview.y = y;
        preview.fits = cell.foreground == White;
      } else {
        // The scan runs row by row, so the second shaded cell already settles the direction; a
        // single cell leaves it false.
        preview.across = y == preview.y;
      }
      ++preview.length;
    }
  return preview;
}

int ShipCellCount(const Grid<std::int16_t>& grid) {
  int count = 0;
  for (const auto& row : grid.cells) count += static_cast<int>(std::count(row, row + 10, Ship));
  return count;
}
