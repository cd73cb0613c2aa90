// The relay on the network: WebSocket over TCP, or over TLS with a
// certificate (Boost.Beast on Asio and OpenSSL), one thread, the rooms kept
// by relay.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/command_line.h"

namespace relay {

// Runs the relay as its command line asks, until SIGTERM or SIGINT; the
// program's exit status (0, 1 when it cannot listen, 2 for a bad option).
int RunServer(int argc, const char* const* argv);

// The relay inside another program (the game's own, for a player who hosts
// without a relay of their own): listening from its construction, on a
// thread of its own, with no log and no signals; stopped by its end, which
// closes every room.
class EmbeddedRelay {
 public:
  explicit EmbeddedRelay(const ServerOptions& options);
  ~EmbeddedRelay();
  EmbeddedRelay(const EmbeddedRelay&) = delete;
  EmbeddedRelay& operator=(const EmbeddedRelay&) = delete;

  // Why it does not listen, or nothing when it does.
  const std::optional<std::string>& Failure() const { return failure_; }
  // The port it listens on (the one asked for, or the free one found for 0).
  std::uint16_t Port() const { return port_; }

 private:
  struct Running;
  std::unique_ptr<Running> running_;
  std::optional<std::string> failure_;
  std::uint16_t port_ = 0;
};

}  // namespace relay
