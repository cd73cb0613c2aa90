// The relay's envelope: what a client and the relay say to each other, one
// envelope a WebSocket text message, the match's payload inside it unread.
// doc/protocol.md describes each and what the relay does with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "match/match_types.h"
#include "match/room_code.h"

namespace match {

// The longest envelope: "peer 65535 " and the longest payload fit in it.
constexpr std::size_t MaxEnvelopeBytes = 8192;
// SEQ and NEXT count one side's messages in a room from 0; a relay ends a
// room before either side passes this.
constexpr std::uint32_t LastSequence = 65535;
// The bytes of payload a relay keeps of a room by default, both seats'; a
// client keeps no more of its own.
constexpr std::size_t TranscriptBytes = 256 * 1024;
constexpr std::size_t TokenLength = 32;  // lower-case hexadecimal digits

// True for 32 lower-case hexadecimal digits.
bool IsToken(std::string_view text);

// Client to relay.
struct HostRoom {  // host VERSION
  std::uint32_t version;
  bool operator==(const HostRoom&) const = default;
};
struct JoinRoom {  // join VERSION CODE
  std::uint32_t version;
  RoomCode code;
  bool operator==(const JoinRoom&) const = default;
};
struct ResumeRoom {  // resume VERSION CODE TOKEN NEXT
  std::uint32_t version;
  RoomCode code;
  std::string token;
  std::uint32_t next;  // the first of the other side's messages not yet received
  bool operator==(const ResumeRoom&) const = default;
};
struct SendPayload {  // send PAYLOAD
  std::string payload;
  bool operator==(const SendPayload&) const = default;
};
using ClientEnvelope = std::variant<HostRoom, JoinRoom, ResumeRoom, SendPayload>;

// Relay to client.
struct RoomSeat {  // room CODE SEAT TOKEN
  RoomCode code;
  Side seat;
  std::string token;
  bool operator==(const RoomSeat&) const = default;
};
struct PeerPayload {  // peer SEQ PAYLOAD
  std::uint32_t seq;
  std::string payload;
  bool operator==(const PeerPayload&) const = default;
};
// Right after the `room` that answers a resume: how many of the resuming
// side's own messages the relay holds, so that it sends the rest again.
struct SeatHas {  // have COUNT
  std::uint32_t count;  // 0 to LastSequence + 1
  bool operator==(const SeatHas&) const = default;
};
struct PeerPresent {  // present
  bool operator==(const PeerPresent&) const = default;
};
struct PeerAbsent {  // absent
  bool operator==(const PeerAbsent&) const = default;
};
struct SeatForfeit {  // forfeit SEAT
  Side seat;
  bool operator==(const SeatForfeit&) const = default;
};
enum class RelayError : std::uint8_t {
  Full,         // the relay holds all the connections it takes
  UnknownCode,  // no room of that code
  RoomFull,     // the room has its two players
  Version,      // a version the relay does not speak
  Attempts,     // too many codes tried from this address
  TooBig,       // an envelope longer than MaxEnvelopeBytes
  TooFast,      // more messages a second than the relay takes
  BadMessage,   // not an envelope, or a token that is not the seat's
  Expired,      // the room's life is over
};
struct RelayFailure {  // error REASON
  RelayError reason;
  bool operator==(const RelayFailure&) const = default;
};
using RelayEnvelope =
    std::variant<RoomSeat, SeatHas, PeerPayload, PeerPresent, PeerAbsent, SeatForfeit, RelayFailure>;

// "full", "unknown-code"...
std::string_view RelayErrorWord(RelayError error);

std::string EncodeEnvelope(const ClientEnvelope& envelope);
std::string EncodeEnvelope(const RelayEnvelope& envelope);
// The envelope, or nothing for anything not spelled exactly as the encoder
// spells it, longer than MaxEnvelopeBytes, or carrying a payload that is not
// words or is longer than MaxPayloadBytes.
std::optional<ClientEnvelope> DecodeClientEnvelope(std::string_view text);
std::optional<RelayEnvelope> DecodeRelayEnvelope(std::string_view text);

}  // namespace match
