// A scripted player that joins a room over the link and plays a match with a
// fixed fleet, firing at every cell in order, but cheats:
//   torvenhald-cheating-peer PORT CODE lie-hit   a hit answered as a miss
//   torvenhald-cheating-peer PORT CODE lie-miss  a miss answered as a hit
//   torvenhald-cheating-peer PORT CODE garbage   words of no message, first
//   torvenhald-cheating-peer PORT CODE replay    its hello sent again
// It prints the match's end and exits once the match is over, the link ends
// or a minute has passed.
#include <cstdio>
#include <string>
#include <variant>

#include "match/match_state.h"
#include "match/system_random.h"
#include "netplay/link.h"

namespace {

// One ship of 4, two of 3, three of 2 and four of 1, apart from each other;
// a ship on A 1 to D 1.
match::ShipBits Fleet() {
  match::ShipBits fleet{};
  const auto ship = [&](int x, int y, int length) {
    for (int i = 0; i < length; ++i) fleet[match::CellIndex({x + i, y})] = true;
  };
  ship(0, 0, 4);
  ship(0, 2, 3);
  ship(6, 2, 3);
  ship(0, 4, 2);
  ship(4, 4, 2);
  ship(8, 4, 2);
  for (const int x : {0, 3, 6, 9}) ship(x, 6, 1);
  return fleet;
}

// The answer with its bit turned, when it is the one the lie is about.
std::string Lie(const std::string& payload, char from) {
  if (!payload.starts_with("answer ")) return payload;
  std::string lie = payload;
  // "answer X Y BIT SALT": the bit is the eleventh character.
  if (lie.size() > 11 && lie[11] == from) lie[11] = from == '1' ? '0' : '1';
  return lie;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 4 ? argv[3] : "";
  if (mode != "lie-hit" && mode != "lie-miss" && mode != "garbage" && mode != "replay") {
    std::fputs("usage: torvenhald-cheating-peer PORT CODE lie-hit|lie-miss|garbage|replay\n", stderr);
    return 2;
  }
  // No answer's bit is either of these: only the lies turn one.
  const char lieAbout = mode == "lie-hit" ? '1' : mode == "lie-miss" ? '0' : 'x';
  const auto code = match::ParseRoomCode(argv[2]);
  const auto secrets = match::DrawMatchSecrets();
  if (!code || !secrets) return 2;
  netplay::Link link({"127.0.0.1", static_cast<std::uint16_t>(std::atoi(argv[1]))}, code);
  std::optional<match::Match> match;
  int next = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    link.WaitFor(std::chrono::milliseconds(50));
    for (const netplay::LinkEvent& event : link.Take()) {
      if (event.kind == netplay::LinkEvent::Kind::Seated) {
        if (mode == "garbage") link.Send("fleet of lies");
        match.emplace(event.seat, event.code, Fleet(), *secrets);
      }
      else if (event.kind == netplay::LinkEvent::Kind::Peer && match)
        match->Receive(event.text);
      else if (event.kind == netplay::LinkEvent::Kind::Ended) {
        std::printf("link ended: %s\n", event.text.c_str());
        return 0;
      }
    }
    if (!match) continue;
    if (match->phase() == match::Phase::Battle && match->shooter() == match->side() &&
        !match->awaiting() && next < match::CellCount)
      match->Shoot(match::CellAt(next++));
    for (const std::string& payload : match->TakeSends()) {
      link.Send(Lie(payload, lieAbout));
      if (mode == "replay" && payload.starts_with("hello ")) link.Send(payload);
    }
    for (const match::MatchEvent& event : match->TakeEvents())
      if (std::holds_alternative<match::MatchOver>(event)) {
        std::printf("match over\n");
        std::fflush(stdout);
        while (!link.Sent()) link.WaitFor(std::chrono::milliseconds(10));
        return 0;
      }
  }
  std::printf("timed out\n");
  return 1;
}
