/*
 * Numbers payloads by their index in messages_.
 */
#include "server/transcript.h"

namespace relay {

std::uint32_t Transcript::Append(std::string payload) {
  // Size taken before the move gives payload away.
  bytes_ += payload.size();
  messages_.push_back(std::move(payload));
  return static_cast<std::uint32_t>(messages_.size() - 1);
}

}  // namespace relay
