#include "relay_client.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

namespace beast = boost::beast;
namespace net = boost::asio;
using boost::system::error_code;

namespace {

// Runs the operation started on the client's context until it completes or
// the timeout passes, when it is cancelled; its error.
template <typename Start>
error_code RunFor(net::io_context& io, beast::tcp_stream& stream,
                  std::chrono::milliseconds timeout, Start start) {
  error_code result = net::error::would_block;
  bool done = false;
  stream.expires_after(timeout);
  start([&](error_code error, auto&&...) {
    result = error;
    done = true;
  });
  io.restart();
  while (!done && io.run_one() != 0) {
  }
  return result;
}

}  // namespace

RelayClient::RelayClient(std::uint16_t port, const std::string& source) : ws_(io_) {
  auto& stream = beast::get_lowest_layer(ws_);
  error_code error;
  stream.socket().open(net::ip::tcp::v4(), error);
  if (!error) stream.socket().bind({net::ip::make_address(source), 0}, error);
  if (error) return;
  const net::ip::tcp::endpoint relay(net::ip::make_address("127.0.0.1"), port);
  if (RunFor(io_, stream, std::chrono::seconds(10),
             [&](auto handler) { stream.async_connect(relay, handler); }))
    return;
  if (RunFor(io_, stream, std::chrono::seconds(10),
             [&](auto handler) { ws_.async_handshake("127.0.0.1", "/", handler); }))
    return;
  ws_.text(true);
  open_ = true;
}

bool RelayClient::Send(const std::string& text) {
  return !RunFor(io_, beast::get_lowest_layer(ws_), std::chrono::seconds(10),
                 [&](auto handler) { ws_.async_write(net::buffer(text), handler); });
}

std::string RelayClient::Read(std::chrono::milliseconds timeout) {
  beast::flat_buffer buffer;
  const error_code error =
      RunFor(io_, beast::get_lowest_layer(ws_), timeout,
             [&](auto handler) { ws_.async_read(buffer, handler); });
  if (!error) return beast::buffers_to_string(buffer.data());
  if (error == beast::websocket::error::closed) return "#closed";
  if (error == beast::error::timeout) return "#timeout";
  return "#error " + error.message();
}

bool RelayClient::Closed(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string said = Read(std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()));
    if (said == "#timeout") return false;
    if (said.starts_with('#')) return true;
  }
  return false;
}

void RelayClient::Drop() {
  error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

net::ip::tcp::socket& RelayClient::Socket() { return beast::get_lowest_layer(ws_).socket(); }
