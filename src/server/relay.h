// The relay's rooms, with no sockets and no clock: the network part
// (server.h) tells it of connections, their messages and the time, and
// carries out what it answers, in order. It reads only the envelope
// (match/envelope.h); of a payload it knows only the size.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "match/envelope.h"
#include "server/attempts.h"
#include "server/limits.h"
#include "server/token_bucket.h"
#include "server/transcript.h"

namespace relay {

using ConnectionId = std::uint64_t;

// What the network part is to do, in order.
struct Action {
  enum class Kind : std::uint8_t {
    Deliver,  // a WebSocket text message to the connection
    Hangup,   // the connection closed once what was delivered to it is sent
    Log,      // a room's event, one line of the log; never a payload
  };
  Kind kind;
  ConnectionId connection;  // none for Log
  std::string text;         // none for Hangup
  bool operator==(const Action&) const = default;
};

class Relay {
 public:
  // Fills the bytes from a good random source; false when it cannot.
  using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

  Relay(const Limits& limits, RandomSource random);

  // A new connection from `address` (the peer's IP address, as text).
  void Connect(ConnectionId connection, const std::string& address, Time now);
  // A WebSocket text message from the connection.
  void Receive(ConnectionId connection, std::string_view text, Time now);
  // A message longer than the limit, or not text: refused as too big or not
  // an envelope.
  void Refuse(ConnectionId connection, match::RelayError reason, Time now);
  // The connection is gone. `left`: its player closed it, and will not be
  // back.
  void Disconnect(ConnectionId connection, bool left, Time now);
  // Ends the rooms and connections whose time is over.
  void Tick(Time now);
  // When Tick has something to do next, if ever.
  std::optional<Time> NextDeadline() const;
  // Every room closed, for a relay that stops.
  void CloseAll();

  std::vector<Action> TakeActions() { return std::exchange(actions_, {}); }
  std::size_t Rooms() const { return rooms_.size(); }
  std::size_t Connections() const { return connections_.size(); }

 private:
  using Code = std::string;
  struct Connection {
    std::string address;
    TokenBucket bucket;
    std::optional<Code> room;
    match::Side seat = match::Side::Host;
    Time seat_deadline;
  };
  struct Seat {
    std::string token;
    std::optional<ConnectionId> connection;
    bool taken = false;  // joined once: the seat is the token's
    bool left = false;
    Time absent_since;
    Transcript sent;
  };
  struct Room {
    std::array<Seat, 2> seats;
    Time opened;
    Time active;
    Time deadline;
  };

  void Fail(ConnectionId connection, match::RelayError reason, Time now);
  void Host(ConnectionId connection, const match::HostRoom& host, Time now);
  void Join(ConnectionId connection, const match::JoinRoom& join, Time now);
  void Resume(ConnectionId connection, const match::ResumeRoom& resume, Time now);
  void Send(ConnectionId connection, std::string payload, Time now);
  // The seat's connection ends; the other seat is told it is absent.
  void Detach(ConnectionId connection, bool left, Time now);
  // `resumed_from`: the NEXT of a resume; none for a new seat.
  void Sit(ConnectionId connection, const Code& code, match::Side side,
           std::optional<std::uint32_t> resumed_from);
  void CloseRoom(const Code& code, std::optional<match::RelayEnvelope> last, std::string_view why);
  void Schedule(const Code& code);
  void Tell(ConnectionId connection, const match::RelayEnvelope& envelope);
  void Hang(ConnectionId connection);
  void Log(const Code& code, std::string_view event);
  std::optional<std::string> Token();
  std::optional<Code> NewCode();

  Limits limits_;
  RandomSource random_;
  AttemptLog attempts_;
  std::unordered_map<ConnectionId, Connection> connections_;
  std::unordered_map<std::string, std::size_t> per_address_;
  std::unordered_map<Code, Room> rooms_;
  std::set<std::pair<Time, Code>> room_deadlines_;
  std::set<std::pair<Time, ConnectionId>> seat_deadlines_;
  std::vector<Action> actions_;
};

}  // namespace relay
