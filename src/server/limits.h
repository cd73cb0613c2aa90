// What the relay takes from its players, each bound a command line option
// (doc/server.md): past any of them a connection is told `error REASON` and
// closed.
#pragma once

#include <chrono>
#include <cstddef>

#include "match/envelope.h"

namespace relay {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;
using Duration = std::chrono::milliseconds;

struct Limits {
  // The longest WebSocket message read; beyond it the rest is not read.
  std::size_t max_frame = 16 * 1024;
  // Each connection's messages: `rate` a second, `burst` at once.
  double rate = 20;
  double burst = 40;
  std::size_t max_per_address = 16;
  std::size_t max_connections = 4096;
  // Connections still in their TLS or WebSocket handshake, each counted in
  // the two limits above as well; more are closed unanswered. A handshake,
  // and a closing one, takes at most `handshake_time`.
  std::size_t max_handshakes = 256;
  Duration handshake_time = std::chrono::seconds(10);
  // Codes that name no room (and wrong tokens) from one address, within a
  // window of time, before it is refused any code at all.
  std::size_t max_attempts = 10;
  Duration attempt_window = std::chrono::minutes(1);
  // How long a seat may be gone before the other wins by forfeit.
  Duration grace = std::chrono::seconds(60);
  Duration room_life = std::chrono::hours(2);
  Duration room_idle = std::chrono::minutes(10);
  // How long a new connection may take to host, join or resume.
  Duration seat_time = std::chrono::seconds(10);
  // The bytes of payload a room keeps for its players' return, both seats'.
  std::size_t max_transcript = match::TranscriptBytes;

  bool operator==(const Limits&) const = default;
};

}  // namespace relay
