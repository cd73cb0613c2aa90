// The player lays out the fleet by hand on the left grid, longest ship first.
#pragma once

#include <cstdint>

void PlaceFleetByHand();
std::int16_t SetShip(std::int16_t x, std::int16_t y, std::int16_t extent,
                     std::int16_t orientation);
void ShowShipPreview(std::int16_t x, std::int16_t y, std::int16_t extent,
                     std::int16_t orientation);
