// A player's connection to the relay, for the tests: WebSocket messages out
// and in, plain or over TLS, each wait bounded.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class RelayClient {
 public:
  // Connects and opens the WebSocket; Open() says whether it did. `source`:
  // the loopback address to connect from. `trusted`: for wss, the PEM file
  // of the only certificate believed, which must name 127.0.0.1; without
  // it, plain ws.
  explicit RelayClient(std::uint16_t port, const std::string& source = "127.0.0.1",
                       const std::optional<std::string>& trusted = std::nullopt);

  bool Open() const { return open_; }
  // Why it did not open: the step and the error.
  const std::string& Failure() const { return failure_; }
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
  using Plain = boost::beast::websocket::stream<boost::beast::tcp_stream>;
  using Tls = boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

  // Calls `use` with whichever WebSocket the client has.
  template <typename Use>
  decltype(auto) With(Use use) {
    return tls_ ? use(*tls_) : use(*plain_);
  }

  boost::asio::io_context io_;
  boost::asio::ssl::context context_{boost::asio::ssl::context::tls_client};
  std::unique_ptr<Plain> plain_;
  std::unique_ptr<Tls> tls_;
  std::string failure_;
  bool open_ = false;
};
