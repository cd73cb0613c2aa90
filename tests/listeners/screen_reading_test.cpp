// The screen read back from its model, which the narration and the sound
// share: the ship being placed and the banner, as tables of screens.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "listeners/screen_reading.h"
#include "screen/drawing.h"
#include "screen/screen_map.h"

namespace {

void Shade(ScreenModel& screen, std::int16_t left, int x, int y, std::uint8_t colour) {
  screen.cells[y + GridTop - 1][x + left - 1] = {static_cast<std::uint8_t>(GlyphShade), colour};
}

struct PreviewCase {
  const char* name;
  std::vector<std::pair<int, int>> shade;  // (x, y) on the player's grid
  std::uint8_t colour;
  Preview expected;
};

TEST(ScreenReading, PreviewFromTheShadeOnThePlayersGrid) {
  const PreviewCase cases[] = {
      {"unseen", {}, White, {0, 0, 0, false, false}},
      {"one cell", {{10, 10}}, White, {10, 10, 1, false, true}},
      {"across", {{3, 4}, {4, 4}, {5, 4}}, White, {3, 4, 3, true, true}},
      {"down", {{7, 2}, {7, 3}, {7, 4}, {7, 5}}, White, {7, 2, 4, false, true}},
      {"red, no room", {{1, 9}, {1, 10}}, LightRed, {1, 9, 2, false, false}},
  };
  for (const PreviewCase& c : cases) {
    ScreenModel screen{};
    for (const auto& [x, y] : c.shade) Shade(screen, PlayerGridLeft, x, y, c.colour);
    // The battle cursor on the computer's grid is no ship being placed.
    Shade(screen, ComputerGridLeft, 1, 1, White);
    EXPECT_EQ(PreviewOf(screen), c.expected) << c.name;
  }
}

TEST(ScreenReading, BannerOnlyWhereTheGameDrawsIt) {
  struct BannerCase {
    const char* name;
    std::string_view text;
    int row, col;
    std::string_view expected;
  };
  const BannerCase cases[] = {
      {"won", WinBanner, BannerWordsRow, LegendTextLeft, WinBanner},
      {"lost", LossBanner, BannerWordsRow, LegendTextLeft, LossBanner},
      {"a column right", WinBanner, BannerWordsRow, LegendTextLeft + 1, ""},
      {"a row down", LossBanner, BannerWordsRow + 1, LegendTextLeft, ""},
      {"none", "", BannerWordsRow, LegendTextLeft, ""},
  };
  for (const BannerCase& c : cases) {
    ScreenModel screen{};
    for (std::size_t i = 0; i < c.text.size(); ++i)
      screen.cells[c.row - 1][c.col - 1 + i] = {static_cast<std::uint8_t>(c.text[i]), White};
    EXPECT_EQ(BannerShown(screen), c.expected) << c.name;
  }
}

}  // namespace
