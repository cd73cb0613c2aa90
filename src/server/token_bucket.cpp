/*
 * Refills on demand in Take, from the time passed, with no timer.
 */
#include "server/token_bucket.h"

#include <algorithm>

namespace relay {

TokenBucket::TokenBucket(double rate, double burst, Time now)
    : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

bool TokenBucket::Take(Time now) {
  if (now > last_) {
    const std::chrono::duration<double> elapsed = now - last_;
    // At rate 2 and burst 5, 3 tokens become 5 after 4 s, not 11.
    tokens_ = std::min(burst_, tokens_ + elapsed.count() * rate_);
    last_ = now;
  }
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

}  // namespace relay
