// Two matches played against each other in one process: the host under test
// and a guest whose payloads pass through a filter, which lets a test make
// the guest lie, replay or send what it likes. Fleets come from the game's
// own random placement or from rows drawn in the test.
#pragma once

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fleet/grids.h"
#include "fleet/random_placement.h"
#include "match/match_state.h"
#include "test_support.h"

// How the tests show the match's values when a check fails.
namespace match {

inline void PrintTo(const Cell& cell, std::ostream* os) { *os << '(' << cell.x << ", " << cell.y << ')'; }
inline void PrintTo(const std::optional<Cell>& cell, std::ostream* os) {
  if (cell) PrintTo(*cell, os); else *os << "no cell";
}
inline void PrintTo(const std::optional<Fault>& fault, std::ostream* os) {
  *os << (fault ? FaultWord(*fault) : "no fault");
}
inline void PrintTo(const MatchOver& over, std::ostream* os) {
  static const char* const Endings[] = {"fleet sunk", "resigned", "forfeit", "cheat", "stopped"};
  *os << (over.winner == Side::Host ? "host" : "guest") << " wins, "
      << Endings[static_cast<int>(over.ending)] << ", ";
  PrintTo(over.fault, os);
  *os << ' ';
  PrintTo(over.cell, os);
  *os << " '" << over.message << "'";
}
inline void PrintTo(const Verdict& verdict, std::ostream* os) {
  PrintTo(verdict.fault, os);
  *os << ' ';
  PrintTo(verdict.cell, os);
}
inline void PrintTo(const PeerVerdict& verdict, std::ostream* os) { PrintTo(verdict.verdict, os); }

}  // namespace match

namespace duel {

using namespace match;

inline const RoomCode Code{'K', '7', 'M', '2', 'P', 'Q'};

// Random bytes that repeat from the seed, so that a failing case repeats.
inline MatchSecrets TestSecrets(std::uint64_t seed) {
  std::mt19937_64 draw(seed);
  MatchSecrets secrets;
  auto fill = [&draw](auto& bytes) {
    for (auto& b : bytes) b = static_cast<std::uint8_t>(draw());
  };
  fill(secrets.hello);
  fill(secrets.coin);
  for (Salt& salt : secrets.salts) fill(salt);
  return secrets;
}

// A fleet that the game places at random from the seed.
inline ShipBits GameFleet(std::uint64_t seed) {
  ResetAll(seed);
  RandomPlayerFleet();
  ShipBits ships{};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      ships[static_cast<std::size_t>(CellIndex({x, y}))] = PlayerGrid(y + 1, x + 1) == Ship;
  return ships;
}

// Ten rows of '#' (a ship) and '.'; rows left out are empty.
inline ShipBits Rows(const std::vector<std::string>& rows) {
  ShipBits ships{};
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) ships[y * 10 + x] = rows[y][x] == '#';
  return ships;
}

// The fleet's cells first, then the others, each in reading order: the
// quickest way to sink it.
inline std::vector<Cell> ShipsFirst(const ShipBits& ships) {
  std::vector<Cell> order;
  for (bool wanted : {true, false})
    for (int i = 0; i < CellCount; ++i)
      if (ships[static_cast<std::size_t>(i)] == wanted) order.push_back(CellAt(i));
  return order;
}
// Every cell in reading order.
inline std::vector<Cell> ReadingOrder() {
  std::vector<Cell> order;
  for (int i = 0; i < CellCount; ++i) order.push_back(CellAt(i));
  return order;
}
// The fleet's empty cells first: the slowest.
inline std::vector<Cell> ShipsLast(const ShipBits& ships) {
  std::vector<Cell> order = ShipsFirst(ships);
  std::rotate(order.begin(),
              order.begin() + std::count(ships.begin(), ships.end(), true), order.end());
  return order;
}

// Gives what the guest sends in its place, nothing to drop it.
using Filter = std::function<std::vector<std::string>(const std::string&)>;

template <typename Event>
std::vector<Event> EventsOf(const std::vector<MatchEvent>& events) {
  std::vector<Event> found;
  for (const MatchEvent& event : events)
    if (const auto* e = std::get_if<Event>(&event)) found.push_back(*e);
  return found;
}

struct Duel {
  ShipBits hostFleet, guestFleet;
  MatchSecrets hostSecrets, guestSecrets;
  Match host, guest;
  std::vector<Cell> hostOrder, guestOrder;  // where each fires, in turn
  Filter filter = [](const std::string& payload) { return std::vector<std::string>{payload}; };
  std::vector<std::string> guestSent;  // what reached the host from the guest
  std::vector<MatchEvent> hostEvents, guestEvents;

  Duel(const ShipBits& hostShips, const ShipBits& guestShips, const MatchSecrets& hostBytes,
       const MatchSecrets& guestBytes)
      : hostFleet(hostShips),
        guestFleet(guestShips),
        hostSecrets(hostBytes),
        guestSecrets(guestBytes),
        host(Side::Host, Code, hostShips, hostBytes),
        guest(Side::Guest, Code, guestShips, guestBytes),
        hostOrder(ReadingOrder()),
        guestOrder(ReadingOrder()) {}
  Duel(const ShipBits& hostShips, const ShipBits& guestShips, std::uint64_t seed = 1)
      : Duel(hostShips, guestShips, TestSecrets(seed), TestSecrets(seed + 1000)) {}

  // Delivers every payload waiting in either direction until none is left.
  void Pump() {
    for (bool moved = true; moved;) {
      moved = false;
      for (const std::string& payload : host.TakeSends()) {
        guest.Receive(payload);
        moved = true;
      }
      for (const std::string& payload : guest.TakeSends())
        for (const std::string& sent : filter(payload)) {
          guestSent.push_back(sent);
          host.Receive(sent);
          moved = true;
        }
      Collect();
    }
  }
  void Collect() {
    for (MatchEvent& e : host.TakeEvents()) hostEvents.push_back(e);
    for (MatchEvent& e : guest.TakeEvents()) guestEvents.push_back(e);
  }
  // The guest sends `payload` itself, past the filter.
  void GuestSends(const std::string& payload) {
    guestSent.push_back(payload);
    host.Receive(payload);
    Collect();
    Pump();
  }
  // Whoever's turn it is fires at its next cell, until neither can.
  void Play() {
    Pump();
    std::size_t nextHost = 0, nextGuest = 0;
    for (bool fired = true; fired;) {
      fired = false;
      if (host.phase() == Phase::Battle && guest.phase() == Phase::Battle) {
        if (host.shooter() == Side::Host && nextHost < hostOrder.size())
          fired = host.Shoot(hostOrder[nextHost++]);
        else if (guest.shooter() == Side::Guest && nextGuest < guestOrder.size())
          fired = guest.Shoot(guestOrder[nextGuest++]);
      }
      Pump();
    }
  }
  std::optional<MatchOver> HostResult() const { return Result(hostEvents); }
  std::optional<MatchOver> GuestResult() const { return Result(guestEvents); }
  static std::optional<MatchOver> Result(const std::vector<MatchEvent>& events) {
    const auto results = EventsOf<MatchOver>(events);
    if (results.size() != 1) return std::nullopt;
    return results[0];
  }
};

}  // namespace duel
