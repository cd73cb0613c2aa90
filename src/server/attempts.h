// Failed attempts at a room from each address: a code that names no room, a
// room already full, a token that is not the seat's. Past the limit within
// the window, the address is refused any code until the window ends, so that
// codes cannot be guessed in bulk.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "server/limits.h"

namespace relay {

class AttemptLog {
 public:
  AttemptLog(std::size_t max_attempts, Duration window);
  bool Barred(const std::string& address, Time now) const;
  void Failed(const std::string& address, Time now);
  std::size_t Addresses() const { return windows_.size(); }

 private:
  struct Window {
    Time end;
    std::size_t failures;
  };
  // Drops the windows that are over, once the table has doubled since the
  // last sweep: the table stays in proportion to the addresses still barred.
  void Sweep(Time now);

  std::size_t max_attempts_;
  Duration window_;
  std::size_t swept_size_ = 64;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace relay
