/*
 * Finds what a console must redraw by comparing the screen model with the console's own copy, then
 * brings that copy up to date, so a change is reported once and the caller must draw every span it
 * gets.
 */
#include "screen/screen_changes.h"

#include <cstring>

void StartScreen(ShownScreen& shown) {
  ResetScreenModel();
  shown.stale = true;
}

ScreenChanges TakeChanges(ShownScreen& shown) {
  ScreenChanges changes{};
  changes.whole = shown.stale || shown.background != Screen.background;
  for (int r = 0; r < ScreenRows; ++r) {
    // A whole redraw skips the comparison, so a stale copy's cells are never read.
    int first = changes.whole ? 0 : -1;
    int last = changes.whole ? ScreenCols - 1 : -1;
    for (int c = 0; c < ScreenCols && !changes.whole; ++c) {
      const ScreenCell& now = Screen.cells[r][c];
      const ScreenCell& before = shown.cells[r][c];
      if (now.glyph != before.glyph || now.foreground != before.foreground) {
        if (first < 0) first = c;
        last = c;
      }
    }
    // Changes at columns 5 and 9 give {r, 5, 5}, unchanged cells between them included.
    if (first >= 0) changes.spans[changes.count++] = {r, first, last - first + 1};
  }
  if (changes.count > 0) {
    std::memcpy(shown.cells, Screen.cells, sizeof shown.cells);
    shown.background = Screen.background;
    shown.stale = false;
  }
  return changes;
}
