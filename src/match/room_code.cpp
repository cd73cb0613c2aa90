#include "match/room_code.h"

#include <algorithm>

namespace match {

bool IsRoomCode(std::string_view text) {
  return text.size() == RoomCodeLength && std::ranges::all_of(text, [](char c) {
           return RoomCodeAlphabet.find(c) != std::string_view::npos;
         });
}

std::optional<RoomCode> ParseRoomCode(std::string_view text) {
  if (!IsRoomCode(text)) return std::nullopt;
  RoomCode code;
  std::ranges::copy(text, code.begin());
  return code;
}

}  // namespace match
