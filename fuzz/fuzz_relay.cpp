// torvenhald-relay-fuzz: libFuzzer drives the relay's rooms (src/server/relay.h)
// with any events: connections from a few addresses, envelopes of any bytes
// and well-formed ones naming the rooms and tokens the relay gave out,
// drops, refusals and time passing. After every event it checks what the
// relay said: each message a relay envelope that spells back the same, sent
// to a connection that is open, the counts within the limits, and nothing
// due left undone.
//
// An input is a list of events, each a byte of kind and its operands:
//   0 c a      connection c (0-15) opens from address a (0-3)
//   1 c n ...  connection c sends the next n bytes (0-255) as they are
//   2 c        connection c sends "host 1"
//   3 c r      connection c joins room r of those opened (by count)
//   4 c r s n  connection c resumes seat s of room r from NEXT n
//   5 c d      connection c sends "send" and d bytes of payload
//   6 c l      connection c is gone (l odd: closed by its player)
//   7 c        connection c's message was too big
//   8 t        t * 250 ms pass, then the relay ends what is due
// Run a kept input again with: torvenhald-relay-fuzz FILE
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "match/envelope.h"
#include "server/relay.h"

namespace {

using namespace relay;

void Check(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", rule);
  std::abort();
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string Bytes(std::size_t n) {
    const std::size_t taken = std::min(n, size - at);
    std::string text(reinterpret_cast<const char*>(data + at), taken);
    at += taken;
    return text;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Limits limits;
  limits.rate = 4;
  limits.burst = 6;
  limits.max_per_address = 5;
  limits.max_connections = 12;
  limits.max_attempts = 3;
  limits.max_transcript = 300;
  std::uint8_t counter = 0;
  Relay relay(limits, [&counter](std::span<std::uint8_t> bytes) {
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(counter++ * 37);
    return true;
  });
  Time now = Time{} + std::chrono::hours(1);
  std::set<ConnectionId> open;  // opened and not hung up or gone
  std::vector<std::string> codes;
  std::vector<std::array<std::string, 2>> tokens;
  Reader in{data, size};
  while (in.More()) {
    const std::uint8_t kind = in.Byte() % 9;
    const ConnectionId c = in.Byte() % 16;
    switch (kind) {
      case 0:
        if (!open.contains(c)) {
          relay.Connect(c, "10.0.0." + std::to_string(in.Byte() % 4), now);
          open.insert(c);
        }
        break;
      case 1:
        relay.Receive(c, in.Bytes(in.Byte()), now);
        break;
      case 2:
        relay.Receive(c, "host 1", now);
        break;
      case 3:
        if (!codes.empty()) relay.Receive(c, "join 1 " + codes[in.Byte() % codes.size()], now);
        break;
      case 4:
        if (!codes.empty()) {
          const std::size_t r = in.Byte() % codes.size();
          const std::string& token = tokens[r][in.Byte() % 2];
          relay.Receive(c, "resume 1 " + codes[r] + ' ' +
                               (token.empty() ? std::string(32, 'a') : token) + ' ' +
                               std::to_string(in.Byte() % 4), now);
        }
        break;
      case 5:
        relay.Receive(c, "send x" + std::string(in.Byte() % 64, 'y'), now);
        break;
      case 6:
        relay.Disconnect(c, in.Byte() % 2 == 1, now);
        open.erase(c);
        break;
      case 7:
        relay.Refuse(c, match::RelayError::TooBig, now);
        break;
      case 8:
        now += std::chrono::milliseconds(250) * in.Byte();
        relay.Tick(now);
        Check(!relay.NextDeadline() || *relay.NextDeadline() > now, "nothing due after a tick");
        break;
    }
    for (const Action& action : relay.TakeActions()) {
      if (action.kind == Action::Kind::Log) continue;
      Check(open.contains(action.connection), "only open connections are told or hung up");
      if (action.kind == Action::Kind::Hangup) {
        open.erase(action.connection);
        continue;
      }
      const auto envelope = match::DecodeRelayEnvelope(action.text);
      Check(envelope.has_value(), "every message is a relay envelope");
      Check(match::EncodeEnvelope(*envelope) == action.text, "an envelope spells back the same");
      if (const auto* seat = std::get_if<match::RoomSeat>(&*envelope)) {
        const std::string code(match::Text(seat->code));
        std::size_t r = 0;
        while (r < codes.size() && codes[r] != code) ++r;
        if (r == codes.size()) {
          codes.push_back(code);
          tokens.emplace_back();
        }
        tokens[r][static_cast<std::size_t>(seat->seat)] = seat->token;
      }
    }
    Check(relay.Connections() <= limits.max_connections, "connections within the limit");
  }
  relay.CloseAll();
  for (const Action& action : relay.TakeActions())
    if (action.kind == Action::Kind::Hangup) open.erase(action.connection);
  Check(relay.Rooms() == 0 && relay.Connections() == 0, "every room closed at the end");
  return 0;
}
