// The changed cells of the screen model, found once for every console that
// shows it: each console keeps a ShownScreen and draws only the spans that
// TakeChanges gives it. Plain code on the screen model, so that it is tested
// without a console.
#pragma once

#include <cstdint>

#include "screen/console.h"

// What a console last showed of the screen model: its cells and background.
// Only they make the picture; the text cursor is not shown on the machine's
// screen.
struct ShownScreen {
  ScreenCell cells[ScreenRows][ScreenCols];
  std::uint8_t background;
  // Nothing shown yet, or the console lost its picture (a new size, a
  // window uncovered): every cell is to be drawn again.
  bool stale;
};

// A blank screen model as the machine starts its text screen
// (ResetScreenModel), none of it shown yet: for the consoles' SetTextScreen.
void StartScreen(ShownScreen& shown);

// The cells [col, col + cols) of one row, 0-based: from the first cell of
// the row that changed to the last.
struct CellSpan {
  int row, col, cols;
};

struct ScreenChanges {
  // Every cell, one span a row: the background changed, or the shown
  // picture was stale.
  bool whole;
  int count;  // 0 when nothing changed
  CellSpan spans[ScreenRows];
};

// What changed in the screen model since `shown`, top row first; `shown` then
// holds the screen model as the console is to show it.
ScreenChanges TakeChanges(ShownScreen& shown);
