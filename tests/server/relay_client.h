// A player's connection to the relay, for the tests: WebSocket messages out
// and in, each wait bounded.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <cstdint>
#include <string>

class RelayClient {
 public:
  // Connects and opens the WebSocket; Open() says whether it did. `source`:
  // the loopback address to connect from.
  explicit RelayClient(std::uint16_t port, const std::string& source = "127.0.0.1");

  bool Open() const { return open_; }
  // False when the message could not be sent.
  bool Send(const std::string& text);
  // The next message; "#closed" once the relay has closed the WebSocket,
  // "#timeout" when nothing came in time, "#error ..." for anything else.
  std::string Read(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until the relay closes, and says whether it did in time.
  bool Closed(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Drops the connection with no closing handshake, as a lost network does.
  void Drop();
  // The TCP socket under the WebSocket, for bytes of the test's own.
  boost::asio::ip::tcp::socket& Socket();

 private:
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  bool open_ = false;
};
