// A connection's allowance of messages: `rate` a second, up to `burst` saved.
#pragma once

#include "server/limits.h"

namespace relay {

class TokenBucket {
 public:
  TokenBucket(double rate, double burst, Time now);
  // True, and one message less allowed, when there is one to take.
  bool Take(Time now);

 private:
  double rate_;
  double burst_;
  double tokens_;
  Time last_;
};

}  // namespace relay
