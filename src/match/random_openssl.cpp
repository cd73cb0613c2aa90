// The system's random source natively: OpenSSL's RAND_bytes.
#include <openssl/rand.h>

#include <climits>

#include "match/system_random.h"

namespace match {

bool FillRandom(std::span<std::uint8_t> bytes) {
  if (bytes.size() > INT_MAX) return false;
  return RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

}  // namespace match
