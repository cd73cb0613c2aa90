// The game's rules for the computer's shots and the redraw after each, worked
// out afresh from the records at every call and by other means than the
// game's: sets of hit cells, whole lines walked from their start, scores
// counted as the stretches that take a cell in. The game's own procedures
// must give exactly what these give, shot by shot; kept apart from the game,
// a fault in one of them does not hide in the other.
#include "reference_rules.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fleet/grids.h"
#include "screen/console.h"
#include "screen/drawing.h"

namespace Reference {

namespace {

using Cell = std::pair<int, int>;  // (row, column)

// How many cells of `hits` lie in a row from (row, col) along (dr, dc), the
// first cell included.
int RunIn(const std::set<Cell>& hits, int row, int col, int dr, int dc) {
  int n = 0;
  while (hits.count({row + n * dr, col + n * dc}) != 0) ++n;
  return n;
}

bool IsHitCell(int row, int col) { return OnGrid(row, col) && PlayerGrid(row, col) == Hit; }

// Each cell of `cells` that is on the grid and Empty becomes Blocked. The
// cells a rule blocks are worked out from the hits alone, and blocking turns
// no cell into a hit or out of one, so the order they are blocked in is
// free.
void BlockEmptyOnes(const std::vector<Cell>& cells) {
  for (const auto& [row, col] : cells)
    if (OnGrid(row, col) && PlayerGrid(row, col) == Empty) PlayerGrid(row, col) = Blocked;
}

}  // namespace

void TallySunkShips() {
  // The hits of WorkGrid as a set that loses each line as it is counted: the
  // longest lines first, and for each length the hits still left, in
  // row-major order, their line across before their line down. A line
  // counts when exactly that many hits run from the cell on.
  std::set<Cell> hits;
  for (int i = 0; i < 100; ++i)
    if (WorkGrid(i / 10 + 1, i % 10 + 1) == Hit) hits.insert({i / 10 + 1, i % 10 + 1});
  const std::set<Cell> hitAtFirst = hits;
  int found[5] = {};
  for (int length = 4; length >= 1; --length) {
    const std::vector<Cell> left(hits.begin(), hits.end());
    for (const auto& [row, col] : left)
      for (const auto& [dr, dc] : {Cell{0, 1}, Cell{1, 0}}) {
        if (RunIn(hits, row, col, dr, dc) != length) continue;
        ++found[length];
        for (int i = 0; i < length; ++i) hits.erase({row + i * dr, col + i * dc});
      }
  }
  // The hits counted are cleared from WorkGrid.
  for (const auto& [row, col] : hitAtFirst)
    if (hits.count({row, col}) == 0) WorkGrid(row, col) = 0;
  for (int length = 1; length <= 4; ++length)
    ShipTally[length] = static_cast<std::int16_t>(found[length]);
  // Until the ship of four is found the computer keeps what it thought;
  // then the longest length whose 5 - length ships are not all found, or 0.
  if (found[4] != 1) return;
  int longest = 0;
  for (int length = 1; length <= 3; ++length)
    if (found[length] != 5 - length) longest = length;
  LargestAfloat = static_cast<std::int16_t>(longest);
}

void BlockRunEnds() {
  for (int i = 0; i < 100; ++i) WorkGrid(i / 10 + 1, i % 10 + 1) = PlayerGrid(i / 10 + 1, i % 10 + 1);
  TallySunkShips();
  // With no ship left afloat every cell that is not a hit ends a run, an
  // empty one included. Else each line of hits, across or down, at least
  // LargestAfloat long, with a cell of the grid after it: that cell and the
  // one before the line. A line that reaches the far edge stays open.
  std::vector<Cell> ends;
  for (int i = 0; i < 100; ++i)
    if (LargestAfloat <= 0 && !IsHitCell(i / 10 + 1, i % 10 + 1)) ends.push_back({i / 10 + 1, i % 10 + 1});
  for (int line = 1; line <= 10 && LargestAfloat > 0; ++line)
    for (int first = 1; first <= 10; ++first) {
      if (!IsHitCell(line, first) || IsHitCell(line, first - 1)) continue;
      int last = first;
      while (IsHitCell(line, last + 1)) ++last;
      if (last < 10 && last - first + 1 >= LargestAfloat) {
        ends.push_back({line, last + 1});
        ends.push_back({line, first - 1});
      }
    }
  for (int line = 1; line <= 10 && LargestAfloat > 0; ++line)
    for (int first = 1; first <= 10; ++first) {
      if (!IsHitCell(first, line) || IsHitCell(first - 1, line)) continue;
      int last = first;
      while (IsHitCell(last + 1, line)) ++last;
      if (last < 10 && last - first + 1 >= LargestAfloat) {
        ends.push_back({last + 1, line});
        ends.push_back({first - 1, line});
      }
    }
  BlockEmptyOnes(ends);
}

std::int16_t ScoreTargets() {
  BlockRunEnds();
  // A cell's score counts the ways a stretch of open cells, one cell long or
  // more, across its row or down its column, can take it in; a hit beside
  // it adds 60, more than any count.
  const auto open = [](int row, int col) { return OnGrid(row, col) && !IsResolved(PlayerGrid(row, col)); };
  int ways[11][11] = {};
  for (int line = 1; line <= 10; ++line)
    for (int first = 1; first <= 10; ++first) {
      for (int last = first; open(line, last); ++last)
        for (int c = first; c <= last; ++c) ++ways[line][c];
      for (int last = first; open(last, line); ++last)
        for (int r = first; r <= last; ++r) ++ways[r][line];
    }
  int best = 0;
  for (int i = 0; i < 100; ++i) {
    const int r = i / 10 + 1, c = i % 10 + 1;
    const bool besideHit =
        IsHitCell(r - 1, c) || IsHitCell(r + 1, c) || IsHitCell(r, c - 1) || IsHitCell(r, c + 1);
    const int score = open(r, c) ? ways[r][c] + (besideHit ? 60 : 0) : 0;
    WorkGrid(r, c) = static_cast<float>(score);
    best = std::max(best, score);
  }
  return static_cast<std::int16_t>(best);
}

std::int16_t ComputerFire() {
  const std::int16_t best = ScoreTargets();
  std::int16_t ties = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (WorkGrid(r, c) == best) ++ties;
  // Ties are broken at random, by position in row-major order.
  std::int16_t k = RandomUpTo(ties);
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c)
      if (WorkGrid(r, c) == best && --k == 0)
        return FireAtPlayer(static_cast<std::int16_t>(c),
                            static_cast<std::int16_t>(r));
  return 0;  // unreachable: k starts within 1 to the number of ties
}

// The flash of a shot at a cell holding `code`, each colour held for
// FlashUnits: light blue for a miss, light red and yellow in turn three times
// for a hit, none for a cell already shot; then one pause more, and the blue
// of play again.
static void FlashFor(std::int16_t code) {
  static constexpr std::int16_t hitColours[] = {LightRed, Yellow, LightRed, Yellow, LightRed, Yellow};
  if (code == Empty) SetBackground(LightBlue);
  if (code == Ship)
    for (const std::int16_t colour : hitColours) SetBackground(colour), Pause(FlashUnits);
  Pause(FlashUnits);
  SetBackground(Blue);
}

// The first and last place, 1 to 10, of the run of trues of a line that
// holds place `at`, found by walking the whole line from its start.
static Cell RunAround(const bool (&line)[12], int at) {
  int first = 0;
  for (int i = 1; i <= 11; ++i) {
    if (line[i] && first == 0) first = i;
    if (!line[i] && first != 0) {
      if (first <= at && at < i) return {first, i - 1};
      first = 0;
    }
  }
  return {at, at};
}

std::int16_t FireAtPlayer(std::int16_t x, std::int16_t y) {
  const std::int16_t was = PlayerGrid(y, x);
  FlashFor(was);
  if (was == Empty) PlayerGrid(y, x) = Miss;
  if (was != Ship) return 0;
  PlayerGrid(y, x) = Hit;
  // A hit rules out its four corners, ships never touching; and when a line
  // of hits through it, across or down, is as long as LargestAfloat, the
  // cell beyond each end of it.
  std::vector<Cell> out = {{y - 1, x - 1}, {y - 1, x + 1}, {y + 1, x - 1}, {y + 1, x + 1}};
  bool across[12] = {}, down[12] = {};
  for (int i = 1; i <= 10; ++i) {
    across[i] = PlayerGrid(y, i) == Hit;
    down[i] = PlayerGrid(i, x) == Hit;
  }
  const auto [left, right] = RunAround(across, x);
  if (right - left + 1 == LargestAfloat) out.insert(out.end(), {{y, left - 1}, {y, right + 1}});
  const auto [top, bottom] = RunAround(down, y);
  if (bottom - top + 1 == LargestAfloat) out.insert(out.end(), {{top - 1, x}, {bottom + 1, x}});
  BlockEmptyOnes(out);
  return 1;
}

static void PutGlyph(int row, int col, char glyph) {
  MoveTo(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
  PutText(std::string(1, glyph));
}

// What a cell shows where no ship is shown.
static char ShotGlyph(std::int16_t code) {
  switch (code) {
    case Miss: return GlyphMiss;
    case Hit: return GlyphHit;
    default: return GlyphBlank;
  }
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

  // Decided once, until the next game; the computer's fleet gone wins over
  // the player's. A fleet known only by its answers is gone at its last hit.
  const bool computerGone = ComputerFleetHidden ? hitsOnComputer == FleetCells : intactComputer == 0;
  if (GameState == 0) GameState = computerGone ? 1 : intactPlayer == 0 ? -1 : 0;
}

void PutNumber3(std::int16_t n) {
  char field[8];
  std::snprintf(field, sizeof field, "%3d", n);
  PutText(field);
}

}  // namespace Reference
