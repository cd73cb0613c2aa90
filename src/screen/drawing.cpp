#include "screen/drawing.h"

#include "fleet/grids.h"
#include "screen/console.h"

bool CalmMode = false;

void PutAt(std::int16_t row, std::int16_t col, std::string_view text) {
  MoveTo(row, col);
  PutText(text);
}

static void PutGlyph(int row, int col, char glyph) {
  PutAt(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col),
        std::string_view(&glyph, 1));
}

void DrawBox(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  const int right = x + w + 1;
  const int bottom = y + h + 1;
  PutGlyph(y, x, GlyphTopLeft);
  for (int c = x + 1; c <= x + w; ++c) PutGlyph(y, c, GlyphHorizontal);
  PutGlyph(y, right, GlyphTopRight);
  for (int r = y + 1; r <= y + h; ++r) {
    PutGlyph(r, x, GlyphVertical);
    PutGlyph(r, right, GlyphVertical);
  }
  PutGlyph(bottom, x, GlyphBottomLeft);
  for (int c = x + 1; c <= x + w; ++c) PutGlyph(bottom, c, GlyphHorizontal);
  PutGlyph(bottom, right, GlyphBottomRight);
}

void DrawGridFrame(std::int16_t left, std::int16_t colour) {
  SetForeground(colour);
  DrawBox(left, GridTop, 10, 10);
  SetForeground(White);
}

// The glyph of a cell that shows no ship: Miss, Hit, or a blank for the rest.
static char ShotGlyph(std::int16_t code) {
  if (code == Miss) return GlyphMiss;
  if (code == Hit) return GlyphHit;
  return GlyphBlank;
}

void DrawGrids() {
  int intactPlayer = 0, intactComputer = 0, hitsOnPlayer = 0,
      hitsOnComputer = 0;
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const std::int16_t mine = PlayerGrid(r, c);
      if (mine == Ship)
        ++intactPlayer;
      else if (mine == Hit)
        ++hitsOnPlayer;
      PutGlyph(r + GridTop, c + PlayerGridLeft,
               mine == Ship ? GlyphShip : ShotGlyph(mine));

      const std::int16_t theirs = ComputerGrid(r, c);
      if (theirs == Ship)
        ++intactComputer;
      else if (theirs == Hit)
        ++hitsOnComputer;
      // A hidden ship prints nothing at all: the cell keeps what it shows.
      if (theirs != Ship)
        PutGlyph(r + GridTop, c + ComputerGridLeft, ShotGlyph(theirs));
      else if (GameState != 0)
        PutGlyph(r + GridTop, c + ComputerGridLeft, GlyphShip);
    }
  }
  MoveTo(3, 12);
  PutNumber3(static_cast<std::int16_t>(hitsOnPlayer));
  MoveTo(3, 26);
  PutNumber3(static_cast<std::int16_t>(hitsOnComputer));

  // A decided game stays decided until the next game: a player who has lost
  // must not turn the loss into a win by firing on at the revealed fleet.
  if (GameState != 0) return;
  if (intactPlayer == 0) GameState = -1;
  if (intactComputer == 0) GameState = 1;
}

void ShowCursor(std::int16_t x, std::int16_t y) {
  SetForeground(White);
  PutGlyph(y + GridTop, x + ComputerGridLeft, GlyphShade);
  Pause(BlinkUnits);
  PutGlyph(y + GridTop, x + ComputerGridLeft, ShotGlyph(ComputerGrid(y, x)));
  Pause(BlinkUnits);
}

void Pause(std::int16_t n) {
  if (n > 0) WaitUnits(n);
}
