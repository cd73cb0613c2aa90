// The other player as the battle's opponent: two of them, host and guest,
// through the relay inside the program, as two games would play; and the
// texts of a cheat, which must fit the status row.
#include "netplay/remote_opponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "fleet/grids.h"
#include "match/faults.h"
#include "screen/console.h"
#include "server/server.h"

namespace {

using namespace std::chrono_literals;
using netplay::Awaited;
using netplay::Link;
using netplay::MatchResult;
using netplay::RemoteOpponent;

// One ship of 4 across the top row, the rest of the fleet apart below it.
Grid<std::int16_t> FleetGrid() {
  Grid<std::int16_t> grid{};
  const auto ship = [&](int x, int y, int length) {
    for (int i = 0; i < length; ++i) grid(y, x + i) = Ship;
  };
  ship(1, 1, 4);
  ship(1, 3, 3);
  ship(7, 3, 3);
  ship(1, 5, 2);
  ship(5, 5, 2);
  ship(9, 5, 2);
  for (const int x : {1, 4, 7, 10}) ship(x, 7, 1);
  return grid;
}

// Pumps both until `done`, failing the test after ten seconds.
void PumpUntil(RemoteOpponent& a, RemoteOpponent& b, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
    a.Pump();
    b.Pump();
    std::this_thread::sleep_for(5ms);
  }
}

struct Pair {
  std::optional<relay::EmbeddedRelay> relay{std::in_place, relay::ServerOptions{"127.0.0.1", 0, {}}};
  std::optional<Link> hostLink, guestLink;
  std::optional<RemoteOpponent> host, guest;

  // Both seated and started, each with FleetGrid, until the battle.
  void Start() {
    hostLink.emplace(netplay::RelayAddress{"127.0.0.1", relay->Port()}, std::nullopt);
    host.emplace(*hostLink);
    while (!host->Seated()) {
      hostLink->WaitFor(100ms);
      host->Pump();
    }
    EXPECT_EQ(host->Waiting(), Awaited::Joining);
    guestLink.emplace(netplay::RelayAddress{"127.0.0.1", relay->Port()}, host->Code());
    guest.emplace(*guestLink);
    PumpUntil(*host, *guest, [&] { return guest->Seated() && host->Waiting() == Awaited::Placing; });
    PlayerGrid = FleetGrid();
    host->Start();
    PumpUntil(*host, *guest, [&] { return guest->Waiting() == Awaited::Placing; });
    guest->Start();
    // Both sides past the coin: the one that fires first may get there
    // before the other has the coin's last message.
    PumpUntil(*host, *guest, [&] {
      const Awaited h = host->Waiting(), g = guest->Waiting();
      return (h == Awaited::Nothing && g == Awaited::Aiming) ||
             (g == Awaited::Nothing && h == Awaited::Aiming);
    });
  }
  RemoteOpponent& Shooter() { return host->Waiting() == Awaited::Nothing ? *host : *guest; }
  RemoteOpponent& Target() { return host->Waiting() == Awaited::Nothing ? *guest : *host; }
};

TEST(RemoteOpponent, AnswersAndShotsComeAsTheGameMarksThem) {
  Pair pair;
  pair.Start();
  RemoteOpponent& shooter = pair.Shooter();
  RemoteOpponent& target = pair.Target();
  EXPECT_TRUE(shooter.FirstShooter());
  EXPECT_EQ(target.Waiting(), Awaited::Aiming);
  // A 1 holds a ship, A 2 none: a hit fires again, a miss passes the turn.
  for (const auto& [y, ship] : {std::pair{1, true}, std::pair{2, false}}) {
    ComputerGrid = {};
    ComputerGrid(y, 1) = ship ? Empty : Ship;
    ASSERT_TRUE(shooter.Shoot(1, static_cast<std::int16_t>(y)));
    EXPECT_FALSE(shooter.Shoot(5, 5)) << "a second shot while one waits";
    EXPECT_EQ(shooter.Waiting(), Awaited::Answer);
    std::optional<std::pair<std::int16_t, std::int16_t>> answer, shot;
    PumpUntil(shooter, target, [&] {
      if (!answer) answer = shooter.TakeAnswer();
      if (!shot) shot = target.TakeShot();
      return answer && shot;
    });
    EXPECT_EQ(*answer, (std::pair<std::int16_t, std::int16_t>{1, static_cast<std::int16_t>(y)}));
    EXPECT_EQ(*shot, *answer);
    EXPECT_EQ(ComputerGrid(y, 1), ship ? Ship : Empty);
  }
  EXPECT_FALSE(shooter.FirstShooter());
  EXPECT_EQ(shooter.Waiting(), Awaited::Aiming);
  EXPECT_EQ(target.Waiting(), Awaited::Nothing);
  EXPECT_FALSE(shooter.Shoot(3, 3)) << "out of turn";
}

TEST(RemoteOpponent, AResignationIsEachSidesResult) {
  Pair pair;
  pair.Start();
  RemoteOpponent& shooter = pair.Shooter();
  RemoteOpponent& target = pair.Target();
  target.Resign();
  PumpUntil(shooter, target, [&] { return shooter.Result().has_value(); });
  EXPECT_EQ(shooter.Result()->outcome, MatchResult::Outcome::Won);
  EXPECT_EQ(shooter.Result()->text, "The other player resigned.");
  EXPECT_EQ(target.Result()->outcome, MatchResult::Outcome::Lost);
  EXPECT_EQ(target.Result()->text, "You resigned.");
  EXPECT_FALSE(shooter.Shoot(1, 1));
  EXPECT_EQ(shooter.Waiting(), Awaited::Over);
}

TEST(RemoteOpponent, ARelayThatStopsEndsTheMatchWithNoWinner) {
  Pair pair;
  pair.Start();
  RemoteOpponent& host = *pair.host;
  RemoteOpponent& guest = *pair.guest;
  pair.relay.reset();
  PumpUntil(host, guest, [&] { return host.Result() && guest.Result(); });
  EXPECT_EQ(host.Result()->outcome, MatchResult::Outcome::NoWinner);
  EXPECT_EQ(guest.Result()->text, "The relay has stopped.");
}

TEST(CheatText, NamesTheCellAndFitsTheStatusRow) {
  EXPECT_EQ(netplay::CheatText(match::Fault::FalseAnswer, match::Cell{2, 3}),
            "Cheat at C 4: a false answer.");
  EXPECT_EQ(netplay::CheatText(match::Fault::Malformed, std::nullopt),
            "Cheat: a malformed message.");
  for (int f = 0; f <= static_cast<int>(match::Fault::FleetShort); ++f) {
    const std::string text = netplay::CheatText(static_cast<match::Fault>(f), match::Cell{9, 9});
    EXPECT_LE(text.size(), static_cast<std::size_t>(ScreenCols)) << text;
    EXPECT_TRUE(text.starts_with("Cheat at J 10: ")) << text;
  }
}

}  // namespace
