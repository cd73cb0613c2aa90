#include "server/server.h"

#include <pthread.h>

#include <csignal>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "match/system_random.h"
#include "server/command_line.h"
#include "server/relay.h"

namespace relay {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using boost::system::error_code;

// What a connection may owe its player before it is dropped: a player who
// reads nothing must not make the relay hold the other's every message.
constexpr std::size_t MaxQueuedBytes = 1024 * 1024;
// How long a stopping relay waits for its connections' closing handshakes.
constexpr auto StopTime = std::chrono::seconds(3);
// Between attempts to accept while the relay is out of file descriptors.
constexpr auto AcceptRetry = std::chrono::milliseconds(100);

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

class Server;

// One connection, plain or TLS: the server knows it by these alone.
class Session {
 public:
  virtual ~Session() = default;
  virtual void Start() = 0;
  virtual void Deliver(std::string text) = 0;
  virtual void Hangup(websocket::close_code code) = 0;
};

template <typename Stream>
class Connection : public Session, public std::enable_shared_from_this<Connection<Stream>> {
 public:
  template <typename... Tls>
  Connection(tcp::socket socket, Server& server, ConnectionId id, const Limits& limits,
             Tls&... tls)
      : ws_(std::move(socket), tls...), server_(server), id_(id), limits_(limits) {}

  void Start() override;
  void Deliver(std::string text) override;
  void Hangup(websocket::close_code code) override;

 private:
  void Upgrade();
  void Shaken();
  void Read();
  void OnRead(error_code error);
  void Write();
  void End(bool left);

  websocket::stream<Stream> ws_;
  // Set once hung up: a player who reads nothing holds up the messages
  // before the closing handshake, so it gets no longer than the handshakes.
  std::optional<net::steady_timer> give_up_;
  beast::flat_buffer buffer_;
  std::string message_;
  std::deque<std::string> queue_;
  std::size_t queued_bytes_ = 0;
  Server& server_;
  ConnectionId id_;
  const Limits& limits_;
  websocket::close_code close_code_ = websocket::close_code::normal;
  bool shaking_ = true;
  bool open_ = false;
  bool writing_ = false;
  bool hung_up_ = false;
  bool closing_ = false;
  bool ended_ = false;
};

class Server {
 public:
  // `tls`: the certificate and key every connection is to be TLS with, if any.
  Server(net::io_context& io, const ServerOptions& options, ssl::context* tls)
      : io_(io),
        options_(options),
        tls_(tls),
        acceptor_(io),
        signals_(io, SIGTERM, SIGINT),
        accept_timer_(io),
        deadline_timer_(io),
        stop_timer_(io),
        relay_(options.limits, [](std::span<std::uint8_t> bytes) {
          return match::FillRandom(bytes);
        }) {}

  // Binds and listens; a message naming what failed when it cannot.
  std::optional<std::string> Listen(const net::ip::address& address) {
    error_code error;
    const tcp::endpoint endpoint(address, options_.port);
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(net::socket_base::max_listen_connections, error);
    if (error) return error.message();
    return std::nullopt;
  }

  tcp::endpoint Endpoint() const { return acceptor_.local_endpoint(); }

  // `onSignals`: SIGTERM and SIGINT stop it, as they stop the program.
  void Start(bool onSignals) {
    if (onSignals)
      signals_.async_wait([this](error_code error, int) {
        if (!error) Stop();
      });
    Accept();
  }

  // A relay inside another program writes no log: the program owns stderr.
  void Silence() { log_ = false; }

  void Stop() {
    stopping_ = true;
    error_code ignored;
    acceptor_.close(ignored);
    accept_timer_.cancel();
    deadline_timer_.cancel();
    relay_.CloseAll();
    Carry();
    // Connections still opening, and those the rooms had let go of already.
    const auto sessions = sessions_;
    for (const auto& [id, session] : sessions) session->Hangup(websocket::close_code::going_away);
    if (sessions_.empty()) return Finish();
    stop_timer_.expires_after(StopTime);
    stop_timer_.async_wait([this](error_code error) {
      if (!error) io_.stop();
    });
  }

  void Opened(ConnectionId id, const std::string& address) {
    relay_.Connect(id, address, Clock::now());
    Carry();
  }
  void Received(ConnectionId id, std::string_view text) {
    relay_.Receive(id, text, Clock::now());
    Carry();
  }
  void Refused(ConnectionId id, match::RelayError reason) {
    relay_.Refuse(id, reason, Clock::now());
    Carry();
  }
  // A connection's handshakes are over, whether or not they succeeded.
  void Shaken() {
    --handshakes_;
  }
  void Ended(ConnectionId id, bool left) {
    sessions_.erase(id);
    relay_.Disconnect(id, left, Clock::now());
    Carry();
    if (stopping_ && sessions_.empty()) Finish();
  }

 private:
  void Accept() {
    acceptor_.async_accept([this](error_code error, tcp::socket socket) {
      if (stopping_) return;
      if (error) {
        // Out of descriptors, most likely: try again shortly, not at once.
        accept_timer_.expires_after(AcceptRetry);
        accept_timer_.async_wait([this](error_code) {
          if (!stopping_) Accept();
        });
        return;
      }
      // Slow handshakes in numbers must not take the relay's every descriptor
      // and byte: past the bound, no word is possible yet, only the close.
      if (handshakes_ >= options_.limits.max_handshakes) {
        error_code ignored;
        socket.close(ignored);
        return Accept();
      }
      ++handshakes_;
      const ConnectionId id = next_id_++;
      std::shared_ptr<Session> session;
      if (tls_)
        session = std::make_shared<Connection<TlsStream>>(std::move(socket), *this, id,
                                                          options_.limits, *tls_);
      else
        session = std::make_shared<Connection<PlainStream>>(std::move(socket), *this, id,
                                                            options_.limits);
      sessions_.emplace(id, session);
      session->Start();
      Accept();
    });
  }

  // Carries out what the rooms answered, then sets the one timer to their
  // next deadline: between messages nothing runs.
  void Carry() {
    for (Action& action : relay_.TakeActions()) {
      if (action.kind == Action::Kind::Log) {
        if (log_) std::cerr << "torvenhald-server: " << action.text << '\n';
        continue;
      }
      const auto found = sessions_.find(action.connection);
      if (found == sessions_.end()) continue;
      if (action.kind == Action::Kind::Deliver)
        found->second->Deliver(std::move(action.text));
      else
        found->second->Hangup(stopping_ ? websocket::close_code::going_away
                                        : websocket::close_code::normal);
    }
    const std::optional<Time> next = relay_.NextDeadline();
    if (next == timer_at_ || stopping_) return;
    timer_at_ = next;
    if (!next) {
      deadline_timer_.cancel();
      return;
    }
    deadline_timer_.expires_at(*next);
    deadline_timer_.async_wait([this](error_code error) {
      if (error) return;
      timer_at_.reset();
      relay_.Tick(Clock::now());
      Carry();
    });
  }

  void Finish() {
    stop_timer_.cancel();
    signals_.cancel();
  }

  net::io_context& io_;
  ServerOptions options_;
  ssl::context* tls_;
  tcp::acceptor acceptor_;
  net::signal_set signals_;
  net::steady_timer accept_timer_;
  net::steady_timer deadline_timer_;
  net::steady_timer stop_timer_;
  std::optional<Time> timer_at_;
  Relay relay_;
  std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions_;
  ConnectionId next_id_ = 1;
  std::size_t handshakes_ = 0;
  bool stopping_ = false;
  bool log_ = true;
};

template <typename Stream>
void Connection<Stream>::Start() {
  auto& stream = beast::get_lowest_layer(ws_);
  error_code error;
  const auto remote = stream.socket().remote_endpoint(error);
  // Counted in the limits from the first byte: a handshake holds a
  // descriptor as an open WebSocket does.
  server_.Opened(id_, error ? std::string("?") : remote.address().to_string());
  // A match's messages are small and each awaited: none waits for another.
  stream.socket().set_option(tcp::no_delay(true), error);
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    stream.expires_after(limits_.handshake_time);
    ws_.next_layer().async_handshake(
        ssl::stream_base::server, [self = this->shared_from_this()](error_code shake_error) {
          if (shake_error) return self->End(false);
          // From here on the WebSocket's own timeouts bound each wait.
          beast::get_lowest_layer(self->ws_).expires_never();
          self->Upgrade();
        });
  } else {
    Upgrade();
  }
}

template <typename Stream>
void Connection<Stream>::Upgrade() {
  websocket::stream_base::timeout timeout{limits_.handshake_time,
                                          websocket::stream_base::none(), false};
  ws_.set_option(timeout);
  // Messages are bounded here, by reading each in pieces, so that one too
  // long is answered with the relay's own refusal before the close.
  ws_.read_message_max(0);
  ws_.async_accept([self = this->shared_from_this()](error_code accept_error) {
    self->Shaken();
    if (accept_error) return self->End(false);
    self->open_ = true;
    self->Read();
    self->Write();
  });
}

template <typename Stream>
void Connection<Stream>::Shaken() {
  if (!shaking_) return;
  shaking_ = false;
  server_.Shaken();
}

template <typename Stream>
void Connection<Stream>::Read() {
  const std::size_t room = limits_.max_frame + 1 - message_.size();
  ws_.async_read_some(buffer_, std::min<std::size_t>(room, 4096),
                      [self = this->shared_from_this()](error_code error, std::size_t) {
                        self->OnRead(error);
                      });
}

template <typename Stream>
void Connection<Stream>::OnRead(error_code error) {
  if (error) return End(error == websocket::error::closed);
  const auto data = buffer_.data();
  message_.append(static_cast<const char*>(data.data()), data.size());
  buffer_.consume(buffer_.size());
  if (!hung_up_) {
    if (message_.size() > limits_.max_frame) {
      server_.Refused(id_, match::RelayError::TooBig);
    } else if (ws_.is_message_done()) {
      if (ws_.got_text())
        server_.Received(id_, message_);
      else
        server_.Refused(id_, match::RelayError::BadMessage);
      message_.clear();
    }
  }
  // Read on, even when hung up: the closing handshake ends the read.
  if (hung_up_) message_.clear();
  Read();
}

template <typename Stream>
void Connection<Stream>::Deliver(std::string text) {
  if (hung_up_) return;
  queued_bytes_ += text.size();
  queue_.push_back(std::move(text));
  if (queued_bytes_ > MaxQueuedBytes) {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    return;
  }
  Write();
}

template <typename Stream>
void Connection<Stream>::Hangup(websocket::close_code code) {
  if (hung_up_) return;
  hung_up_ = true;
  close_code_ = code;
  give_up_.emplace(ws_.get_executor(), limits_.handshake_time);
  give_up_->async_wait([self = this->shared_from_this()](error_code error) {
    if (error) return;
    error_code ignored;
    beast::get_lowest_layer(self->ws_).socket().close(ignored);
  });
  Write();
}

template <typename Stream>
void Connection<Stream>::Write() {
  if (!open_ || writing_ || closing_) return;
  if (queue_.empty()) {
    if (!hung_up_) return;
    closing_ = true;
    ws_.async_close(close_code_, [self = this->shared_from_this()](error_code) {});
    return;
  }
  writing_ = true;
  ws_.async_write(net::buffer(queue_.front()),
                  [self = this->shared_from_this()](error_code error, std::size_t) {
                    self->writing_ = false;
                    if (error) return;
                    self->queued_bytes_ -= self->queue_.front().size();
                    self->queue_.pop_front();
                    self->Write();
                  });
}

template <typename Stream>
void Connection<Stream>::End(bool left) {
  if (ended_) return;
  ended_ = true;
  Shaken();
  if (give_up_) give_up_->cancel();
  error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  server_.Ended(id_, left);
}

// Why the file could not be read: the system's word for a file that cannot
// be opened (OpenSSL's is "system lib"), else OpenSSL's first reason.
std::string Unread(const std::string& file, const error_code& error) {
  ERR_clear_error();
  std::FILE* opened = std::fopen(file.c_str(), "rb");
  if (!opened) return std::strerror(errno);
  std::fclose(opened);
  return error.message();
}

// The context of every TLS connection, its certificate and key read now so
// that a file that is wrong stops the relay at its start: the one line
// that names the file, when one is.
std::variant<std::unique_ptr<ssl::context>, std::string> LoadTls(const ServerOptions& options) {
  auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                       ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  // An encrypted key would have OpenSSL ask for its pass phrase on the
  // terminal: refused at once instead.
  context->set_password_callback(
      [](std::size_t, ssl::context::password_purpose) { return std::string(); });
  error_code error;
  // The key before the certificate, so that a pair that does not match is
  // told as such and not as a key that cannot be read.
  context->use_private_key_file(options.tls_key, ssl::context::pem, error);
  if (error)
    return "cannot read the TLS key " + options.tls_key + ": " + Unread(options.tls_key, error);
  context->use_certificate_chain_file(options.tls_cert, error);
  if (error)
    return "cannot read the TLS certificate " + options.tls_cert + ": " +
           Unread(options.tls_cert, error);
  if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
    ERR_clear_error();
    return "the TLS key " + options.tls_key + " does not match the certificate " +
           options.tls_cert;
  }
  return context;
}

}  // namespace

struct EmbeddedRelay::Running {
  std::unique_ptr<ssl::context> tls;
  net::io_context io{1};
  std::optional<Server> server;
  std::thread thread;
};

EmbeddedRelay::EmbeddedRelay(const ServerOptions& options) : running_(new Running) {
  error_code error;
  const net::ip::address address = net::ip::make_address(options.address, error);
  if (error) {
    failure_ = "the address '" + options.address + "' is not an IP address";
    return;
  }
  if (!options.tls_cert.empty()) {
    auto loaded = LoadTls(options);
    if (auto* failure = std::get_if<std::string>(&loaded)) {
      failure_ = *failure;
      return;
    }
    running_->tls = std::move(std::get<std::unique_ptr<ssl::context>>(loaded));
  }
  running_->server.emplace(running_->io, options, running_->tls.get());
  running_->server->Silence();
  if (const auto failure = running_->server->Listen(address)) {
    failure_ = *failure;
    return;
  }
  port_ = running_->server->Endpoint().port();
  running_->server->Start(false);
  running_->thread = std::thread([running = running_.get()] {
    // The program's signals are its own, for its own thread.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    running->io.run();
  });
}

EmbeddedRelay::~EmbeddedRelay() {
  if (!running_->thread.joinable()) return;
  net::post(running_->io, [running = running_.get()] { running->server->Stop(); });
  running_->thread.join();
}

int RunServer(int argc, const char* const* argv) {
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const CommandLine command = ParseCommandLine(args);
  switch (command.action) {
    case CommandAction::Help:
    case CommandAction::Version:
      if (std::fputs(command.message.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        std::perror("torvenhald-server: cannot write to standard output");
        return 1;
      }
      return 0;
    case CommandAction::Refuse:
      std::fputs(command.message.c_str(), stderr);
      return 2;
    case CommandAction::Serve:
      break;
  }
  error_code error;
  const net::ip::address address = net::ip::make_address(command.options.address, error);
  if (error) {
    std::fprintf(stderr, "torvenhald-server: --listen does not take the address '%s'\n",
                 command.options.address.c_str());
    return 2;
  }
  std::unique_ptr<ssl::context> tls;
  if (!command.options.tls_cert.empty()) {
    auto loaded = LoadTls(command.options);
    if (auto* failure = std::get_if<std::string>(&loaded)) {
      std::fprintf(stderr, "torvenhald-server: %s\n", failure->c_str());
      return 2;
    }
    tls = std::move(std::get<std::unique_ptr<ssl::context>>(loaded));
  }
  net::io_context io(1);
  Server server(io, command.options, tls.get());
  if (const auto failure = server.Listen(address)) {
    std::fprintf(stderr, "torvenhald-server: cannot listen on %s port %u: %s\n",
                 command.options.address.c_str(), unsigned{command.options.port},
                 failure->c_str());
    return 1;
  }
  const tcp::endpoint endpoint = server.Endpoint();
  const std::string shown = endpoint.address().is_v6()
                                ? "[" + endpoint.address().to_string() + "]"
                                : endpoint.address().to_string();
  std::printf("listening on %s:%u\n", shown.c_str(), unsigned{endpoint.port()});
  std::fflush(stdout);
  server.Start(true);
  io.run();
  return 0;
}

}  // namespace relay
