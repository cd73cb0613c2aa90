#include "screen/drawing.h"

#include <cstring>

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

// The glyph of a cell that shows no ship: Miss, Hit, or a blank for the rest.
static char ShotGlyph(std::int16_t code) {
  if (code == Miss) return GlyphMiss;
  if (code == Hit) return GlyphHit;
  return GlyphBlank;
}

// DrawGrids works on eight cells of a grid row at a time, as 16-bit lanes:
// it runs after every shot, and cell by cell it cost more than the computer's
// choice of target. A lane holds a cell code in and a screen cell out.
using Lanes = std::int16_t __attribute__((vector_size(16)));
constexpr int LaneCount = 8;

static Lanes LoadLanes(const void* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// A screen cell as a lane holds it, whatever the byte order.
static std::int16_t CellLane(char glyph, std::uint8_t colour) {
  static_assert(sizeof(ScreenCell) == sizeof(std::int16_t));
  const ScreenCell cell{static_cast<std::uint8_t>(glyph), colour};
  std::int16_t lane;
  std::memcpy(&lane, &cell, sizeof lane);
  return lane;
}

// What DrawGrids writes for a grid's cells, in the current colour.
struct GridCells {
  std::int16_t miss, hit, ship, blank;
};

// The screen cells of eight codes; a lane of `ships` keeps what `shown` holds.
static Lanes CellsOf(Lanes codes, const GridCells& cells, Lanes ships, Lanes shown) {
  const Lanes miss = codes == Miss, hit = codes == Hit;
  const Lanes blank = ~(miss | hit | ships);
  return (miss & cells.miss) | (hit & cells.hit) | (blank & cells.blank) | (ships & shown);
}

void DrawGrids() {
  const std::uint8_t colour = Screen.foreground;
  const GridCells cells{CellLane(GlyphMiss, colour), CellLane(GlyphHit, colour),
                        CellLane(GlyphShip, colour), CellLane(GlyphBlank, colour)};
  const Lanes shipCells = Lanes{} + cells.ship;
  // A row is two overlapping groups of eight, cells 1-8 and 3-10; only the
  // last two lanes of the second are new to the counts.
  constexpr int Second = 10 - LaneCount;
  const Lanes newInSecond = {0, 0, 0, 0, 0, 0, -1, -1};
  Lanes intactPlayer{}, intactComputer{}, hitsOnPlayer{}, hitsOnComputer{};
  for (int r = 1; r <= 10; ++r) {
    ScreenCell* const line = Screen.cells[r + GridTop - 1];
    for (int from = 0; from <= Second; from += Second) {
      const Lanes counted = from == 0 ? Lanes{} - 1 : newInSecond;
      const Lanes mine = LoadLanes(&PlayerGrid.cells[r - 1][from]);
      const Lanes myShips = mine == Ship;
      intactPlayer -= myShips & counted;
      hitsOnPlayer -= (mine == Hit) & counted;
      const Lanes left = CellsOf(mine, cells, myShips, shipCells);
      std::memcpy(&line[PlayerGridLeft + from], &left, sizeof left);

      const Lanes theirs = LoadLanes(&ComputerGrid.cells[r - 1][from]);
      const Lanes theirShips = theirs == Ship;
      intactComputer -= theirShips & counted;
      hitsOnComputer -= (theirs == Hit) & counted;
      // A hidden ship prints nothing at all: the cell keeps what it shows.
      ScreenCell* const right = &line[ComputerGridLeft + from];
      const Lanes shown = GameState != 0 ? shipCells : LoadLanes(right);
      const Lanes drawn = CellsOf(theirs, cells, theirShips, shown);
      std::memcpy(right, &drawn, sizeof drawn);
    }
  }
  const auto total = [](Lanes lanes) {
    int sum = 0;
    for (int i = 0; i < LaneCount; ++i) sum += lanes[i];
    return sum;
  };
  MoveTo(3, 12);
  PutNumber3(static_cast<std::int16_t>(total(hitsOnPlayer)));
  MoveTo(3, 26);
  PutNumber3(static_cast<std::int16_t>(total(hitsOnComputer)));

  // A decided game stays decided until the next game: a player who has lost
  // must not turn the loss into a win by firing on at the revealed fleet.
  if (GameState != 0) return;
  if (total(intactPlayer) == 0) GameState = -1;
  if (total(intactComputer) == 0) GameState = 1;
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
