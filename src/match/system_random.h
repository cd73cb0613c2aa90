// The system's random source, for the front ends: OpenSSL's RAND_bytes
// natively (random_openssl.cpp), the browser's crypto.getRandomValues on the
// page (random_webcrypto.cpp). The rest of the protocol takes its random
// bytes as arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "match/match_types.h"

namespace match {

// Fills `bytes` from the system's source; false when it cannot, and then
// nothing that was written may be used.
bool FillRandom(std::span<std::uint8_t> bytes);
// A match's every random byte; nothing when the source fails.
std::optional<MatchSecrets> DrawMatchSecrets();

}  // namespace match
