#include "screen/drawing.h"

#include <cstring>

#include "fleet/grids.h"
#include "screen/console.h"
#include "screen/input_log.h"

bool CalmMode = false;
CalmFrame CalmFrames[2];

// -1 while nothing is asked, else the mode asked for.
static std::int16_t CalmModeAsked = -1;

void AskCalmMode(bool calm) { CalmModeAsked = calm ? 1 : 0; }

void TakeCalmModeAsked() {
  if (CalmModeAsked < 0) return;
  const bool calm = CalmModeAsked != 0;
  CalmModeAsked = -1;
  if (calm == CalmMode) return;
  CalmMode = calm;
  if (!calm) {
    DrawGridFrame(PlayerGridLeft, White);
    DrawGridFrame(ComputerGridLeft, White);
  }
}

// False only while no frame has a change younger than a second or a colour
// waiting: then a pause, run three times a shot, has nothing of calm mode's
// to do.
static bool CalmFramesBusy = false;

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

void DrawLegend(const Legend& legend) {
  DrawBox(LegendBox.x, LegendBox.y, LegendBox.w, LegendBox.h);
  for (std::size_t i = 0; i < legend.size(); ++i)
    PutAt(static_cast<std::int16_t>(LegendTextTop + i), LegendTextLeft, legend[i].text);
}

void DrawBanner(std::string_view words) {
  constexpr std::string_view blanks = "                            ";
  static_assert(blanks.size() == LegendBottomWidth);
  DrawBox(BannerBox.x, BannerBox.y, BannerBox.w, BannerBox.h);
  PutAt(LegendTextTop, LegendTextLeft, blanks.substr(0, LegendTextWidth));
  PutAt(BannerWordsRow, LegendTextLeft, words);
  PutAt(BannerWordsRow + 1, LegendTextLeft, blanks.substr(0, LegendTextWidth));
  PutAt(LegendBottomRow, LegendBox.x, blanks);
}

void DrawGridFrame(std::int16_t left, std::int16_t colour) {
  CalmFrame& frame = CalmFrames[left == PlayerGridLeft ? 0 : 1];
  // The top left corner, which nothing else draws on, shows its colour.
  const std::int16_t shown = Screen.cells[GridTop - 1][left - 1].foreground;
  frame.waiting = 0;
  if (CalmMode && colour != shown) {
    CalmFramesBusy = true;
    if (frame.young[2] > 0) {
      frame.waiting = colour;
      colour = shown;
    } else {
      frame.young[2] = frame.young[1];
      frame.young[1] = frame.young[0];
      frame.young[0] = CalmSecondUnits;
    }
  }
  SetForeground(colour);
  DrawBox(left, GridTop, 10, 10);
  SetForeground(White);
}

// Before a pause: a frame's colour held back is drawn once it may be, with
// the text cursor and colour left as the game had them.
static void ShowWaitingFrames() {
  const std::int16_t row = Screen.row, col = Screen.col;
  const std::uint8_t foreground = Screen.foreground;
  for (const std::int16_t left : {PlayerGridLeft, ComputerGridLeft}) {
    const CalmFrame& frame = CalmFrames[left == PlayerGridLeft ? 0 : 1];
    if (frame.waiting != 0 && frame.young[2] == 0) DrawGridFrame(left, frame.waiting);
  }
  Screen.row = row;
  Screen.col = col;
  Screen.foreground = foreground;
}

// The glyph of a cell that shows no ship: Miss, Hit, or a blank for the rest.
static char ShotGlyph(std::int16_t code) {
  if (code == Miss) return GlyphMiss;
  if (code == Hit) return GlyphHit;
  return GlyphBlank;
}

// DrawGrids works on eight cells at a time, as 16-bit lanes: it runs after
// every shot, and cell by cell it cost more than the computer's choice of
// target. A lane holds a cell code in and a screen cell out.
using Lanes = std::int16_t __attribute__((vector_size(16)));
constexpr int LaneCount = 8;
// A grid's 100 cells in groups of eight; the last group starts at cell 92,
// so its first four lanes were in the group before.
constexpr int LastGroup = 100 - LaneCount;

static Lanes LoadLanes(const void* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

static void StoreLanes(void* to, Lanes lanes) { std::memcpy(to, &lanes, sizeof lanes); }

// A screen cell as a lane holds it, whatever the byte order.
static std::int16_t CellLane(char glyph, std::uint8_t colour) {
  static_assert(sizeof(ScreenCell) == sizeof(std::int16_t));
  const ScreenCell cell{static_cast<std::uint8_t>(glyph), colour};
  std::int16_t lane;
  std::memcpy(&lane, &cell, sizeof lane);
  return lane;
}

// One grid on the screen: its cells as lanes, row by row, and how many of
// them hold a ship and a hit.
struct GridOnScreen {
  std::int16_t cells[100];
  int ships, hits;
};

// The screen cells of eight codes from cell `start` on, given each glyph as
// its difference from a blank, so that a lane that is none of them stays
// blank. Adds the lanes of `counted` that hold a ship and a hit to the counts.
template <bool ShipHidden>
static void DrawGroup(const Grid<std::int16_t>& grid, int start, const Lanes& counted,
                      const std::int16_t (&glyphs)[4], GridOnScreen& drawn, Lanes& ships,
                      Lanes& hits) {
  const auto [blank, miss, hit, ship] = glyphs;
  const Lanes codes = LoadLanes(&grid.cells[0][0] + start);
  const Lanes isMiss = codes == Miss, isHit = codes == Hit, isShip = codes == Ship;
  ships -= isShip & counted;
  hits -= isHit & counted;
  // A hidden ship shows what its screen cell holds already.
  const Lanes shipLanes = ShipHidden ? LoadLanes(&drawn.cells[start]) ^ blank : Lanes{} + ship;
  StoreLanes(&drawn.cells[start], blank ^ (isMiss & miss) ^ (isHit & hit) ^ (isShip & shipLanes));
}

// The screen cells of a grid's codes in the current colour, into `drawn`.
template <bool ShipHidden>
static void DrawCells(const Grid<std::int16_t>& grid, GridOnScreen& drawn) {
  const std::uint8_t colour = Screen.foreground;
  const std::int16_t blank = CellLane(GlyphBlank, colour);
  const std::int16_t glyphs[4] = {
      blank, static_cast<std::int16_t>(CellLane(GlyphMiss, colour) ^ blank),
      static_cast<std::int16_t>(CellLane(GlyphHit, colour) ^ blank),
      static_cast<std::int16_t>(CellLane(GlyphShip, colour) ^ blank)};
  const Lanes every = Lanes{} - 1, inLastGroup = {0, 0, 0, 0, -1, -1, -1, -1};
  Lanes ships{}, hits{};
  // Unrolled: the loop's own count and jump cost a sixth of each group.
#pragma GCC unroll 12
  for (int start = 0; start < LastGroup; start += LaneCount)
    DrawGroup<ShipHidden>(grid, start, every, glyphs, drawn, ships, hits);
  DrawGroup<ShipHidden>(grid, LastGroup, inLastGroup, glyphs, drawn, ships, hits);
  drawn.ships = drawn.hits = 0;
  for (int i = 0; i < LaneCount; ++i) {
    drawn.ships += ships[i];
    drawn.hits += hits[i];
  }
}

// The grid's rows, from or to the screen, from column `left` + 1 on.
static void ReadRows(int left, GridOnScreen& grid) {
  for (int r = 1; r <= 10; ++r)
    std::memcpy(&grid.cells[(r - 1) * 10], &Screen.cells[r + GridTop - 1][left],
                10 * sizeof(ScreenCell));
}

static void WriteRows(int left, const GridOnScreen& grid) {
  for (int r = 1; r <= 10; ++r)
    std::memcpy(&Screen.cells[r + GridTop - 1][left], &grid.cells[(r - 1) * 10],
                10 * sizeof(ScreenCell));
}

// The computer's hidden grid as DrawGrids last drew it: its codes, the
// colour and the cells it left on the screen. The computer's grid changes
// only when the player fires, so mostly the three are still what the grid,
// the colour and the screen hold, and drawing again would leave every cell as
// it is: comparing costs less than drawing.
struct HiddenDrawing {
  Grid<std::int16_t> codes;
  std::uint8_t colour;
  GridOnScreen drawn;
};
static HiddenDrawing LastHidden;

void EraseDrawingRecords() {
  CalmModeAsked = -1;
  CalmFramesBusy = false;
  LastHidden = {};
}

// The computer's grid drawn with its ships hidden, into `theirs`.
static void DrawHiddenGrid(GridOnScreen& theirs) {
  ReadRows(ComputerGridLeft, theirs);
  if (LastHidden.colour == Screen.foreground &&
      std::memcmp(&LastHidden.codes, &ComputerGrid, sizeof ComputerGrid) == 0 &&
      std::memcmp(LastHidden.drawn.cells, theirs.cells, sizeof theirs.cells) == 0) {
    theirs = LastHidden.drawn;
    return;
  }
  DrawCells<true>(ComputerGrid, theirs);
  WriteRows(ComputerGridLeft, theirs);
  LastHidden = {ComputerGrid, Screen.foreground, theirs};
}

void DrawGrids() {
  GridOnScreen mine, theirs;
  DrawCells<false>(PlayerGrid, mine);
  WriteRows(PlayerGridLeft, mine);
  // A hidden ship prints nothing at all: the cell keeps what it shows.
  if (GameState == 0) {
    DrawHiddenGrid(theirs);
  } else {
    DrawCells<false>(ComputerGrid, theirs);
    WriteRows(ComputerGridLeft, theirs);
  }

  MoveTo(HitCountersRow, PlayerHitsCol);
  PutNumber3(static_cast<std::int16_t>(mine.hits));
  MoveTo(HitCountersRow, ComputerHitsCol);
  PutNumber3(static_cast<std::int16_t>(theirs.hits));

  // A decided game stays decided until the next game: a player who has lost
  // must not turn the loss into a win by firing on at the revealed fleet.
  if (GameState != 0) return;
  if (mine.ships == 0) GameState = -1;
  if (ComputerFleetHidden ? theirs.hits == FleetCells : theirs.ships == 0) GameState = 1;
}

void ShowCursor(std::int16_t x, std::int16_t y) {
  SetForeground(White);
  PutGlyph(y + GridTop, x + ComputerGridLeft, GlyphShade);
  Pause(BlinkUnits);
  PutGlyph(y + GridTop, x + ComputerGridLeft, ShotGlyph(ComputerGrid(y, x)));
  Pause(BlinkUnits);
}

void Pause(std::int16_t n) {
  if (n <= 0) return;
  UnitsWaited += static_cast<std::uint32_t>(n);
  if (!CalmFramesBusy) {
    WaitUnits(n);
    return;
  }
  ShowWaitingFrames();
  WaitUnits(n);
  CalmFramesBusy = false;
  for (CalmFrame& frame : CalmFrames) {
    for (std::int16_t& units : frame.young) {
      units = static_cast<std::int16_t>(units > n ? units - n : 0);
      if (units > 0) CalmFramesBusy = true;
    }
    if (frame.waiting != 0) CalmFramesBusy = true;
  }
}
