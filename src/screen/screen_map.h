// Where everything stands on the 40 x 25 screen, and the texts the game
// writes there: the one place that the drawing, the set-up of a game, the
// placement, the battle loop, the pointer's meaning, the narration, the
// terminal, the fuzzer's checks and the benchmarks take the screen's layout
// from. Rows and columns count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/console.h"

// The title, above the grids.
constexpr std::int16_t TitleRow = 2;
constexpr std::int16_t TitleCol = 16;
constexpr std::string_view TitleText = "TORVENHALD";

// Grid cell (row r, column c) on the screen; each grid's frame is the box
// around its 10 x 10 cells.
constexpr std::int16_t GridTop = 4;            // screen row = r + GridTop
constexpr std::int16_t PlayerGridLeft = 8;     // screen column = c + 8
constexpr std::int16_t ComputerGridLeft = 22;  // screen column = c + 22

// The hits on each fleet, three columns each (PutNumber3), above its grid:
// on the player's fleet above the player's grid.
constexpr std::int16_t HitCountersRow = 3;
constexpr std::int16_t PlayerHitsCol = 12;
constexpr std::int16_t ComputerHitsCol = 26;

// The rows' numbers, three columns each (PutNumber3) between the grids, on
// the rows of the cells; the columns' letters on the row below the frames.
constexpr std::int16_t RowNumbersCol = 19;
constexpr std::int16_t ColumnLettersRow = GridTop + 12;
constexpr std::string_view ColumnLetters = "ABCDEFGHIJ";

// A box as DrawBox draws it: the frame's top left corner at column x, row y,
// around w x h cells.
struct ScreenBox {
  std::int16_t x, y, w, h;
};

// The legend below the grids: its box, and four lines inside it, each as
// wide as the box.
constexpr ScreenBox LegendBox{7, 18, 26, 4};
constexpr std::int16_t LegendTextTop = LegendBox.y + 1;
constexpr std::int16_t LegendTextLeft = LegendBox.x + 1;
constexpr std::int16_t LegendTextWidth = LegendBox.w;

// A legend's line, and the key that a click or a tap on it stands for
// (KeyNone: none).
struct LegendLine {
  std::string_view text;
  std::int16_t key;
};
using Legend = std::array<LegendLine, LegendBox.h>;

// While the player places the fleet.
constexpr Legend PlacementLegend{{{"[ARROWS] - Move cursor    ", KeyNone},
                                  {" [ENTER] - Rotate ship    ", KeyEnter},
                                  {" [SPACE] - Set ship       ", KeySpace},
                                  {"   [END] - Random set ship", KeyEnd}}};
// While the battle runs.
constexpr Legend BattleLegend{{{"[ARROWS] - Move cursor    ", KeyNone},
                               {" [SPACE] - Fire           ", KeySpace},
                               {"   [END] - Restart game   ", KeyEnd},
                               {"   [ESC] - Exit           ", KeyEsc}}};

// A match against another player over a relay: the row above the title
// shows what the other player types to join, and the row between the
// columns' letters and the legend what the game waits for and, at the end,
// how the match ended. Both as wide as the screen; blank in a game against
// the computer.
constexpr std::int16_t InviteRow = 1;
constexpr std::int16_t StatusRow = ColumnLettersRow + 1;
// The battle's legend in a match, which has no new game to restart.
constexpr Legend MatchLegend{{{"[ARROWS] - Move cursor    ", KeyNone},
                              {" [SPACE] - Fire           ", KeySpace},
                              {"                          ", KeyNone},
                              {"   [ESC] - Resign and exit", KeyEsc}}};

// The banner of a game over, in a box a row shorter than the legend's: its
// words on its middle line, blank lines above and below, all as wide as the
// legend's lines. The row of the legend's bottom edge, from its left corner
// to its right one, is blanked.
constexpr ScreenBox BannerBox{LegendBox.x, LegendBox.y, LegendBox.w, LegendBox.h - 1};
constexpr std::int16_t BannerWordsRow = LegendTextTop + 1;
constexpr std::string_view WinBanner = "         YOU  WIN!        ";
constexpr std::string_view LossBanner = "         YOU LOSS!        ";
// A match that ended with no winner: the relay gone, or never reached.
constexpr std::string_view EndedBanner = "        MATCH ENDED       ";
constexpr std::int16_t LegendBottomRow = LegendBox.y + LegendBox.h + 1;
constexpr std::int16_t LegendBottomWidth = LegendBox.w + 2;

// The legend's bottom edge is the last row the board takes. A console that
// writes the narration as text writes it on the row below, and on the one
// under that where it has one.
constexpr std::int16_t NarrationRow = LegendBottomRow + 1;
static_assert(NarrationRow < ScreenRows);
