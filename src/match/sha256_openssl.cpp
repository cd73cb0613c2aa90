// SHA-256 natively: OpenSSL's libcrypto.
#include <openssl/evp.h>

#include <cstdlib>

#include "match/commitments.h"

namespace match {

Digest Sha256(std::span<const std::uint8_t> bytes) {
  Digest digest;
  unsigned int length = 0;
  // SHA-256 fails only when libcrypto cannot run at all; a proof that could
  // not be made must not pass for one.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size())
    std::abort();
  return digest;
}

}  // namespace match
