// The relay on the network: WebSocket over TCP, or over TLS with a
// certificate (Boost.Beast on Asio and OpenSSL), one thread, the rooms kept
// by relay.h.
#pragma once

namespace relay {

// Runs the relay as its command line asks, until SIGTERM or SIGINT; the
// program's exit status (0, 1 when it cannot listen, 2 for a bad option).
int RunServer(int argc, const char* const* argv);

}  // namespace relay
