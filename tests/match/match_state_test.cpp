// Whole matches between two honest state machines on the game's own fleets,
// the coin, and what the local player may and may not do.
#include <gtest/gtest.h>

#include <set>

#include "duel.h"
#include "match/commitments.h"

namespace {

using namespace duel;

int Hits(const ShipBits& fleet, const std::vector<ShotAnswered>& answers) {
  int hits = 0;
  for (const ShotAnswered& a : answers) {
    EXPECT_EQ(a.hit, fleet[static_cast<std::size_t>(CellIndex(a.cell))]);
    hits += a.hit ? 1 : 0;
  }
  return hits;
}

std::vector<ShotAnswered> AsAnswers(const std::vector<OpponentShot>& shots) {
  std::vector<ShotAnswered> answers;
  for (const OpponentShot& s : shots) answers.push_back({s.cell, s.hit});
  return answers;
}

// Fleets of the game's random placement, shot in reading order or quickest
// first: both sides see the same shots, the same answers, the same end at
// the same shot, and both find the other fair.
TEST(HonestMatch, PlayedToTheEndBothFindTheOtherFair) {
  struct Case {
    std::uint64_t hostFleet, guestFleet, secrets;
    bool hostAimsWell, guestAimsWell;
  };
  const Case cases[] = {{1, 2, 1, false, false}, {3, 4, 2, false, false}, {5, 6, 3, true, false},
                        {7, 8, 4, false, true},  {9, 10, 5, true, true},  {11, 12, 6, false, false}};
  std::set<Side> winners;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fleets " << c.hostFleet << ' ' << c.guestFleet);
    Duel d(GameFleet(c.hostFleet), GameFleet(c.guestFleet), c.secrets);
    if (c.hostAimsWell) d.hostOrder = ShipsFirst(d.guestFleet);
    if (c.guestAimsWell) d.guestOrder = ShipsFirst(d.hostFleet);
    d.Play();
    const auto hostResult = d.HostResult(), guestResult = d.GuestResult();
    ASSERT_TRUE(hostResult && guestResult);
    EXPECT_EQ(hostResult->ending, Ending::FleetSunk);
    EXPECT_EQ(*hostResult, *guestResult);
    winners.insert(hostResult->winner);
    EXPECT_EQ(EventsOf<PeerVerdict>(d.hostEvents), std::vector<PeerVerdict>{PeerVerdict{}});
    EXPECT_EQ(EventsOf<PeerVerdict>(d.guestEvents), std::vector<PeerVerdict>{PeerVerdict{}});
    EXPECT_EQ(d.host.phase(), Phase::Over);
    EXPECT_EQ(d.guest.phase(), Phase::Over);

    const auto hostAnswers = EventsOf<ShotAnswered>(d.hostEvents);
    const auto guestAnswers = EventsOf<ShotAnswered>(d.guestEvents);
    EXPECT_EQ(hostAnswers, AsAnswers(EventsOf<OpponentShot>(d.guestEvents)));
    EXPECT_EQ(guestAnswers, AsAnswers(EventsOf<OpponentShot>(d.hostEvents)));
    const int hostHits = Hits(d.guestFleet, hostAnswers), guestHits = Hits(d.hostFleet, guestAnswers);
    EXPECT_EQ(hostResult->winner == Side::Host ? hostHits : guestHits, FleetCells);
    EXPECT_LT(hostResult->winner == Side::Host ? guestHits : hostHits, FleetCells);
    EXPECT_EQ(EventsOf<BattleOver>(d.hostEvents), EventsOf<BattleOver>(d.guestEvents));
    EXPECT_EQ(EventsOf<TurnChanged>(d.hostEvents), EventsOf<TurnChanged>(d.guestEvents));
    if (c.hostAimsWell != c.guestAimsWell) {
      EXPECT_EQ(hostResult->winner, c.hostAimsWell ? Side::Host : Side::Guest);
    }
  }
  EXPECT_EQ(winners.size(), 2u);
}

// A hit fires again and a miss passes the turn, as in the game.
TEST(HonestMatch, AHitFiresAgainAMissPassesTheTurn) {
  Duel d(GameFleet(1), GameFleet(2), 1);
  d.Play();
  std::vector<MatchEvent> turns;
  Side shooter = std::get<TurnChanged>(d.hostEvents.front()).shooter;
  for (const MatchEvent& event : d.hostEvents) {
    if (const auto* mine = std::get_if<ShotAnswered>(&event)) {
      EXPECT_EQ(shooter, Side::Host);
      if (!mine->hit) shooter = Side::Guest;
    } else if (const auto* theirs = std::get_if<OpponentShot>(&event)) {
      EXPECT_EQ(shooter, Side::Guest);
      if (!theirs->hit) shooter = Side::Host;
    } else if (const auto* turn = std::get_if<TurnChanged>(&event)) {
      EXPECT_EQ(turn->shooter, shooter);
    }
  }
}

// Each side's coin decides as often as the other's: both first shooters
// come up, and both sides always agree on which.
TEST(HonestMatch, TheCoinIsFairAndBothSidesAgree) {
  struct Case {
    std::uint8_t host, guest;
    Side first;
  };
  const Case cases[] = {{0x00, 0x00, Side::Host}, {0x00, 0x01, Side::Guest},
                        {0x01, 0x00, Side::Guest}, {0x01, 0x01, Side::Host},
                        {0x36, 0xc9, Side::Guest}, {0xaa, 0x54, Side::Host}};
  for (const Case& c : cases) {
    MatchSecrets hostSecrets = TestSecrets(1), guestSecrets = TestSecrets(2);
    hostSecrets.coin[0] = c.host;
    guestSecrets.coin[0] = c.guest;
    Duel d(GameFleet(1), GameFleet(2), hostSecrets, guestSecrets);
    d.Pump();
    ASSERT_EQ(d.host.phase(), Phase::Battle);
    EXPECT_EQ(d.hostEvents, std::vector<MatchEvent>{TurnChanged{c.first}}) << int(c.host);
    EXPECT_EQ(d.guestEvents, std::vector<MatchEvent>{TurnChanged{c.first}}) << int(c.guest);
  }
}

// The local player fires only in turn, at a new cell on the grid, one shot
// at a time.
TEST(LocalPlayer, FiresOnlyInTurnAtANewCell) {
  Duel d(GameFleet(1), GameFleet(2), 1);
  EXPECT_FALSE(d.host.Shoot({0, 0}));  // before the coin
  d.Pump();
  Match& first = d.host.shooter() == Side::Host ? d.host : d.guest;
  Match& second = d.host.shooter() == Side::Host ? d.guest : d.host;
  EXPECT_FALSE(second.Shoot({0, 0}));
  EXPECT_FALSE(first.Shoot({10, 0}));
  EXPECT_FALSE(first.Shoot({0, -1}));
  ASSERT_TRUE(first.Shoot({4, 4}));
  EXPECT_EQ(first.awaiting(), (Cell{4, 4}));
  EXPECT_FALSE(first.Shoot({5, 5}));  // the answer is not in yet
  EXPECT_EQ(first.TakeSends(), std::vector<std::string>{"shot 4 4"});
  EXPECT_TRUE(second.TakeSends().empty());
}

TEST(LocalPlayer, ResigningLosesForTheResignerOnBothSides) {
  for (bool hostResigns : {true, false}) {
    Duel d(GameFleet(1), GameFleet(2), 1);
    d.Pump();
    (hostResigns ? d.host : d.guest).Resign();
    d.Pump();
    const MatchOver lost{hostResigns ? Side::Guest : Side::Host, Ending::Resigned, std::nullopt,
                         std::nullopt, {}};
    EXPECT_EQ(d.HostResult(), lost);
    EXPECT_EQ(d.GuestResult(), lost);
  }
}

// Gone past the grace: a forfeit before the result, nothing after it.
TEST(LocalPlayer, ASideGoneLosesUntilTheResultIsKnown) {
  Duel d(GameFleet(1), GameFleet(2), 1);
  d.Pump();
  d.host.PeerGone();
  d.Collect();
  EXPECT_EQ(d.HostResult(),
            (MatchOver{Side::Host, Ending::Forfeit, std::nullopt, std::nullopt, {}}));
  EXPECT_TRUE(d.host.TakeSends().empty());

  // The guest wins the battle but then falls silent, its fleet unopened: it
  // loses.
  Duel closed(GameFleet(1), GameFleet(2), 1);
  closed.hostOrder = ShipsLast(closed.guestFleet);
  closed.guestOrder = ShipsFirst(closed.hostFleet);
  closed.filter = [](const std::string& payload) {
    const bool atTheEnd = payload.starts_with("open") || payload.starts_with("verdict");
    return atTheEnd ? std::vector<std::string>{} : std::vector{payload};
  };
  closed.Play();
  ASSERT_EQ(closed.host.phase(), Phase::Opening);
  EXPECT_EQ(EventsOf<BattleOver>(closed.hostEvents), std::vector<BattleOver>{{Side::Guest}});
  closed.host.PeerGone();
  closed.Collect();
  EXPECT_EQ(closed.HostResult(),
            (MatchOver{Side::Host, Ending::Forfeit, std::nullopt, std::nullopt, {}}));

  Duel late(GameFleet(1), GameFleet(2), 1);
  late.filter = [](const std::string& payload) {
    return payload.starts_with("verdict") ? std::vector<std::string>{} : std::vector{payload};
  };
  late.Play();
  ASSERT_EQ(late.host.phase(), Phase::Judged);
  late.host.PeerGone();
  late.host.Resign();
  late.Collect();
  EXPECT_EQ(late.HostResult()->ending, Ending::FleetSunk);
  EXPECT_EQ(late.host.phase(), Phase::Over);
  EXPECT_TRUE(late.host.TakeSends().empty());
}

// Once our verdict is given, the result stands: whatever comes next, even
// a message that would otherwise end the match, is read as nothing more.
TEST(LocalPlayer, NothingAfterTheVerdictChangesTheResult) {
  const std::string after[] = {"garbage", std::string(MaxPayloadBytes + 1, 'a'), "shot 1 1",
                               "resign", "hello 1 000102030405060708090a0b0c0d0e0f"};
  for (const std::string& payload : after) {
    Duel d(GameFleet(1), GameFleet(2), 1);
    d.filter = [](const std::string& p) {
      return p.starts_with("verdict") ? std::vector<std::string>{} : std::vector{p};
    };
    d.Play();
    ASSERT_EQ(d.host.phase(), Phase::Judged);
    d.host.Receive(payload);
    d.Collect();
    EXPECT_EQ(EventsOf<MatchOver>(d.hostEvents).size(), 1u) << payload.substr(0, 20);
    EXPECT_EQ(d.HostResult()->ending, Ending::FleetSunk);
    EXPECT_TRUE(d.host.TakeSends().empty());
    EXPECT_EQ(d.host.phase(), Phase::Over);
  }
}

// A verdict before its time is the other side ending the match: its loss,
// with what it claimed.
TEST(LocalPlayer, AVerdictBeforeItsTimeEndsTheMatch) {
  Duel d(GameFleet(1), GameFleet(2), 1);
  d.Pump();
  d.GuestSends("verdict cheat 2 3 false-answer");
  EXPECT_EQ(d.HostResult(),
            (MatchOver{Side::Host, Ending::Stopped, Fault::FalseAnswer, Cell{2, 3}, {}}));
  d.host.Receive("shot 1 1");
  d.Collect();
  EXPECT_EQ(d.hostEvents.size(), 2u);  // the coin's turn and the result, nothing after
}

}  // namespace
