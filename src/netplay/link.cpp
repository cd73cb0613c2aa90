/*
 * Runs a WebSocket client on its own thread and carries payloads and events between it and the
 * game. Link's methods post work to the Worker's io_context or, under a mutex, read what the
 * Worker has left for them. On the thread, control goes from Connect through Handshake to the loop
 * of Read and Take, while Keep and Write send what is queued. Lost handles a failed connection,
 * ending a link never seated and otherwise connecting again after a wait; End stops it for good.
 * Messages stay queued until a resumed seat's count shows the relay has them.
 */
#include "netplay/link.h"

#include <pthread.h>

#include <csignal>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include "match/envelope.h"
#include "match/messages.h"

namespace netplay {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

// How long a connection may take to open and to be seated; past it, it
// counts as dropped.
constexpr auto OpeningTime = std::chrono::seconds(10);
// A connection that brings nothing, not even the answer to a ping, for so
// long is dropped.
constexpr auto IdleTime = std::chrono::seconds(20);

}  // namespace

// The port follows the last colon, or with brackets the one right after the closing bracket:
// "[::1]:4000" gives host "::1" and port 4000.
std::optional<RelayAddress> ParseHostPort(std::string_view text) {
  std::string_view host;
  std::string_view port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // An IPv6 address without brackets is refused, since in "::1:80" nothing tells whether 80 is
    // the port or part of the address.
    if (host.find(':') != std::string_view::npos) return std::nullopt;
  }
  if (host.empty() || port.empty() || port.size() > 5 || port.front() == '0') return std::nullopt;
  for (const char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':'))
      return std::nullopt;
  unsigned value = 0;
  // from_chars stops at the first character that is no digit, so `end` must reach the port's end:
  // "80x" is refused. Five digits still allow 65536 to 99999, hence the bound.
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
    return std::nullopt;
  return RelayAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

std::optional<RelayAddress> ParseServerUrl(std::string_view url) {
  constexpr std::string_view scheme = "ws://";
  if (!url.starts_with(scheme)) return std::nullopt;
  url.remove_prefix(scheme.size());
  if (url.ends_with('/')) url.remove_suffix(1);
  return ParseHostPort(url);
}

struct Link::Worker {
  // One attempt at a connection, from the resolve to its end.
  struct Connection {
    explicit Connection(net::io_context& io) : resolver(io), ws(io), deadline(io) {}
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    net::steady_timer deadline;
    beast::flat_buffer buffer;
    // Set when the relay gives the seat, not when the socket connects.
    bool open = false;
    bool writing = false;
    // Set by Close and never cleared. A handler tests it even without an error, as its completion
    // may already have been queued when the socket was closed.
    bool over = false;
  };

  Worker(const RelayAddress& relayAddress, std::optional<match::RoomCode> joinCode,
         Backoff backoffTimes)
      : relay(relayAddress), join(joinCode), backoff(backoffTimes), retry(io) {}

  // Everything below runs on the link's thread but Tell's callers' reads of
  // the inbox, under the mutex.
  void Tell(LinkEvent event) {
    std::lock_guard lock(mutex);
    inbox.push_back(std::move(event));
    arrived.notify_all();
  }

  // `ended` is set before the rest, so a second call does nothing and Ended is told once, as the
  // last event.
  void End(std::string why) {
    if (ended) return;
    ended = true;
    retry.cancel();
    if (connection) Close(*connection);
    Tell({LinkEvent::Kind::Ended, std::move(why)});
  }

  // Pending operations finish with an error, and their handlers, each holding a share of the
  // Connection, still run; they find `over` set and go no further.
  void Close(Connection& c) {
    c.over = true;
    c.deadline.cancel();
    error_code ignored;
    c.resolver.cancel();
    beast::get_lowest_layer(c.ws).socket().close(ignored);
  }

  // One deadline covers resolving, connecting, the handshake and the wait for a seat. Each handler
  // holds `c`, so the Connection lives until its last handler is done, even after `connection`
  // points to a new one.
  void Connect() {
    auto c = std::make_shared<Connection>(io);
    connection = c;
    c->deadline.expires_after(OpeningTime);
    c->deadline.async_wait([this, c](error_code error) {
      if (!error && !c->open) Lost(c);
    });
    c->resolver.async_resolve(
        relay.host, std::to_string(relay.port),
        [this, c](error_code error, const tcp::resolver::results_type& results) {
          if (error || c->over) return Lost(c);
          beast::get_lowest_layer(c->ws).async_connect(
              results, [this, c](error_code connectError, const tcp::endpoint&) {
                if (connectError || c->over) return Lost(c);
                Handshake(c);
              });
        });
  }

  void Handshake(const std::shared_ptr<Connection>& c) {
    // The relay's envelopes are bounded: a longer message is not read.
    c->ws.read_message_max(match::MaxEnvelopeBytes);
    // A relay that falls silent is found out by the pings, not waited on.
    c->ws.set_option(websocket::stream_base::timeout{OpeningTime, IdleTime, true});
    c->ws.async_handshake(relay.host + ":" + std::to_string(relay.port), "/",
                          [this, c](error_code error) {
                            if (error || c->over) return Lost(c);
                            std::string first;
                            // An empty token means no seat was ever given, so this attempt joins
                            // or hosts. Otherwise it asks for the old seat, and `received` tells
                            // the relay which of the other side's messages comes next.
                            if (token.empty())
                              first = join ? match::EncodeEnvelope(match::JoinRoom{
                                                 match::ProtocolVersion, *join})
                                           : match::EncodeEnvelope(
                                                 match::HostRoom{match::ProtocolVersion});
                            else
                              first = match::EncodeEnvelope(match::ResumeRoom{
                                  match::ProtocolVersion, code, token, received});
                            c->ws.text(true);
                            c->writing = true;
                            // async_write does not copy the bytes, so the handler's share of
                            // `text` keeps them alive until the write is done.
                            auto text = std::make_shared<std::string>(std::move(first));
                            c->ws.async_write(net::buffer(*text),
                                              [this, c, text](error_code writeError, std::size_t) {
                                                c->writing = false;
                                                if (writeError || c->over) return Lost(c);
                                                Read(c);
                                              });
                          });
  }

  void Read(const std::shared_ptr<Connection>& c) {
    c->ws.async_read(c->buffer, [this, c](error_code error, std::size_t) {
      if (c->over) return;
      if (error == websocket::error::message_too_big)
        return End("The relay sent an oversized message.");
      // A relay that stops says so as it closes: its rooms end with it, and
      // there is nothing to come back to.
      if (error == websocket::error::closed &&
          c->ws.reason().code == websocket::close_code::going_away)
        return End("The relay has stopped.");
      if (error) return Lost(c);
      const std::string text = beast::buffers_to_string(c->buffer.data());
      // The next read appends to the buffer, so this message must be taken out first.
      c->buffer.consume(c->buffer.size());
      if (!c->ws.got_text()) return End("The relay sent a message not in text.");
      Take(c, text);
      if (!c->over && !ended) Read(c);
    });
  }

  // Enforces the order of a connection: a seat first, after a resume then a SeatHas, and only then
  // the other side's messages and presence. A RelayFailure ends the link at any point.
  void Take(const std::shared_ptr<Connection>& c, const std::string& text) {
    const std::optional<match::RelayEnvelope> envelope = match::DecodeRelayEnvelope(text);
    if (!envelope) return End("The relay sent a malformed message.");
    if (const auto* seat = std::get_if<match::RoomSeat>(&*envelope)) {
      if (c->open) return End("The relay gave a seat twice.");
      const bool resumed = !token.empty();
      if (resumed && (seat->code != code || seat->seat != side || seat->token != token))
        return End("The relay gave another seat.");
      c->open = true;
      c->deadline.cancel();
      code = seat->code;
      side = seat->seat;
      token = seat->token;
      droppedAt.reset();
      wait = backoff.first;
      written = 0;
      // Holds back Write until SeatHas has trimmed `kept`, so that nothing the relay already has
      // is sent again.
      awaitingHave = resumed;
      if (resumed)
        Tell({LinkEvent::Kind::Resumed, {}, code, side});
      else
        Tell({LinkEvent::Kind::Seated, {}, code, side});
      Write(c);
      return;
    }
    if (const auto* failure = std::get_if<match::RelayFailure>(&*envelope))
      return End("The relay refused: " + std::string(match::RelayErrorWord(failure->reason)) + ".");
    if (!c->open) return End("The relay spoke before giving a seat.");
    if (const auto* has = std::get_if<match::SeatHas>(&*envelope)) {
      if (!awaitingHave) return End("The relay told what it has unasked.");
      // With keptFrom 3 and four messages kept, 3 to 6, a count from 3 to 7 is possible. A count
      // of 5 drops 3 and 4, and writing goes on from 5. The first test keeps the unsigned
      // subtraction from wrapping.
      if (has->count < keptFrom || has->count - keptFrom > kept.size())
        return End("The relay has " + std::to_string(has->count) + " of our messages, not " +
                   std::to_string(keptFrom) + " to " + std::to_string(keptFrom + kept.size()) +
                   ".");
      for (; keptFrom < has->count; ++keptFrom) {
        keptBytes -= kept.front().size();
        kept.pop_front();
      }
      awaitingHave = false;
      Write(c);
      return;
    }
    if (awaitingHave) return End("The relay did not tell what it has of our messages.");
    if (const auto* peer = std::get_if<match::PeerPayload>(&*envelope)) {
      // Numbers start at 0 and allow no gap or repeat: after messages 0 to 4 `received` is 5, and
      // only 5 is accepted.
      if (peer->seq != received)
        return End("The relay sent message " + std::to_string(peer->seq) + ", not " +
                   std::to_string(received) + ".");
      ++received;
      {
        // Updated before the event is told, so whoever takes the event finds it counted in
        // Received.
        std::lock_guard lock(mutex);
        receivedShown = received;
      }
      Tell({LinkEvent::Kind::Peer, peer->payload});
    } else if (std::holds_alternative<match::PeerPresent>(*envelope)) {
      Tell({LinkEvent::Kind::Present, {}});
    } else if (std::holds_alternative<match::PeerAbsent>(*envelope)) {
      Tell({LinkEvent::Kind::Absent, {}});
    } else if (const auto* forfeit = std::get_if<match::SeatForfeit>(&*envelope)) {
      Tell({LinkEvent::Kind::Forfeit, {}, code, forfeit->seat});
    }
  }

  // Writes what is kept from the first not yet written on this connection.
  // A message is kept after it is written: only the relay's count after a
  // resume shows it arrived.
  void Write(const std::shared_ptr<Connection>& c) {
    // Beast allows one async_write at a time on a stream, so this returns while one is under way.
    // The handler calls Write again, which empties the queue message by message.
    if (!c->open || c->writing || c->over || awaitingHave || written == kept.size()) return;
    c->writing = true;
    auto text =
        std::make_shared<std::string>(match::EncodeEnvelope(match::SendPayload{kept[written]}));
    c->ws.async_write(net::buffer(*text), [this, c, text](error_code error, std::size_t) {
      c->writing = false;
      if (error || c->over) return Lost(c);
      ++written;
      if (keptFrom + written > everWritten) {
        everWritten = keptFrom + written;
        std::lock_guard lock(mutex);
        --unsent;
      }
      Write(c);
    });
  }

  // A payload kept to send, or the link's end past what a relay keeps of a
  // room.
  void Keep(std::string payload) {
    if (keptBytes + payload.size() > match::TranscriptBytes ||
        keptFrom + kept.size() > match::LastSequence)
      return End("The match is longer than the relay keeps.");
    keptBytes += payload.size();
    kept.push_back(std::move(payload));
    if (connection) Write(connection);
  }

  // The connection `c` is gone: before a seat, the link is over; after one,
  // it comes back after the backoff's wait, until the drop is too old.
  void Lost(const std::shared_ptr<Connection>& c) {
    // Several handlers of one connection may fail; the first closes it and the rest stop here, so
    // one drop schedules one retry.
    if (c->over || ended) return;
    Close(*c);
    if (c != connection) return;
    if (token.empty())
      return End("No relay at " + relay.host + ":" + std::to_string(relay.port) + ".");
    const auto now = Clock::now();
    // Failed attempts keep the first drop's time, so `giveUp` is measured from there; only a new
    // seat clears it.
    if (!droppedAt) {
      droppedAt = now;
      wait = backoff.first;
      Tell({LinkEvent::Kind::Dropped, {}});
    }
    if (now - *droppedAt >= backoff.giveUp) return End("The connection to the relay is lost.");
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(backoff.giveUp - (now - *droppedAt));
    // By default the waits are 500, 1000, 2000, 4000 and then 8000 ms. The wait is cut to what is
    // left of the 60 seconds, so a last attempt can start about then; its failure ends the link.
    retry.expires_after(std::min(wait, left));
    wait = std::min(wait * 2, backoff.longest);
    retry.async_wait([this](error_code error) {
      if (!error && !ended) Connect();
    });
  }

  net::io_context io{1};
  RelayAddress relay;
  std::optional<match::RoomCode> join;
  Backoff backoff;
  net::steady_timer retry;
  std::shared_ptr<Connection> connection;
  // Our messages from number keptFrom on, written or not, that the relay
  // may not have; `written` of them written on this connection.
  std::deque<std::string> kept;
  std::size_t keptBytes = 0;
  std::uint32_t keptFrom = 0;
  std::size_t written = 0;
  std::size_t everWritten = 0;
  bool awaitingHave = false;
  match::RoomCode code{};
  match::Side side = match::Side::Host;
  std::string token;
  std::uint32_t received = 0;
  std::optional<Clock::time_point> droppedAt;
  std::chrono::milliseconds wait{0};
  bool ended = false;

  // Guards the inbox, receivedShown and unsent, which the game's thread also uses; the fields
  // above belong to the link's thread alone.
  mutable std::mutex mutex;
  std::condition_variable arrived;
  std::vector<LinkEvent> inbox;
  std::uint32_t receivedShown = 0;
  std::size_t unsent = 0;
  std::thread thread;
};

Link::Link(const RelayAddress& relay, std::optional<match::RoomCode> join, Backoff backoff)
    : worker_(std::make_unique<Worker>(relay, join, backoff)) {
  Worker* const w = worker_.get();
  net::post(w->io, [w] { w->Connect(); });
  w->thread = std::thread([w] {
    // The program's signals are the game's, on its own thread.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    // Work stays until the link's end, between connections too.
    auto guard = net::make_work_guard(w->io);
    w->io.run();
  });
}

Link::~Link() {
  Worker* const w = worker_.get();
  // Runs on the link's thread, which owns these fields. No Ended is told, and stop makes run
  // return in spite of the work guard; payloads not yet written are dropped.
  net::post(w->io, [w] {
    w->ended = true;
    w->retry.cancel();
    if (w->connection) w->Close(*w->connection);
    w->io.stop();
  });
  w->thread.join();
}

void Link::Send(std::string payload) {
  Worker* const w = worker_.get();
  {
    std::lock_guard lock(w->mutex);
    ++w->unsent;
  }
  // Posted work runs in order, so payloads sent from one thread keep their order. After the link's
  // end they are dropped.
  net::post(w->io, [w, payload = std::move(payload)]() mutable {
    if (!w->ended) w->Keep(std::move(payload));
  });
}

std::vector<LinkEvent> Link::Take() {
  std::lock_guard lock(worker_->mutex);
  return std::exchange(worker_->inbox, {});
}

bool Link::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(worker_->mutex);
  // The inbox is tested before the first wait, so an event that came before the call makes it
  // return at once.
  return worker_->arrived.wait_for(lock, timeout, [this] { return !worker_->inbox.empty(); });
}

bool Link::Sent() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->unsent == 0;
}

std::uint32_t Link::Received() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->receivedShown;
}

}  // namespace netplay
