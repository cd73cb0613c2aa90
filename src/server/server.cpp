#include "server/server.h"

#include <pthread.h>

#include <csignal>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "match/system_random.h"
#include "server/command_line.h"
#include "server/relay.h"

namespace relay {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

// What a connection may owe its player before it is dropped: a player who
// reads nothing must not make the relay hold the other's every message.
constexpr std::size_t MaxQueuedBytes = 1024 * 1024;
// How long the opening and closing handshakes, and a connection hung up
// with messages still to send, may take.
constexpr auto HandshakeTime = std::chrono::seconds(10);
// How long a stopping relay waits for its connections' closing handshakes.
constexpr auto StopTime = std::chrono::seconds(3);
// Between attempts to accept while the relay is out of file descriptors.
constexpr auto AcceptRetry = std::chrono::milliseconds(100);

class Server;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Server& server, ConnectionId id, std::size_t max_frame)
      : ws_(std::move(socket)), server_(server), id_(id), max_frame_(max_frame) {}

  void Start();
  void Deliver(std::string text);
  void Hangup(websocket::close_code code);

 private:
  void Read();
  void OnRead(error_code error);
  void Write();
  void End(bool left);

  websocket::stream<beast::tcp_stream> ws_;
  // Set once hung up: a player who reads nothing holds up the messages
  // before the closing handshake, so it gets no longer than the handshakes.
  std::optional<net::steady_timer> give_up_;
  beast::flat_buffer buffer_;
  std::string message_;
  std::deque<std::string> queue_;
  std::size_t queued_bytes_ = 0;
  Server& server_;
  ConnectionId id_;
  std::size_t max_frame_;
  websocket::close_code close_code_ = websocket::close_code::normal;
  bool open_ = false;
  bool writing_ = false;
  bool hung_up_ = false;
  bool closing_ = false;
  bool ended_ = false;
};

class Server {
 public:
  Server(net::io_context& io, const ServerOptions& options)
      : io_(io),
        options_(options),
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
      const ConnectionId id = next_id_++;
      auto session = std::make_shared<Session>(std::move(socket), *this, id,
                                               options_.limits.max_frame);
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
  tcp::acceptor acceptor_;
  net::signal_set signals_;
  net::steady_timer accept_timer_;
  net::steady_timer deadline_timer_;
  net::steady_timer stop_timer_;
  std::optional<Time> timer_at_;
  Relay relay_;
  std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions_;
  ConnectionId next_id_ = 1;
  bool stopping_ = false;
  bool log_ = true;
};

void Session::Start() {
  error_code error;
  const auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(error);
  server_.Opened(id_, error ? std::string("?") : remote.address().to_string());
  // A match's messages are small and each awaited: none waits for another.
  beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), error);
  websocket::stream_base::timeout timeout{HandshakeTime, websocket::stream_base::none(), false};
  ws_.set_option(timeout);
  // Messages are bounded here, by reading each in pieces, so that one too
  // long is answered with the relay's own refusal before the close.
  ws_.read_message_max(0);
  ws_.async_accept([self = shared_from_this()](error_code accept_error) {
    if (accept_error) return self->End(false);
    self->open_ = true;
    self->Read();
    self->Write();
  });
}

void Session::Read() {
  const std::size_t room = max_frame_ + 1 - message_.size();
  ws_.async_read_some(buffer_, std::min<std::size_t>(room, 4096),
                      [self = shared_from_this()](error_code error, std::size_t) {
                        self->OnRead(error);
                      });
}

void Session::OnRead(error_code error) {
  if (error) return End(error == websocket::error::closed);
  const auto data = buffer_.data();
  message_.append(static_cast<const char*>(data.data()), data.size());
  buffer_.consume(buffer_.size());
  if (!hung_up_) {
    if (message_.size() > max_frame_) {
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

void Session::Deliver(std::string text) {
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

void Session::Hangup(websocket::close_code code) {
  if (hung_up_) return;
  hung_up_ = true;
  close_code_ = code;
  give_up_.emplace(ws_.get_executor(), HandshakeTime);
  give_up_->async_wait([self = shared_from_this()](error_code error) {
    if (error) return;
    error_code ignored;
    beast::get_lowest_layer(self->ws_).socket().close(ignored);
  });
  Write();
}

void Session::Write() {
  if (!open_ || writing_ || closing_) return;
  if (queue_.empty()) {
    if (!hung_up_) return;
    closing_ = true;
    ws_.async_close(close_code_, [self = shared_from_this()](error_code) {});
    return;
  }
  writing_ = true;
  ws_.async_write(net::buffer(queue_.front()),
                  [self = shared_from_this()](error_code error, std::size_t) {
                    self->writing_ = false;
                    if (error) return;
                    self->queued_bytes_ -= self->queue_.front().size();
                    self->queue_.pop_front();
                    self->Write();
                  });
}

void Session::End(bool left) {
  if (ended_) return;
  ended_ = true;
  if (give_up_) give_up_->cancel();
  error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  server_.Ended(id_, left);
}

}  // namespace

struct EmbeddedRelay::Running {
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
  running_->server.emplace(running_->io, options);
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
  net::io_context io(1);
  Server server(io, command.options);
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
