// torvenhald-match-fuzz: libFuzzer's bytes as what the other side and the
// relay send, to the decoders and to one side's match at any point of a
// match. Nothing may crash, a decoded message or envelope must spell back
// the same bytes, and the side under test, which is honest, must never be
// found at fault nor send anything malformed.
//
// An input is read as:
//   byte 0     bit 7: the side under test (0 the host, 1 the guest);
//              bits 0-6: how many steps of an honest match between the two
//              sides come first, each step the delivery of one payload in
//              flight, to the guest first, or when none is, one shot by
//              whoever's turn it is;
//   the rest   lines, split at '\n', each given to the three decoders and
//              then to the side under test: a line that starts with 0x01
//              fires at cell (next byte % 10, the one after % 10), 0x02
//              tells it the other side is gone, 0x03 resigns; any other
//              line is a payload from the other side.
// A broken rule prints its name and the line, then aborts, so that
// libFuzzer keeps the input. Run a kept input again with:
// torvenhald-match-fuzz FILE
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "match/envelope.h"
#include "match/match_state.h"
#include "match/messages.h"

using namespace match;

namespace {

void Require(bool holds, const char* rule, std::string_view line) {
  if (holds) return;
  std::fprintf(stderr, "broken rule: %s\nline: %.*s\n", rule, static_cast<int>(line.size()),
               line.data());
  std::abort();
}

ShipBits FleetOf(const char* const rows[10]) {
  ShipBits ships{};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ships[static_cast<std::size_t>(y * 10 + x)] = rows[y][x] == '#';
  return ships;
}

const char* const HostRows[10] = {"####.###..", "..........", "###.##.##.", "..........",
                                  "##.#.#.#..", "..........", "#.........", "..........",
                                  "..........", ".........."};
const char* const GuestRows[10] = {"#.#.#.#...", "..........", "##.##...##", "..........",
                                   "###.###...", "..........", "#.........", "#.........",
                                   "#.........", "#........."};

MatchSecrets Secrets(std::uint8_t from) {
  MatchSecrets secrets;
  std::uint8_t next = from;
  for (auto& b : secrets.hello) b = next++;
  for (auto& b : secrets.coin) b = next++;
  for (Salt& salt : secrets.salts)
    for (auto& b : salt) b = next++;
  return secrets;
}

const RoomCode Code{'K', '7', 'M', '2', 'P', 'Q'};

void CheckDecoders(std::string_view line) {
  if (const auto m = DecodeMessage(line))
    Require(EncodeMessage(*m) == line, "a decoded message spells back the same", line);
  if (const auto e = DecodeClientEnvelope(line))
    Require(EncodeEnvelope(*e) == line, "a decoded client envelope spells back the same", line);
  if (const auto e = DecodeRelayEnvelope(line))
    Require(EncodeEnvelope(*e) == line, "a decoded relay envelope spells back the same", line);
}

struct Tested {
  Match& match;
  bool over = false;

  // What the side sends is always a message of the protocol, and it is
  // never found at fault.
  void Check(std::string_view line) {
    for (const std::string& sent : match.TakeSends()) {
      const auto m = DecodeMessage(sent);
      Require(m && EncodeMessage(*m) == sent && sent.size() <= MaxPayloadBytes,
              "the honest side sends only messages of the protocol", line);
      Require(!over || std::holds_alternative<Verdict>(*m),
              "after its result the honest side sends no more than its verdict", line);
    }
    for (const MatchEvent& event : match.TakeEvents()) {
      const auto* result = std::get_if<MatchOver>(&event);
      if (!result) continue;
      Require(!over, "one result a match", line);
      over = true;
      if (result->ending == Ending::Cheat || result->ending == Ending::Forfeit)
        Require(result->winner == match.side(), "the honest side is never found at fault", line);
    }
  }
};

// The payloads in flight between the two sides.
struct Wire {
  std::deque<std::string> toHost, toGuest;
  void Take(Match& host, Match& guest) {
    for (std::string& payload : host.TakeSends()) toGuest.push_back(std::move(payload));
    for (std::string& payload : guest.TakeSends()) toHost.push_back(std::move(payload));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Match host(Side::Host, Code, FleetOf(HostRows), Secrets(0x00));
  Match guest(Side::Guest, Code, FleetOf(GuestRows), Secrets(0x80));
  Wire wire;
  int next[2] = {0, 0};
  for (int step = 0; step < (data[0] & 0x7f); ++step) {
    wire.Take(host, guest);
    if (!wire.toGuest.empty()) {
      guest.Receive(wire.toGuest.front());
      wire.toGuest.pop_front();
    } else if (!wire.toHost.empty()) {
      host.Receive(wire.toHost.front());
      wire.toHost.pop_front();
    } else if (host.phase() == Phase::Battle && guest.phase() == Phase::Battle) {
      Match& shooter = host.shooter() == Side::Host ? host : guest;
      int& cell = next[host.shooter() == Side::Host ? 0 : 1];
      // Every 7th cell round the grid: all 100 cells, not in reading order.
      shooter.Shoot(CellAt(cell * 7 % CellCount));
      ++cell;
    }
  }
  // What is still in flight is lost: from here the fuzzer is the other side.
  host.TakeSends();
  guest.TakeSends();
  host.TakeEvents();
  guest.TakeEvents();

  Tested tested{(data[0] & 0x80) != 0 ? guest : host};
  for (std::size_t start = 1; start <= bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    CheckDecoders(line);
    if (!line.empty() && line[0] == '\x01') {
      const int x = line.size() > 1 ? static_cast<std::uint8_t>(line[1]) % 10 : 0;
      const int y = line.size() > 2 ? static_cast<std::uint8_t>(line[2]) % 10 : 0;
      tested.match.Shoot({x, y});
    } else if (line == "\x02") {
      tested.match.PeerGone();
    } else if (line == "\x03") {
      tested.match.Resign();
    } else {
      tested.match.Receive(line);
    }
    tested.Check(line);
  }
  return 0;
}
