// The system's random source on the page: the browser's
// crypto.getRandomValues, which answers at once.
#include <emscripten.h>

#include "match/system_random.h"

namespace {

// 1, or 0 when the browser gives no random bytes; getRandomValues fills
// at most 65,536 bytes a call.
EM_JS(int, WebCryptoRandom, (std::uint8_t* bytes, std::size_t size), {
  try {
    for (let done = 0; done < size; done += 65536)
      crypto.getRandomValues(HEAPU8.subarray(bytes + done, bytes + Math.min(size, done + 65536)));
    return 1;
  } catch (error) {
    err('random bytes: ' + error);
    return 0;
  }
});

}  // namespace

namespace match {

bool FillRandom(std::span<std::uint8_t> bytes) {
  return WebCryptoRandom(bytes.data(), bytes.size()) == 1;
}

}  // namespace match
