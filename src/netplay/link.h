// The game's link to a relay: a WebSocket client on a thread of its own, so
// that the game's thread never waits on the network. The game hands it
// payloads to send and takes what came, at its own waits and polls; the link
// takes its seat, keeps count of the other side's messages and, when the
// connection drops, comes back to the seat by itself with the seat's token
// and sends again what the relay says it never got.
// Everything from the network is untrusted: an envelope that is not one of
// the protocol's, longer than its limit, or out of its order ends the link
// with an event that says what was wrong.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/match_types.h"
#include "match/room_code.h"

namespace netplay {

// A relay's host and port.
struct RelayAddress {
  std::string host;
  std::uint16_t port = 0;
  bool operator==(const RelayAddress&) const = default;
};

// "HOST:PORT", the host a name, an IPv4 address or an IPv6 one in brackets,
// the port 1 to 65535; nothing for anything else.
std::optional<RelayAddress> ParseHostPort(std::string_view text);
// "ws://HOST:PORT", as --server takes it.
std::optional<RelayAddress> ParseServerUrl(std::string_view url);

struct LinkEvent {
  enum class Kind : std::uint8_t {
    Seated,   // a seat taken: `code` and `seat`
    Peer,     // the other side's payload, `text`, in its order
    Present,  // the other side is connected
    Absent,   // the other side is not connected
    Forfeit,  // `seat` was gone past the relay's grace
    Dropped,  // our connection is gone; the link tries to come back
    Resumed,  // back in our seat after a drop
    Ended,    // the link is over, `text` saying why; nothing follows
  };
  Kind kind;
  std::string text;
  match::RoomCode code{};
  match::Side seat = match::Side::Host;
};

// How the link comes back after a drop: a first wait, doubled after each
// failed attempt up to the longest, and given up when the drop is older than
// `giveUp`.
struct Backoff {
  std::chrono::milliseconds first{500};
  std::chrono::milliseconds longest{8000};
  std::chrono::milliseconds giveUp{60000};
};

class Link {
 public:
  // Connects at once and hosts a room, or joins room `join`.
  Link(const RelayAddress& relay, std::optional<match::RoomCode> join, Backoff backoff = {});
  // Closes the connection and ends the thread.
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // A payload for the other side: sent once seated, in order, and again
  // after a drop if the relay had not got it. The link ends when its match
  // outgrows what a relay keeps of a room (match::TranscriptBytes).
  void Send(std::string payload);
  // What happened since the last call; never waits.
  std::vector<LinkEvent> Take();
  // Waits up to `timeout` for something to take, for programs with nothing
  // else to wait on; true when something is there.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Everything handed to Send has been written to the relay.
  bool Sent() const;
  // The number of the other side's messages received: the NEXT of a resume.
  std::uint32_t Received() const;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace netplay
