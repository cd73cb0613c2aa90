// The relay's command line: where it listens and its limits.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "server/limits.h"

namespace relay {

// The port a relay listens on unless told otherwise.
constexpr std::uint16_t DefaultPort = 8347;

struct ServerOptions {
  ServerOptions() = default;
  // A plain relay, as one inside the game is.
  ServerOptions(std::string listen_address, std::uint16_t listen_port, Limits bounds)
      : address(std::move(listen_address)), port(listen_port), limits(bounds) {}

  std::string address = "127.0.0.1";  // an IPv4 or IPv6 address, unchecked here
  std::uint16_t port = DefaultPort;    // 0: any free port
  // PEM files: with both, every connection is TLS (wss); with neither, none.
  std::string tls_cert;
  std::string tls_key;
  Limits limits;
};

enum class CommandAction { Serve, Help, Version, Refuse };

struct CommandLine {
  CommandAction action = CommandAction::Serve;
  ServerOptions options;
  std::string message;  // the text for Help, Version or Refuse
};

// The arguments after the program's name. Each option takes `--name VALUE`
// or `--name=VALUE`; numbers are whole and above 0 but for the port, and
// durations are in seconds, fractions allowed. --tls-cert and --tls-key
// come together or not at all; the files are read when the relay starts.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

}  // namespace relay
