// Bytes of a known pattern for the match's tests: N bytes counting up from
// FROM, so that a value shown in a failure says where it came from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <std::size_t N>
std::array<std::uint8_t, N> Counting(std::uint8_t from) {
  std::array<std::uint8_t, N> bytes;
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(from + i);
  return bytes;
}
