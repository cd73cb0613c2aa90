// The procedures that draw the 40 x 25 screen and wait; where everything
// stands on it is in screen_map.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen_map.h"

// Code-page-437 glyphs (their characters in code_page.h).
constexpr char GlyphMiss = '\xFA';         // middle dot
constexpr char GlyphShip = '\xDB';         // full block
constexpr char GlyphHit = 'X';
constexpr char GlyphBlank = ' ';
constexpr char GlyphShade = '\xB1';        // battle cursor, ship being placed
constexpr char GlyphTopLeft = '\xC9';
constexpr char GlyphHorizontal = '\xCD';
constexpr char GlyphTopRight = '\xBB';
constexpr char GlyphVertical = '\xBA';
constexpr char GlyphBottomLeft = '\xC8';
constexpr char GlyphBottomRight = '\xBC';

// The pause units of a blink and of one step of a shot's flash.
constexpr std::int16_t BlinkUnits = 5;
constexpr std::int16_t FlashUnits = 3;

// Chosen by the player at start: shots shown without flashing the screen.
extern bool CalmMode;
// A change of calm mode during a game (the page's box), asked for at any
// time, a flash included, and made by the console's next PollKey: between
// two passes no shot is being shown, the background is blue in both modes,
// and only calm mode's colours on the frames need to go as it ends.
void AskCalmMode(bool calm);
void TakeCalmModeAsked();
// What is asked of calm mode, and what the drawing keeps from one call to
// the next, as when the program starts: the drawing's own records, which
// the one list (game/records.h) cannot name.
void EraseDrawingRecords();

// Calm mode's promise: no frame changes colour more than three times in any
// second, 40 units of Pause at every console's pace. Once a game is over the
// computer no longer fires, and a player who fires at a cell, at it again and
// so on changes a frame every 13 units; a colour that would be a frame's
// fourth change within a second waits until that second is over, at the
// start of the first pause after it. The game's waits stay as they are.
constexpr std::int16_t CalmSecondUnits = 40;
// Each grid's frame in calm mode, [0] the player's, [1] the computer's.
struct CalmFrame {
  std::int16_t waiting;   // a colour held back; 0 for none
  std::int16_t young[3];  // units until each of its last three changes,
                          // newest first, is a second old; 0: long ago
};
extern CalmFrame CalmFrames[2];

// A double-line frame in the current colour, its top left corner at column
// x, row y, around w x h cells, which it leaves as they are. Changes only the
// screen.
void DrawBox(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
// The frame of the grid whose cells start right of column `left`
// (PlayerGridLeft or ComputerGridLeft), in `colour`; then white again for
// what is drawn next. In calm mode a change that would break the promise
// above draws the frame in the colour it has, and `colour` waits.
void DrawGridFrame(std::int16_t left, std::int16_t colour);
// Draws every cell of both grids in the current colour (a miss, a hit, the
// player's ships; the computer's ships only once GameState is nonzero: while
// it is 0 a hidden ship's cell keeps what it shows) and both hit counters.
// Then decides the game: with GameState 0, no Ship cell left on PlayerGrid
// makes it -1, and none on ComputerGrid then makes it 1 (FleetCells hits
// there while ComputerFleetHidden); a decided game
// stays decided until NewGame. Works on eight cells at a time and skips the
// computer's grid when nothing of it changed; Reference::DrawGrids
// (tests/core/reference_rules.cpp) is the plain version the tests hold it to,
// the screen and the records after every call.
void DrawGrids();
// A legend in its box below the grids.
void DrawLegend(const Legend& legend);
// The banner of a game over with its words (WinBanner or LossBanner), in
// place of the legend.
void DrawBanner(std::string_view words);
// One blink of the battle cursor at (x, y) of the computer's grid: the
// shaded cell in white for a blink, then the cell as it shows a shot (a
// miss, a hit or a blank: never a hidden ship) for a blink. Leaves the
// foreground white.
void ShowCursor(std::int16_t x, std::int16_t y);
// Every wait of the game: n units of the console's WaitUnits (nothing for
// n <= 0). In calm mode it first draws a frame's colour held back once it may
// be shown, and then ages the frames' changes by n units.
void Pause(std::int16_t n);

// MoveTo(row, col), then PutText(text).
void PutAt(std::int16_t row, std::int16_t col, std::string_view text);
