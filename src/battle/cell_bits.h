// A whole grid as one 128-bit word, for the computers that look at many
// fleets a shot: bit 11 (row - 1) + (col - 1) is cell (row, col). The
// eleventh bit of each row stays clear, so that a shift by one along a row
// never carries a cell into the next row.
#pragma once

#include <cstdint>

#include "fleet/grids.h"

__extension__ typedef unsigned __int128 CellBits;

constexpr int RowStride = 11;

constexpr CellBits CellBit(int row, int col) {
  return CellBits{1} << (RowStride * (row - 1) + (col - 1));
}

// Every cell of the grid.
constexpr CellBits AllCells = [] {
  CellBits all = 0;
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) all |= CellBit(r, c);
  return all;
}();

inline int CountCells(CellBits bits) {
  const auto count64 = [](std::uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555u);
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((v * 0x0101010101010101u) >> 56);
  };
  return count64(static_cast<std::uint64_t>(bits)) + count64(static_cast<std::uint64_t>(bits >> 64));
}

// The bit number of the lowest cell in `bits`, which holds one.
inline int LowestCell(CellBits bits) {
  const auto low = static_cast<std::uint64_t>(bits);
  return low != 0 ? __builtin_ctzll(low)
                  : 64 + __builtin_ctzll(static_cast<std::uint64_t>(bits >> 64));
}

// The cells and every cell beside them by a side or a corner.
constexpr CellBits WithHalo(CellBits cells) {
  const CellBits across = cells | cells << 1 | cells >> 1;
  return (across | across << RowStride | across >> RowStride) & AllCells;
}

// Cells of `grid` by code: the hits, and the cells known to hold no ship
// (misses and the cells ruled out). An Empty cell and a Ship cell are alike
// open: what only the player's fleet could tell is never read.
struct Sighting {
  CellBits hits;
  CellBits clear;
  bool operator==(const Sighting&) const = default;
};
inline Sighting SightingOf(const Grid<std::int16_t>& grid) {
  Sighting seen{0, 0};
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const std::int16_t code = grid.cells[r][c];
      if (!IsResolved(code)) continue;
      const CellBits bit = CellBit(r + 1, c + 1);
      if (code == Hit)
        seen.hits |= bit;
      else
        seen.clear |= bit;
    }
  return seen;
}
