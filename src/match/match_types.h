// What the protocol's pieces share: the two sides, a cell, a fleet as its
// ship bits, and the fixed-length byte strings of the proofs.
#pragma once

#include <array>
#include <cstdint>

namespace match {

// Seat 0 opened the room, seat 1 joined it.
enum class Side : std::uint8_t { Host = 0, Guest = 1 };
constexpr Side Other(Side side) { return side == Side::Host ? Side::Guest : Side::Host; }

// A cell of a grid, column x and row y, each 0 to 9 from the top left; it is
// cell number y * 10 + x in every list of the 100 cells.
struct Cell {
  int x, y;
  bool operator==(const Cell&) const = default;
};
constexpr int CellCount = 100;
constexpr int CellIndex(Cell cell) { return cell.y * 10 + cell.x; }
constexpr Cell CellAt(int index) { return {index % 10, index / 10}; }
constexpr bool OnBoard(Cell cell) {
  return cell.x >= 0 && cell.x <= 9 && cell.y >= 0 && cell.y <= 9;
}

// A fleet: true where a cell holds a ship, by cell number.
using ShipBits = std::array<bool, CellCount>;

using Digest = std::array<std::uint8_t, 32>;  // a SHA-256 hash
using Salt = std::array<std::uint8_t, 16>;    // the secret beside a cell's bit
using Nonce = std::array<std::uint8_t, 16>;   // a side's random part of the id, or its coin

// The random bytes that one side's match takes, all from the system's
// source (system_random.h), never two matches alike.
struct MatchSecrets {
  Nonce hello;                        // sent in the hello, part of the match's id
  Nonce coin;                         // the side's half of the coin
  std::array<Salt, CellCount> salts;  // one for each cell's commitment
};

}  // namespace match
