// The battle's board as the benchmarks draw it: the title, both grids' frames
// and the legend's frame, in the play colours, on the console linked in.
#pragma once

#include "screen/console.h"
#include "screen/drawing.h"

inline void DrawBenchBoard() {
  SetTextScreen();
  SetForeground(White);
  SetBackground(Blue);
  ClearScreen();
  PutAt(2, 16, "TORVENHALD");
  DrawBox(8, 4, 10, 10);
  DrawBox(22, 4, 10, 10);
  DrawBox(7, 18, 26, 4);
}
