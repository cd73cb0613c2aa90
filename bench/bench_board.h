// The battle's board as the benchmarks draw it: the title, both grids' frames
// and the legend's frame, in the play colours, on the console linked in.
#pragma once

#include "screen/console.h"
#include "screen/drawing.h"

// The battle cursor's cell as a battle starts, (5, 5) of the computer's
// grid, where the benchmarks blink.
constexpr std::int16_t BlinkRow = GridTop + 5;
constexpr std::int16_t BlinkCol = ComputerGridLeft + 5;

inline void DrawBenchBoard() {
  SetTextScreen();
  SetForeground(White);
  SetBackground(Blue);
  ClearScreen();
  PutAt(TitleRow, TitleCol, TitleText);
  DrawBox(PlayerGridLeft, GridTop, 10, 10);
  DrawBox(ComputerGridLeft, GridTop, 10, 10);
  DrawBox(LegendBox.x, LegendBox.y, LegendBox.w, LegendBox.h);
}
