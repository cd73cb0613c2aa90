// The match's library as the page builds it, with the browser's WebCrypto,
// and natively, with OpenSSL, for match_test.mjs to compare: the digests of
// inputs around SHA-256's block sizes and of the protocol's vectors, the
// random bytes, a whole honest match between two sides and a lie about a
// hit, each a part of its own. It prints what it found, a line each, and
// decides nothing.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../match/bytes.h"
#include "match/commitments.h"
#include "match/match_state.h"
#include "match/system_random.h"
#include "match/words.h"

using namespace match;

namespace {

const RoomCode Code{'K', '7', 'M', '2', 'P', 'Q'};

void PrintDigests() {
  const std::string abc = "abc";
  std::printf("sha256 abc %s\n",
              Hex(Sha256({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()})).c_str());
  // Either side of each padding boundary, and more than WebCrypto's
  // getRandomValues takes a call.
  for (std::size_t size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 1000, 100000}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + size);
    std::printf("sha256 %zu %s\n", size, Hex(Sha256(bytes)).c_str());
  }
  const Digest id = MatchId(Code, Counting<16>(0x00), Counting<16>(0x10));
  const Salt salt = Counting<16>(0xa0);
  std::printf("vector match-id %s\n", Hex(id).c_str());
  std::printf("vector cell-ship %s\n",
              Hex(CellCommitment(id, Side::Guest, {3, 7}, true, salt)).c_str());
  std::printf("vector cell-empty %s\n",
              Hex(CellCommitment(id, Side::Guest, {3, 7}, false, salt)).c_str());
  std::printf("vector coin %s\n", Hex(CoinCommitment(id, Side::Host, Counting<16>(0xf0))).c_str());
  // Every cell of both sides, each bit, each cell's salt its own: one line
  // for the 400 commitments.
  std::vector<std::uint8_t> all;
  for (Side side : {Side::Host, Side::Guest})
    for (int i = 0; i < CellCount; ++i)
      for (bool ship : {false, true}) {
        const Salt own = Counting<16>(static_cast<std::uint8_t>(i));
        const Digest d = CellCommitment(id, side, CellAt(i), ship, own);
        all.insert(all.end(), d.begin(), d.end());
      }
  std::printf("vector every-cell %s\n", Hex(Sha256(all)).c_str());
}

// Whether the source gives bytes that differ from draw to draw, over every
// part of a fill larger than one call of the browser's source.
void PrintRandom() {
  const auto a = DrawMatchSecrets(), b = DrawMatchSecrets();
  const bool drawn = a && b;
  std::printf("random secrets %s\n",
              !drawn ? "failed"
              : a->hello != b->hello && a->coin != b->coin && a->salts != b->salts &&
                      a->salts[0] != a->salts[1]
                  ? "differ"
                  : "alike");
  std::vector<std::uint8_t> big(200000), again(200000);
  const bool filled = FillRandom(big) && FillRandom(again);
  int alikeParts = 0;
  for (std::size_t from = 0; from < big.size(); from += 50000)
    alikeParts += std::equal(big.begin() + static_cast<long>(from),
                             big.begin() + static_cast<long>(from + 50000),
                             again.begin() + static_cast<long>(from));
  std::printf("random large %s\n", !filled ? "failed" : alikeParts == 0 ? "differ" : "alike");
}

// Ten rows of '#' (a ship) and '.'.
ShipBits Rows(const std::vector<std::string>& rows) {
  ShipBits ships{};
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) ships[y * 10 + x] = rows[y][x] == '#';
  return ships;
}
const ShipBits HostFleet = Rows({"####.###..", "..........", "###.##.##.", "..........",
                                 "##.#.#.#..", "..........", "#.........", "..........",
                                 "..........", ".........."});
const ShipBits GuestFleet = Rows({"..........", ".#.#.#.#..", "..........", "........##",
                                  ".###......", "......##..", "#.........", "#...###...",
                                  "#.........", "#.....##.."});

// The cells holding `ship` first, then the others, each in reading order.
std::vector<Cell> Order(const ShipBits& fleet, bool ship) {
  std::vector<Cell> order;
  for (bool wanted : {ship, !ship})
    for (int i = 0; i < CellCount; ++i)
      if (fleet[static_cast<std::size_t>(i)] == wanted) order.push_back(CellAt(i));
  return order;
}

std::string Where(const std::optional<Cell>& cell) {
  return cell ? std::to_string(cell->x) + "," + std::to_string(cell->y) : "none";
}

const char* EndingWord(Ending ending) {
  static const char* const Words[] = {"fleet-sunk", "resigned", "forfeit", "cheat", "stopped"};
  return Words[static_cast<int>(ending)];
}

// One side's result and the other's verdict on its fleet, as a line's end.
std::string Outcome(const std::vector<MatchEvent>& events) {
  std::string line;
  for (const MatchEvent& event : events) {
    if (const auto* over = std::get_if<MatchOver>(&event))
      line += std::string(" winner=") + (over->winner == Side::Host ? "host" : "guest") +
              " ending=" + EndingWord(over->ending) +
              " fault=" + std::string(over->fault ? FaultWord(*over->fault) : "none") +
              " cell=" + Where(over->cell);
    else if (const auto* verdict = std::get_if<PeerVerdict>(&event))
      line += " verdict=" +
              std::string(verdict->verdict.fault ? FaultWord(*verdict->verdict.fault) : "ok") +
              " verdict-cell=" + Where(verdict->verdict.cell);
  }
  return line;
}

// A match between two sides with the system's random bytes, each firing in
// its order whenever it may; `filter` gives what the guest sends in place of
// each of its payloads.
void PlayMatch(const char* name, const std::vector<Cell>& hostOrder,
               const std::vector<Cell>& guestOrder,
               const std::function<std::string(const std::string&)>& filter) {
  const auto hostSecrets = DrawMatchSecrets(), guestSecrets = DrawMatchSecrets();
  if (!hostSecrets || !guestSecrets) {
    std::printf("match %s no-random-bytes\n", name);
    return;
  }
  Match host(Side::Host, Code, HostFleet, *hostSecrets);
  Match guest(Side::Guest, Code, GuestFleet, *guestSecrets);
  std::vector<MatchEvent> hostEvents, guestEvents;
  auto pump = [&] {
    for (bool moved = true; moved;) {
      moved = false;
      for (const std::string& payload : host.TakeSends()) {
        guest.Receive(payload);
        moved = true;
      }
      for (const std::string& payload : guest.TakeSends()) {
        host.Receive(filter(payload));
        moved = true;
      }
      for (MatchEvent& e : host.TakeEvents()) hostEvents.push_back(e);
      for (MatchEvent& e : guest.TakeEvents()) guestEvents.push_back(e);
    }
  };
  pump();
  std::size_t nextHost = 0, nextGuest = 0;
  int shots = 0;
  for (bool fired = true; fired;) {
    fired = false;
    if (host.phase() == Phase::Battle && guest.phase() == Phase::Battle) {
      if (host.shooter() == Side::Host && nextHost < hostOrder.size())
        fired = host.Shoot(hostOrder[nextHost++]);
      else if (guest.shooter() == Side::Guest && nextGuest < guestOrder.size())
        fired = guest.Shoot(guestOrder[nextGuest++]);
    }
    shots += fired;
    pump();
  }
  std::printf("match %s shots=%d\n", name, shots);
  std::printf("match %s host%s\n", name, Outcome(hostEvents).c_str());
  std::printf("match %s guest%s\n", name, Outcome(guestEvents).c_str());
}

// The guest's first answer to a hit, told as a miss with the cell's own salt.
std::string LieAboutAHit(const std::string& payload, std::optional<Cell>& lied) {
  const auto message = DecodeMessage(payload);
  const auto* answer = message ? std::get_if<Answer>(&*message) : nullptr;
  if (lied || !answer || !answer->ship) return payload;
  Answer told = *answer;
  told.ship = false;
  lied = told.cell;
  return EncodeMessage(told);
}

std::vector<Cell> ReadingOrder() {
  std::vector<Cell> order;
  for (int i = 0; i < CellCount; ++i) order.push_back(CellAt(i));
  return order;
}

}  // namespace

// The part named by the first argument: digests, honest or cheat.
int main(int argc, char** argv) {
  const std::string part = argc > 1 ? argv[1] : "";
  if (part == "digests") {
    PrintDigests();
    PrintRandom();
  } else if (part == "honest") {
    PlayMatch("honest", ReadingOrder(), ReadingOrder(), [](const std::string& p) { return p; });
  } else if (part == "cheat") {
    // The host fires at the guest's ships first and the guest only misses,
    // so that the lie comes at the host's first shot, whoever fires first.
    std::optional<Cell> lied;
    PlayMatch("cheat", Order(GuestFleet, true), Order(HostFleet, false),
              [&lied](const std::string& p) { return LieAboutAHit(p, lied); });
    std::printf("lie at=%s\n", Where(lied).c_str());
  } else {
    std::fprintf(stderr, "usage: match digests|honest|cheat\n");
    return 2;
  }
  std::printf("done\n");
  return 0;
}
