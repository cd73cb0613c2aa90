// What one seat has sent in a room, kept so that the other seat, back from a
// dropped connection, gets every message from the first it missed. Message
// n is the one sent n-th, counted from 0: the SEQ of `peer SEQ PAYLOAD`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace relay {

class Transcript {
 public:
  // The message's number.
  std::uint32_t Append(std::string payload);
  std::size_t Count() const { return messages_.size(); }
  std::size_t Bytes() const { return bytes_; }
  const std::string& At(std::size_t seq) const { return messages_[seq]; }

 private:
  std::vector<std::string> messages_;
  std::size_t bytes_ = 0;
};

}  // namespace relay
