/*
 * Gives tests a blocking WebSocket client, with or without TLS, over Beast's asynchronous
 * operations. The constructor binds, connects, shakes hands and marks the client open; at the
 * first failure it returns with the reason in failure_. Each operation goes through RunFor, which
 * drives the shared io context on the calling thread, so nothing moves between calls.
 */
#include "relay_client.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = net::ssl;
using boost::system::error_code;

namespace {

// Runs the operation started on the client's context until it completes or
// the timeout passes, when it is cancelled; its error.
template <typename Start>
error_code RunFor(net::io_context& io, beast::tcp_stream& stream,
                  std::chrono::milliseconds timeout, Start start) {
  // Stays as the result if the context runs out of work before the handler is called.
  error_code result = net::error::would_block;
  bool done = false;
  stream.expires_after(timeout);
  // The handler refers to locals here, so this function must not return while the operation is
  // pending. The further arguments, such as a byte count, are dropped.
  start([&](error_code error, auto&&...) {
    result = error;
    done = true;
  });
  // A context that ran out of work stays stopped, and run_one would return 0 at once without this.
  io.restart();
  while (!done && io.run_one() != 0) {
  }
  return result;
}

// The limit is for each step, not for the whole connection.
constexpr auto StepTime = std::chrono::seconds(10);

}  // namespace

RelayClient::RelayClient(std::uint16_t port, const std::string& source,
                         const std::optional<std::string>& trusted) {
  // With no trusted file the client speaks plain WebSocket; either way only one of the two streams
  // is made.
  if (trusted) {
    error_code error;
    context_.load_verify_file(*trusted, error);
    if (error) {
      failure_ = "trust: " + error.message();
      return;
    }
    context_.set_verify_mode(ssl::verify_peer);
    tls_ = std::make_unique<Tls>(io_, context_);
    // The certificate must be the relay's own: for its address, not a name.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_->next_layer().native_handle()),
                                  "127.0.0.1");
  } else {
    plain_ = std::make_unique<Plain>(io_);
  }
  auto& stream = With([](auto& ws) -> beast::tcp_stream& { return beast::get_lowest_layer(ws); });
  error_code error;
  stream.socket().open(net::ip::tcp::v4(), error);
  // Port 0 lets the system choose the port, while the address the relay sees is the caller's.
  if (!error) stream.socket().bind({net::ip::make_address(source), 0}, error);
  if (error) {
    failure_ = "bind: " + error.message();
    return;
  }
  const net::ip::tcp::endpoint relay(net::ip::make_address("127.0.0.1"), port);
  if ((error = RunFor(io_, stream, StepTime,
                      [&](auto handler) { stream.async_connect(relay, handler); }))) {
    failure_ = "connect: " + error.message();
    return;
  }
  // TLS has to be up before the WebSocket handshake, which travels inside it.
  if (tls_ && (error = RunFor(io_, stream, StepTime, [&](auto handler) {
                 tls_->next_layer().async_handshake(ssl::stream_base::client, handler);
               }))) {
    failure_ = "tls: " + error.message();
    return;
  }
  if ((error = RunFor(io_, stream, StepTime, [&](auto handler) {
         With([&](auto& ws) { ws.async_handshake("127.0.0.1", "/", handler); });
       }))) {
    failure_ = "websocket: " + error.message();
    return;
  }
  With([](auto& ws) { ws.text(true); });
  open_ = true;
}

bool RelayClient::Send(const std::string& text) {
  return With([&](auto& ws) {
    return !RunFor(io_, beast::get_lowest_layer(ws), StepTime,
                   [&](auto handler) { ws.async_write(net::buffer(text), handler); });
  });
}

// Outcomes other than a message begin with '#', so messages are expected not to. After "#timeout"
// the connection cannot be used again, as Beast closes the socket when the time expires.
std::string RelayClient::Read(std::chrono::milliseconds timeout) {
  beast::flat_buffer buffer;
  const error_code error = With([&](auto& ws) {
    return RunFor(io_, beast::get_lowest_layer(ws), timeout,
                  [&](auto handler) { ws.async_read(buffer, handler); });
  });
  if (!error) return beast::buffers_to_string(buffer.data());
  if (error == beast::websocket::error::closed) return "#closed";
  if (error == beast::error::timeout) return "#timeout";
  return "#error " + error.message();
}

// Reads and discards messages until the connection ends or the time is up. An error counts as
// closed as well as a proper close. The deadline is fixed at the start, so a steady flow of
// messages does not extend it.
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

// Closes the socket with no WebSocket close frame, as when a player's connection breaks.
void RelayClient::Drop() {
  error_code ignored;
  Socket().close(ignored);
}

net::ip::tcp::socket& RelayClient::Socket() {
  return With(
      [](auto& ws) -> net::ip::tcp::socket& { return beast::get_lowest_layer(ws).socket(); });
}
