/*
 * Keeps the rooms and connections of the relay without touching a socket or clock: callers pass
 * the time in, and what is to be delivered, hung up or logged is queued in actions_ in order. A
 * connection enters a room through Host, Join or Resume, which end in Sit and then Schedule; after
 * that it may only send. Each seat stores what its player sent, so that Sit can replay it to the
 * other. The two deadline tables are ordered by time and must match the times stored in the
 * connections and rooms, as Tick trusts their first entries.
 */
#include "server/relay.h"

#include <algorithm>

#include "match/messages.h"
#include "match/words.h"
#include "server/codes.h"

namespace relay {

namespace {

using match::RelayError;
using match::Side;

std::size_t Index(Side side) { return static_cast<std::size_t>(side); }
char SeatDigit(Side side) { return side == Side::Host ? '0' : '1'; }

// Tokens compared in time independent of where they first differ.
bool SameToken(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Gathers the differing bits of all characters before anything is decided; only unequal lengths
  // return early.
  unsigned char differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace

Relay::Relay(const Limits& limits, RandomSource random)
    : limits_(limits),
      random_(std::move(random)),
      attempts_(limits.max_attempts, limits.attempt_window) {}

void Relay::Connect(ConnectionId connection, const std::string& address, Time now) {
  // Indexing creates a zero count for a new address, which the refusal below has to take out
  // again. A refused connection is never entered in connections_, so later calls about it do
  // nothing.
  std::size_t& from_address = per_address_[address];
  if (connections_.size() >= limits_.max_connections ||
      from_address >= limits_.max_per_address) {
    if (from_address == 0) per_address_.erase(address);
    Tell(connection, match::RelayFailure{RelayError::Full});
    Hang(connection);
    return;
  }
  ++from_address;
  const Time deadline = now + limits_.seat_time;
  connections_.emplace(connection, Connection{address, TokenBucket(limits_.rate, limits_.burst, now),
                                              std::nullopt, Side::Host, deadline});
  seat_deadlines_.emplace(deadline, connection);
}

void Relay::Receive(ConnectionId connection, std::string_view text, Time now) {
  const auto found = connections_.find(connection);
  if (found == connections_.end()) return;
  // The bucket is charged before the text is measured or decoded, so messages that turn out
  // malformed use up the rate too.
  if (!found->second.bucket.Take(now)) return Fail(connection, RelayError::TooFast, now);
  if (text.size() > match::MaxEnvelopeBytes) return Fail(connection, RelayError::TooBig, now);
  auto envelope = match::DecodeClientEnvelope(text);
  if (!envelope) return Fail(connection, RelayError::BadMessage, now);
  if (auto* send = std::get_if<match::SendPayload>(&*envelope))
    return Send(connection, std::move(send->payload), now);
  // A seated connection cannot host, join or resume again; otherwise its first seat would go on
  // pointing at it.
  if (found->second.room) return Fail(connection, RelayError::BadMessage, now);
  if (auto* host = std::get_if<match::HostRoom>(&*envelope)) return Host(connection, *host, now);
  if (auto* join = std::get_if<match::JoinRoom>(&*envelope)) return Join(connection, *join, now);
  Resume(connection, std::get<match::ResumeRoom>(*envelope), now);
}

// Does nothing for a connection already dropped, so a late refusal queues no second hangup.
void Relay::Refuse(ConnectionId connection, RelayError reason, Time now) {
  if (connections_.contains(connection)) Fail(connection, reason, now);
}

// The reason is queued before the hangup, so it comes first. Detaching with left false keeps a
// seat open for a return within the grace time, rather than counting the player as gone for good.
void Relay::Fail(ConnectionId connection, RelayError reason, Time now) {
  Tell(connection, match::RelayFailure{reason});
  Hang(connection);
  Detach(connection, false, now);
}

void Relay::Host(ConnectionId connection, const match::HostRoom& host, Time now) {
  if (host.version != match::ProtocolVersion) return Fail(connection, RelayError::Version, now);
  // Code and token are both drawn before the room is created, so a failed draw leaves no room
  // behind.
  auto code = NewCode();
  auto token = Token();
  if (!code || !token) return Fail(connection, RelayError::Full, now);
  Room& room = rooms_[*code];
  room.opened = room.active = room.deadline = now;
  room.seats[0].token = std::move(*token);
  room.seats[0].taken = true;
  // The entry must equal room.deadline, because Schedule finds the old entry by that value when it
  // replaces it. With the default limits it moves from now to now plus ten minutes.
  room_deadlines_.emplace(now, *code);
  Log(*code, "opened");
  // Seated before scheduling: Schedule would otherwise take the new seat for an absent one and
  // count its grace from an absent_since not set here.
  Sit(connection, *code, Side::Host, std::nullopt);
  Schedule(*code);
}

void Relay::Join(ConnectionId connection, const match::JoinRoom& join, Time now) {
  if (join.version != match::ProtocolVersion) return Fail(connection, RelayError::Version, now);
  const std::string& address = connections_.at(connection).address;
  if (attempts_.Barred(address, now)) return Fail(connection, RelayError::Attempts, now);
  const Code code(match::Text(join.code));
  const auto found = rooms_.find(code);
  // A full room counts as a failed attempt just like an unknown code. The guest's seat stays taken
  // once joined, even while its player is away, so only Resume with the token gets back in.
  if (found == rooms_.end() || found->second.seats[1].taken) {
    attempts_.Failed(address, now);
    return Fail(connection,
                found == rooms_.end() ? RelayError::UnknownCode : RelayError::RoomFull, now);
  }
  auto token = Token();
  if (!token) return Fail(connection, RelayError::Full, now);
  Seat& guest = found->second.seats[1];
  guest.token = std::move(*token);
  guest.taken = true;
  found->second.active = now;
  Log(code, "joined seat 1");
  Sit(connection, code, Side::Guest, std::nullopt);
  Schedule(code);
}

void Relay::Resume(ConnectionId connection, const match::ResumeRoom& resume, Time now) {
  if (resume.version != match::ProtocolVersion) return Fail(connection, RelayError::Version, now);
  const std::string& address = connections_.at(connection).address;
  if (attempts_.Barred(address, now)) return Fail(connection, RelayError::Attempts, now);
  const Code code(match::Text(resume.code));
  const auto found = rooms_.find(code);
  if (found == rooms_.end()) {
    attempts_.Failed(address, now);
    return Fail(connection, RelayError::UnknownCode, now);
  }
  Room& room = found->second;
  std::optional<Side> side;
  // The token alone decides which seat is meant, and both seats are compared even after a match.
  for (const Side s : {Side::Host, Side::Guest}) {
    const Seat& seat = room.seats[Index(s)];
    if (seat.taken && SameToken(seat.token, resume.token)) side = s;
  }
  if (!side) {
    attempts_.Failed(address, now);
    return Fail(connection, RelayError::BadMessage, now);
  }
  // The player names the next message it expects from the other seat. If that seat has sent 5,
  // numbered 0 to 4, then 5 is valid and replays nothing, while 6 is refused.
  if (resume.next > room.seats[Index(match::Other(*side))].sent.Count())
    return Fail(connection, RelayError::BadMessage, now);
  Seat& seat = room.seats[Index(*side)];
  // A connection the player has given up on is replaced without a word to
  // the other seat: the player is back at once.
  if (seat.connection) {
    const ConnectionId stale = *seat.connection;
    Hang(stale);
    // Cleared before Detach, which then sees that the seat is no longer held by the stale
    // connection and stops before it reports an absence or starts a grace time.
    seat.connection.reset();
    Detach(stale, false, now);
  }
  seat.left = false;
  Log(code, std::string("back seat ") + SeatDigit(*side));
  Sit(connection, code, *side, resume.next);
  Schedule(code);
}

void Relay::Send(ConnectionId connection, std::string payload, Time now) {
  const Connection& from = connections_.at(connection);
  if (!from.room) return Fail(connection, RelayError::BadMessage, now);
  // A copy, since CloseRoom erases this connection and still uses the code for its log line.
  const Code code = *from.room;
  Room& room = rooms_.at(code);
  Seat& seat = room.seats[Index(from.seat)];
  // Both seats share one limit: with 262144 bytes allowed and 262000 kept, a payload of 200 bytes
  // closes the room for both players.
  const std::size_t kept = room.seats[0].sent.Bytes() + room.seats[1].sent.Bytes();
  if (kept + payload.size() > limits_.max_transcript ||
      seat.sent.Count() > match::LastSequence)
    return CloseRoom(code, match::RelayFailure{RelayError::Expired}, "full transcript");
  // The payload is moved into the transcript, so the delivery below reads it back from there. It
  // is stored even when the other seat is away, for replay on return.
  const std::uint32_t seq = seat.sent.Append(std::move(payload));
  const Seat& other = room.seats[Index(match::Other(from.seat))];
  if (other.connection) Tell(*other.connection, match::PeerPayload{seq, seat.sent.At(seq)});
  room.active = now;
  Schedule(code);
}

// Puts the connection in the seat and brings it up to date: its seat and token first, then the
// messages it lacks, then whether the other player is there. The room must exist and the seat must
// have its token.
void Relay::Sit(ConnectionId connection, const Code& code, Side side,
               std::optional<std::uint32_t> resumed_from) {
  Connection& c = connections_.at(connection);
  c.room = code;
  c.seat = side;
  // Once seated, the connection no longer has to enter a room in time; left in place, this entry
  // would make Tick fail it in mid-match.
  seat_deadlines_.erase({c.seat_deadline, connection});
  Room& room = rooms_.at(code);
  Seat& seat = room.seats[Index(side)];
  seat.connection = connection;
  Tell(connection, match::RoomSeat{*match::ParseRoomCode(code), side, seat.token});
  // What the side wrote as its connection dropped may not have arrived: it
  // is told what did, and sends the rest again.
  if (resumed_from)
    Tell(connection, match::SeatHas{static_cast<std::uint32_t>(seat.sent.Count())});
  const Seat& other = room.seats[Index(match::Other(side))];
  // A new player gets everything from 0, so a guest also receives what the host sent while
  // waiting. A return asking from 3, with 5 sent, gets 3 and 4.
  for (std::size_t seq = resumed_from.value_or(0); seq < other.sent.Count(); ++seq)
    Tell(connection, match::PeerPayload{static_cast<std::uint32_t>(seq), other.sent.At(seq)});
  if (!other.taken) return;
  if (other.connection) {
    Tell(connection, match::PeerPresent{});
    Tell(*other.connection, match::PeerPresent{});
  } else {
    Tell(connection, match::PeerAbsent{});
  }
}

void Relay::Disconnect(ConnectionId connection, bool left, Time now) {
  Detach(connection, left, now);
}

// Safe to repeat: after Fail, CloseRoom or an earlier call the connection is no longer found, and
// nothing happens.
void Relay::Detach(ConnectionId connection, bool left, Time now) {
  const auto found = connections_.find(connection);
  if (found == connections_.end()) return;
  // Moved out before the entry is erased, because the address, room and seat are still needed
  // below.
  const Connection c = std::move(found->second);
  connections_.erase(found);
  seat_deadlines_.erase({c.seat_deadline, connection});
  if (--per_address_.at(c.address) == 0) per_address_.erase(c.address);
  if (!c.room) return;
  Room& room = rooms_.at(*c.room);
  Seat& seat = room.seats[Index(c.seat)];
  if (seat.connection != connection) return;
  seat.connection.reset();
  seat.left = left;
  seat.absent_since = now;
  Log(*c.room, std::string("left seat ") + SeatDigit(c.seat));
  const Seat& other = room.seats[Index(match::Other(c.seat))];
  if (other.connection) Tell(*other.connection, match::PeerAbsent{});
  // Both players gone of their own accord: the match is over.
  if (seat.left && (!other.taken || (!other.connection && other.left)))
    return CloseRoom(*c.room, std::nullopt, "finished");
  Schedule(*c.room);
}

void Relay::Tick(Time now) {
  // Fail erases the entry through Detach, which is what moves this loop on to the next.
  while (!seat_deadlines_.empty() && seat_deadlines_.begin()->first <= now)
    Fail(seat_deadlines_.begin()->second, RelayError::Expired, now);
  while (!room_deadlines_.empty() && room_deadlines_.begin()->first <= now) {
    // Copied because CloseRoom erases the entry it comes from. Each pass closes its room, so the
    // loop ends.
    const Code code = room_deadlines_.begin()->second;
    const Room& room = rooms_.at(code);
    if (now >= room.opened + limits_.room_life) {
      CloseRoom(code, match::RelayFailure{RelayError::Expired}, "life");
      continue;
    }
    if (now >= room.active + limits_.room_idle) {
      CloseRoom(code, match::RelayFailure{RelayError::Expired}, "idle");
      continue;
    }
    // The deadline is a seat's grace: the other seat, if there, wins.
    std::string why = "gone";
    // Forfeit needs a winner who is present; with both seats away no one is told, and the room
    // closes as "gone".
    for (const Side side : {Side::Host, Side::Guest}) {
      const Seat& seat = room.seats[Index(side)];
      const Seat& other = room.seats[Index(match::Other(side))];
      if (seat.taken && !seat.connection && now >= seat.absent_since + limits_.grace &&
          other.connection) {
        Tell(*other.connection, match::SeatForfeit{side});
        Log(code, std::string("forfeit seat ") + SeatDigit(side));
        why = "forfeit";
        break;
      }
    }
    CloseRoom(code, std::nullopt, why);
  }
}

// The earlier of the two first entries, or nothing when no deadline is pending; a Tick at that
// time has work to do.
std::optional<Time> Relay::NextDeadline() const {
  std::optional<Time> next;
  if (!seat_deadlines_.empty()) next = seat_deadlines_.begin()->first;
  if (!room_deadlines_.empty() && (!next || room_deadlines_.begin()->first < *next))
    next = room_deadlines_.begin()->first;
  return next;
}

void Relay::CloseAll() {
  // The codes are collected first because CloseRoom erases from rooms_, and sorted so that the
  // order of closing does not depend on the map's.
  std::vector<Code> codes;
  for (const auto& [code, room] : rooms_) codes.push_back(code);
  std::ranges::sort(codes);
  for (const Code& code : codes) CloseRoom(code, std::nullopt, "shutdown");
  // Only connections without a room are left by now, as CloseRoom has hung up and erased the
  // seated ones.
  for (const auto& [connection, c] : connections_) Hang(connection);
  connections_.clear();
  per_address_.clear();
  seat_deadlines_.clear();
}

// The code must name an open room and must not refer into a connection or entry erased here, since
// the log line reads it last.
void Relay::CloseRoom(const Code& code, std::optional<match::RelayEnvelope> last,
                      std::string_view why) {
  const auto found = rooms_.find(code);
  for (const Seat& seat : found->second.seats) {
    if (!seat.connection) continue;
    const ConnectionId connection = *seat.connection;
    if (last) Tell(connection, *last);
    Hang(connection);
    const auto c = connections_.find(connection);
    if (--per_address_.at(c->second.address) == 0) per_address_.erase(c->second.address);
    connections_.erase(c);
  }
  room_deadlines_.erase({found->second.deadline, code});
  rooms_.erase(found);
  Log(code, "closed (" + std::string(why) + ")");
}

// Has to follow each change to a room's activity or seats. A room opened at 0 and last active at
// 7000 seconds ends at 7200 by its life, before the 7600 its idle time allows; an absent seat can
// bring that forward.
void Relay::Schedule(const Code& code) {
  Room& room = rooms_.at(code);
  Time deadline = std::min(room.opened + limits_.room_life, room.active + limits_.room_idle);
  for (const Seat& seat : room.seats)
    if (seat.taken && !seat.connection)
      deadline = std::min(deadline, seat.absent_since + limits_.grace);
  if (deadline == room.deadline) return;
  room_deadlines_.erase({room.deadline, code});
  room.deadline = deadline;
  room_deadlines_.emplace(deadline, code);
}

void Relay::Tell(ConnectionId connection, const match::RelayEnvelope& envelope) {
  actions_.push_back({Action::Kind::Deliver, connection, match::EncodeEnvelope(envelope)});
}

void Relay::Hang(ConnectionId connection) {
  actions_.push_back({Action::Kind::Hangup, connection, {}});
}

void Relay::Log(const Code& code, std::string_view event) {
  actions_.push_back({Action::Kind::Log, 0, "room " + code + ' ' + std::string(event)});
}

std::optional<std::string> Relay::Token() {
  // Each byte becomes two hex digits, hence half the token's length.
  std::array<std::uint8_t, match::TokenLength / 2> bytes;
  if (!random_(bytes)) return std::nullopt;
  return match::Hex(bytes);
}

std::optional<Relay::Code> Relay::NewCode() {
  // 31^6 codes: with 10,000 rooms open, one drawn code in 88,000 is taken,
  // so a few tries do.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Sixteen bytes leave ample spares for six characters when CodeFromBytes skips some. A failed
    // random source gives up at once, while a code in use is drawn again.
    std::array<std::uint8_t, 16> bytes;
    if (!random_(bytes)) return std::nullopt;
    const auto code = CodeFromBytes(bytes);
    if (code && !rooms_.contains(Code(match::Text(*code)))) return Code(match::Text(*code));
  }
  return std::nullopt;
}

}  // namespace relay
