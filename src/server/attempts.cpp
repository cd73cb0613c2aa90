/*
 * Counts failures per address in windows that begin with a first failure; Barred only reads, while
 * Failed starts, counts and sweeps.
 */
#include "server/attempts.h"

#include <algorithm>

namespace relay {

AttemptLog::AttemptLog(std::size_t max_attempts, Duration window)
    : max_attempts_(max_attempts), window_(window) {}

bool AttemptLog::Barred(const std::string& address, Time now) const {
  const auto found = windows_.find(address);
  return found != windows_.end() && now < found->second.end &&
         found->second.failures >= max_attempts_;
}

void AttemptLog::Failed(const std::string& address, Time now) {
  auto [found, added] = windows_.try_emplace(address, Window{now + window_, 0});
  Window& w = found->second;
  // A window that is over starts again from zero, so old failures never add to new ones.
  if (!added && now >= w.end) w = Window{now + window_, 0};
  ++w.failures;
  if (windows_.size() >= 2 * swept_size_) Sweep(now);
}

void AttemptLog::Sweep(Time now) {
  std::erase_if(windows_, [now](const auto& entry) { return now >= entry.second.end; });
  swept_size_ = std::max<std::size_t>(64, windows_.size());
}

}  // namespace relay
