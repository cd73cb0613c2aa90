/*
 * Turns random bytes into a room code by rejection sampling, without bias.
 */
#include "server/codes.h"

namespace relay {

std::optional<match::RoomCode> CodeFromBytes(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t size = match::RoomCodeAlphabet.size();
  // With 31 characters this is 248: bytes 248 to 255 are skipped.
  constexpr std::size_t fair = 256 / size * size;
  match::RoomCode code;
  std::size_t taken = 0;
  for (const std::uint8_t byte : bytes) {
    if (byte >= fair) continue;
    code[taken++] = match::RoomCodeAlphabet[byte % size];
    if (taken == code.size()) return code;
  }
  return std::nullopt;
}

}  // namespace relay
