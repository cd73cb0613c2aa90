// The hard computer's own fleet: laid at random as the game lays one, but
// with every place's chance raised by the cells it has on the grid's border,
// where a searcher that starts from the open sea finds ships last. Any place
// that fits may still be drawn, so no two fleets are alike, and about 0.4 %
// of them lie all on the edge.
#pragma once

#include <cstdint>

// How much a place's chance grows with each of its cells on the border: a
// place weighs BorderWeightBase + BorderPull x its border cells.
constexpr std::int16_t BorderWeightBase = 1;
constexpr std::int16_t BorderPull = 10;

// The weight of a ship of extent `extent` at (x, y) in `orientation`, as
// PlaceShipsNearBorder draws it.
std::int16_t BorderWeight(std::int16_t x, std::int16_t y, std::int16_t extent,
                          std::int16_t orientation);
// Adds `count` ships of `length` to WorkGrid, with their halos, as
// PlaceShipsRandomly does, each drawn by its weight among the places where
// it fits: one NextRandom a ship.
void PlaceShipsNearBorder(std::int16_t length, std::int16_t count);
