// The procedures that draw the 40 x 25 screen and wait; where everything
// stands on it is in screen_map.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen_map.h"

// Code-page-437 glyphs.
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
// Calm mode, its frames and what is asked of it, and what the drawing keeps
// from one call to the next, as when the program starts.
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

void DrawBox(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
// The frame of the grid whose cells start right of column `left`
// (PlayerGridLeft or ComputerGridLeft), in `colour`; then white again for
// what is drawn next. In calm mode a change that would break the promise
// above draws the frame in the colour it has, and `colour` waits.
void DrawGridFrame(std::int16_t left, std::int16_t colour);
void DrawGrids();
// A legend in its box below the grids.
void DrawLegend(const Legend& legend);
// The banner of a game over with its words (WinBanner or LossBanner), in
// place of the legend.
void DrawBanner(std::string_view words);
void ShowCursor(std::int16_t x, std::int16_t y);
void Pause(std::int16_t n);

// MoveTo(row, col), then PutText(text).
void PutAt(std::int16_t row, std::int16_t col, std::string_view text);
