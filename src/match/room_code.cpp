#include "match/room_code.h"

#include <algorithm>

namespace match {

bool IsRoomCode(std::string_view text) {
  // The iterator forms: the page's libc++ has no ranges algorithms.
  return text.size() == RoomCodeLength && std::all_of(text.begin(), text.end(), [](char c) {
           return RoomCodeAlphabet.find(c) != std::string_view::npos;
         });
}

std::optional<RoomCode> ParseRoomCode(std::string_view text) {
  if (!IsRoomCode(text)) return std::nullopt;
  RoomCode code;
  std::copy(text.begin(), text.end(), code.begin());
  return code;
}

}  // namespace match
