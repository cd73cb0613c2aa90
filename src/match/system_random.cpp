#include "match/system_random.h"

#include <openssl/rand.h>

#include <climits>

namespace match {

bool FillRandom(std::span<std::uint8_t> bytes) {
  if (bytes.size() > INT_MAX) return false;
  return RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

std::optional<MatchSecrets> DrawMatchSecrets() {
  MatchSecrets secrets;
  if (!FillRandom(secrets.hello) || !FillRandom(secrets.coin)) return std::nullopt;
  for (Salt& salt : secrets.salts)
    if (!FillRandom(salt)) return std::nullopt;
  return secrets;
}

}  // namespace match
