// SHA-256 on the page: the browser's WebCrypto, whose digest is a promise.
// Asyncify makes the wait look like a call that returns: Emscripten counts
// every EM_ASYNC_JS function among the imports that may suspend, so the
// callers' code on the way to it is instrumented with no list to keep.
#include <emscripten.h>

#include <cstdlib>

#include "match/commitments.h"

namespace {

// Writes the digest of `size` bytes at `data` to the 32 bytes at `digest`:
// 1, or 0 when the browser cannot hash (no crypto.subtle outside a secure
// context).
EM_ASYNC_JS(int, WebCryptoSha256,
            (const std::uint8_t* data, std::size_t size, std::uint8_t* digest), {
  try {
    const input = HEAPU8.subarray(data, data + size);
    const output = new Uint8Array(await crypto.subtle.digest('SHA-256', input));
    HEAPU8.set(output, digest);
    return output.length == 32 ? 1 : 0;
  } catch (error) {
    err('SHA-256: ' + error);
    return 0;
  }
});

}  // namespace

namespace match {

Digest Sha256(std::span<const std::uint8_t> bytes) {
  Digest digest;
  // A proof that could not be made must not pass for one.
  if (WebCryptoSha256(bytes.data(), bytes.size(), digest.data()) != 1) std::abort();
  return digest;
}

}  // namespace match
