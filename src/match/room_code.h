// The code that names a room: what one player reads out and the other types.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace match {

// Upper-case letters and digits without those that are easily taken for one
// another (0 and O; 1, I and L): 31 characters, so 31^6 (some 887 million)
// codes.
inline constexpr std::string_view RoomCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr std::size_t RoomCodeLength = 6;
using RoomCode = std::array<char, RoomCodeLength>;

// True for exactly six characters of the alphabet.
bool IsRoomCode(std::string_view text);
std::optional<RoomCode> ParseRoomCode(std::string_view text);
inline std::string_view Text(const RoomCode& code) { return {code.data(), code.size()}; }

}  // namespace match
