// What the unit tests share: fresh records and console, grids described
// cell by cell, the flash sequences, and a checker for whole fleets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "by_name.h"
#include "fleet/grids.h"
#include "frontends/headless/headless_console.h"
#include "game/new_game.h"
#include "screen/console.h"
#include "ship_groups.h"

// Every record as at program start, and a blank headless console.
inline void ResetAll(std::uint64_t seed = 1) {
  EraseRecords();
  ResetHeadless(seed);
}

class Fresh : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
};

inline const std::string KeyStrEsc("\x1b");
inline const std::string KeyStrSpace(" ");
inline const std::string KeyStrEnter("\r");

// The scripted number that makes floor(NextRandom x n) + 1 give v.
inline float Pick(int v, int n) { return (static_cast<float>(v) - 0.5f) / n; }
inline const float DrawVertical = Pick(1, 2);
inline const float DrawHorizontal = Pick(2, 2);

// A cell and a code, (row, column) as the grids are addressed.
struct At {
  int row, col;
  std::int16_t code;
};
inline void Put(Grid<std::int16_t>& grid, const std::vector<At>& cells) {
  for (const At& at : cells) grid(at.row, at.col) = at.code;
}

inline ConsoleEvent BgEvent(std::int16_t colour) {
  return {ConsoleEvent::Background, colour};
}
inline ConsoleEvent WaitEvent(std::int16_t units) {
  return {ConsoleEvent::Wait, units};
}
inline void PrintTo(const ConsoleEvent& event, std::ostream* os) {
  *os << (event.kind == ConsoleEvent::Background ? "bg " : "wait ")
      << event.value;
}

inline const std::vector<ConsoleEvent> MissFlash = {BgEvent(9), WaitEvent(3),
                                                    BgEvent(1)};
inline const std::vector<ConsoleEvent> ResolvedFlash = {WaitEvent(3),
                                                        BgEvent(1)};
// Light red and yellow three times, the last yellow held once more: seven
// pauses in all.
// (One push_back at a time: GCC 12 at -O3 takes inserting an initializer
// list at the end for an overflow.)
inline std::vector<ConsoleEvent> HitFlash() {
  std::vector<ConsoleEvent> events;
  for (int i = 0; i < 3; ++i)
    for (const std::int16_t colour : {12, 14}) {
      events.push_back(BgEvent(colour));
      events.push_back(WaitEvent(3));
    }
  events.push_back(WaitEvent(3));
  events.push_back(BgEvent(1));
  return events;
}

inline std::uint8_t GlyphAt(const ScreenModel& screen, int row, int col) {
  return screen.cells[row - 1][col - 1].glyph;
}
inline std::uint8_t ColourAt(const ScreenModel& screen, int row, int col) {
  return screen.cells[row - 1][col - 1].foreground;
}
// Row `row` of a screen, columns `col` to `col` + length - 1.
inline std::string TextOf(const ScreenModel& screen, int row, int col,
                          int length) {
  std::string text;
  for (int c = col; c < col + length; ++c)
    text += static_cast<char>(GlyphAt(screen, row, c));
  return text;
}
inline std::string ScreenText(int row, int col, int length) {
  return ScreenRowText(row).substr(static_cast<std::size_t>(col - 1),
                                   static_cast<std::size_t>(length));
}
// Every cell of the screen holds `glyph`, so that a test sees what is written.
inline void FillScreen(char glyph) {
  for (auto& row : Screen.cells)
    for (auto& cell : row) cell.glyph = static_cast<std::uint8_t>(glyph);
}

// A ship by its first cell (x column, y row), its length and direction.
struct ShipAt {
  int x, y, length;
  bool horizontal;
};
inline std::vector<std::pair<int, int>> CellsOf(const ShipAt& ship) {
  std::vector<std::pair<int, int>> cells;  // (row, column)
  for (int i = 0; i < ship.length; ++i)
    cells.emplace_back(ship.horizontal ? ship.y : ship.y + i,
                       ship.horizontal ? ship.x + i : ship.x);
  return cells;
}

// A legal fleet, longest first, with ships along every edge.
inline const std::vector<ShipAt> EdgeFleet = {
    {10, 7, 4, false}, {1, 1, 3, true},  {1, 5, 3, false}, {5, 1, 2, true},
    {8, 1, 2, false},  {1, 10, 2, true}, {5, 5, 1, true},  {7, 5, 1, true},
    {5, 8, 1, false},  {7, 8, 1, false}};

// The grid holding `ships` as Ship cells, their halos as `halo`, the rest 0.
template <typename Cell>
Grid<Cell> GridOf(const std::vector<ShipAt>& ships, Cell halo) {
  Grid<Cell> grid{};
  for (const ShipAt& ship : ships)
    for (auto [r, c] : CellsOf(ship))
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          if (OnGrid(r + dr, c + dc)) grid(r + dr, c + dc) = halo;
  for (const ShipAt& ship : ships)
    for (auto [r, c] : CellsOf(ship)) grid(r, c) = Cell(Ship);
  return grid;
}

template <typename Cell>
bool SameGrid(const Grid<Cell>& a, const Grid<Cell>& b) {
  return a == b;
}

// One character per cell, row by row: '.' Empty, 'o' Miss, '#' Ship,
// 'X' Hit, '-' Blocked; for failure messages.
template <typename Cell>
std::string Picture(const Grid<Cell>& grid) {
  std::string text = "\n";
  for (const auto& row : grid.cells) {
    for (Cell cell : row)
      text += cell == Cell(Empty)     ? '.'
              : cell == Cell(Miss)    ? 'o'
              : cell == Cell(Ship)    ? '#'
              : cell == Cell(Hit)     ? 'X'
              : cell == Cell(Blocked) ? '-'
                                      : '?';
    text += '\n';
  }
  return text;
}

// Finds the ships by walking connected cells of `code`, by side or corner.
// Gives "" when they make a complete fleet (one ship of 4, two of 3, three
// of 2, four of 1) and none touches another, else what is wrong.
template <typename Cell>
std::string FleetFault(const Grid<Cell>& grid, std::int16_t code = Ship) {
  int ofLength[5] = {};
  for (const auto& ship : ShipGroups([&grid, code](int x, int y) {
         return grid.cells[y - 1][x - 1] == Cell(code);
       })) {
    int minX = 10, maxX = 1, minY = 10, maxY = 1;
    for (auto [x, y] : ship) {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
    const int size = static_cast<int>(ship.size());
    const bool straight = (minY == maxY && maxX - minX + 1 == size) ||
                          (minX == maxX && maxY - minY + 1 == size);
    if (!straight || size > 4)
      return "ships touch or bend at row " + std::to_string(ship.front().second) +
             ", column " + std::to_string(ship.front().first) + Picture(grid);
    ++ofLength[size];
  }
  if (ofLength[4] != 1 || ofLength[3] != 2 || ofLength[2] != 3 ||
      ofLength[1] != 4)
    return "ships of 1, 2, 3, 4: " + std::to_string(ofLength[1]) + ", " +
           std::to_string(ofLength[2]) + ", " + std::to_string(ofLength[3]) +
           ", " + std::to_string(ofLength[4]) + Picture(grid);
  return "";
}

inline std::vector<std::string> Repeat(const std::string& key, std::size_t n) {
  return std::vector<std::string>(n, key);
}

// Keys that bring each ship, in order, to the top left corner, turn it as
// needed, move it to its place and set it.
inline std::vector<std::string> KeysToPlace(const std::vector<ShipAt>& ships) {
  std::vector<std::string> keys;
  bool horizontal = false;
  for (const ShipAt& ship : ships) {
    keys.insert(keys.end(), 9, KeyStrLeft);
    keys.insert(keys.end(), 9, KeyStrUp);
    if (ship.horizontal != horizontal) keys.push_back(KeyStrEnter);
    horizontal = ship.horizontal;
    keys.insert(keys.end(), static_cast<std::size_t>(ship.x - 1), KeyStrRight);
    keys.insert(keys.end(), static_cast<std::size_t>(ship.y - 1), KeyStrDown);
    keys.push_back(KeyStrSpace);
  }
  return keys;
}

// The keys of a whole game: a random fleet, then every cell of the
// computer's grid in turn, row by row, and a few passes without a key.
inline std::vector<ScriptEntry> WholeGameKeys() {
  std::vector<ScriptEntry> keys{KeyStrEnd};
  for (int i = 0; i < 4; ++i) {
    keys.push_back(KeyStrUp);
    keys.push_back(KeyStrLeft);
  }
  for (int y = 1; y <= 10; ++y) {
    for (int x = 1; x <= 10; ++x) {
      keys.push_back(KeyStrSpace);
      if (x < 10) keys.push_back(y % 2 == 1 ? KeyStrRight : KeyStrLeft);
    }
    keys.push_back(KeyStrDown);
  }
  keys.insert(keys.end(), 5, ScriptEntry(""));
  return keys;
}
inline void ScriptWholeGame() {
  const std::vector<ScriptEntry> keys = WholeGameKeys();
  Headless.keys.insert(Headless.keys.end(), keys.begin(), keys.end());
}
