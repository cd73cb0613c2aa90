// Room codes and seat tokens from random bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "match/room_code.h"

namespace relay {

// A code from the bytes in order, each taken for one character when it is
// below the largest multiple of the alphabet's size, so that every character
// is as likely; nothing when the bytes run out first.
std::optional<match::RoomCode> CodeFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace relay
