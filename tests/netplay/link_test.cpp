// The link against the real relay on a free loopback port (host, join,
// forward, drop, resume, forfeit), and against a false relay that sends what
// no relay may.
#include "netplay/link.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <thread>

#include "cutting_proxy.h"
#include "match/envelope.h"
#include "server/server.h"
#include "server_process.h"

namespace {

using netplay::Link;
using netplay::LinkEvent;
using Kind = LinkEvent::Kind;
using namespace std::chrono_literals;

// An upper bound that only a failing wait runs out; a wait that succeeds returns as soon as its
// event is there.
constexpr auto Timeout = 10s;

// What a link has told so far, and waits for more.
struct Watched {
  Link& link;
  std::vector<LinkEvent> seen = {};

  // The first event of `kind` not yet looked at, waiting for it; fails the
  // test when it does not come in time.
  LinkEvent Next(Kind kind, std::chrono::milliseconds timeout = Timeout) {
    // Set once, so a stream of events of other kinds cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (auto it = seen.begin(); it != seen.end(); ++it)
        if (it->kind == kind) {
          LinkEvent found = *it;
          // Erases the event found and also those passed over before it, so a test must ask for
          // events in the order they come. From Present, Peer "one", Peer "two", a call for Peer
          // returns "one" and leaves "two".
          seen.erase(seen.begin(), it + 1);
          return found;
        }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        // ADD_FAILURE records the failure but does not leave the function, so a made-up Ended
        // event goes back and the test carries on.
        ADD_FAILURE() << "no event of kind " << static_cast<int>(kind);
        return {Kind::Ended, "timed out"};
      }
      link.WaitFor(left);
      for (LinkEvent& event : link.Take()) seen.push_back(std::move(event));
    }
  }
};

netplay::RelayAddress At(std::uint16_t port) { return {"127.0.0.1", port}; }

TEST(ServerAddress, ParsesHostPortAndUrls) {
  struct Case {
    std::string_view text;
    bool url;
    std::optional<netplay::RelayAddress> expected;
  };
  const Case cases[] = {
      {"127.0.0.1:8347", false, netplay::RelayAddress{"127.0.0.1", 8347}},
      {"relay.example:1", false, netplay::RelayAddress{"relay.example", 1}},
      {"[::1]:65535", false, netplay::RelayAddress{"::1", 65535}},
      {"ws://127.0.0.1:8347", true, netplay::RelayAddress{"127.0.0.1", 8347}},
      {"ws://127.0.0.1:8347/", true, netplay::RelayAddress{"127.0.0.1", 8347}},
      {"127.0.0.1", false, std::nullopt},
      {"127.0.0.1:0", false, std::nullopt},
      {"127.0.0.1:65536", false, std::nullopt},
      {"127.0.0.1:08347", false, std::nullopt},
      {":8347", false, std::nullopt},
      {"::1:8347", false, std::nullopt},
      {"a b:8347", false, std::nullopt},
      {"wss://127.0.0.1:8347", true, std::nullopt},
      {"127.0.0.1:8347", true, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = c.url ? netplay::ParseServerUrl(c.text) : netplay::ParseHostPort(c.text);
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(Link, HostsJoinsAndForwardsBothWaysInOrder) {
  ServerProcess relay({});
  // Without a code the link asks for a new room; the code that comes with Seated is what lets the
  // guest join it.
  Link host(At(relay.Port()), std::nullopt);
  Watched h{host};
  const LinkEvent seated = h.Next(Kind::Seated);
  EXPECT_EQ(seated.seat, match::Side::Host);
  Link guest(At(relay.Port()), seated.code);
  Watched g{guest};
  EXPECT_EQ(g.Next(Kind::Seated).seat, match::Side::Guest);
  h.Next(Kind::Present);
  for (int i = 0; i < 5; ++i) host.Send("from-host " + std::to_string(i));
  guest.Send("from-guest");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Next(Kind::Peer).text, "from-host " + std::to_string(i));
  EXPECT_EQ(h.Next(Kind::Peer).text, "from-guest");
  // Received counts the other side's messages and leaves out events such as Seated and Present.
  EXPECT_EQ(guest.Received(), 5u);
  EXPECT_EQ(host.Received(), 1u);
}

TEST(Link, PlaysThroughARelayInsideTheProgramWhoseEndIsTold) {
  std::optional<relay::EmbeddedRelay> embedded;
  embedded.emplace(relay::ServerOptions{"127.0.0.1", 0, {}});
  ASSERT_FALSE(embedded->Failure()) << *embedded->Failure();
  // Port 0 in the options lets the system pick a free port, and Port() tells which one it was.
  ASSERT_NE(embedded->Port(), 0);
  Link host(At(embedded->Port()), std::nullopt, {100ms, 100ms, 300ms});
  Watched h{host};
  Link guest(At(embedded->Port()), h.Next(Kind::Seated).code);
  Watched g{guest};
  g.Next(Kind::Seated);
  guest.Send("shot 4 4");
  EXPECT_EQ(h.Next(Kind::Peer).text, "shot 4 4");
  // A relay that stops says so: there is no room to come back to.
  embedded.reset();
  EXPECT_EQ(h.Next(Kind::Ended).text, "The relay has stopped.");
  // Next has erased everything up to Ended, so this looks at what came after it.
  for (const LinkEvent& event : h.seen) EXPECT_NE(event.kind, Kind::Dropped);

  relay::EmbeddedRelay taken(relay::ServerOptions{"127.0.0.1", 0, {}});
  EXPECT_FALSE(taken.Failure());
  relay::EmbeddedRelay twice(relay::ServerOptions{"127.0.0.1", taken.Port(), {}});
  EXPECT_TRUE(twice.Failure());
  relay::EmbeddedRelay badAddress(relay::ServerOptions{"not-an-address", 0, {}});
  EXPECT_TRUE(badAddress.Failure());
}

TEST(Link, EndsWithTheRelaysRefusalOrWhenThereIsNoRelay) {
  ServerProcess relay({});
  // The code is well formed, so the refusal comes from the relay, which has just started and has
  // no rooms.
  Link guest(At(relay.Port()), match::ParseRoomCode("222222"));
  Watched g{guest};
  EXPECT_EQ(g.Next(Kind::Ended).text, "The relay refused: unknown-code.");

  std::uint16_t closed;
  {
    ServerProcess gone({});
    // A relay that has run and been stopped leaves a port number where it no longer listens.
    closed = gone.Port();
    gone.Terminate();
  }
  Link nowhere(At(closed), std::nullopt);
  Watched n{nowhere};
  EXPECT_EQ(n.Next(Kind::Ended).text, "No relay at 127.0.0.1:" + std::to_string(closed) + ".");
}

TEST(Link, ComesBackAfterADropAndMissesNothing) {
  ServerProcess relay({});
  CuttingProxy proxy(relay.Port());
  // Only the host goes through the proxy, so a cut drops the host and leaves the guest seated.
  Link host(At(proxy.Port()), std::nullopt, {100ms, 400ms, 20s});
  Watched h{host};
  const LinkEvent seated = h.Next(Kind::Seated);
  Link guest(At(relay.Port()), seated.code);
  Watched g{guest};
  g.Next(Kind::Seated);
  host.Send("before");
  EXPECT_EQ(g.Next(Kind::Peer).text, "before");
  guest.Send("one");
  EXPECT_EQ(h.Next(Kind::Peer).text, "one");

  // Refusing comes before the cut, or the link could be back before a single attempt had failed.
  proxy.Refuse(true);
  proxy.CutAll();
  h.Next(Kind::Dropped);
  g.Next(Kind::Absent);
  // Sent once the guest has been told of the host's absence, so these two have to be kept until
  // the host resumes.
  guest.Send("two");
  guest.Send("three");
  host.Send("while-away");
  // Attempts fail while the proxy refuses, and the link keeps trying.
  EXPECT_TRUE(proxy.WaitRefused(2, Timeout));
  proxy.Refuse(false);
  const LinkEvent resumed = h.Next(Kind::Resumed);
  EXPECT_EQ(resumed.code, seated.code);
  g.Next(Kind::Present);
  EXPECT_EQ(h.Next(Kind::Peer).text, "two");
  EXPECT_EQ(h.Next(Kind::Peer).text, "three");
  EXPECT_EQ(g.Next(Kind::Peer).text, "while-away");
  // These are "one", "two" and "three": the count runs on across the drop, and a message delivered
  // twice would raise it.
  EXPECT_EQ(host.Received(), 3u);
  for (const LinkEvent& event : h.seen) EXPECT_NE(event.kind, Kind::Peer) << event.text;
}

// A message written as the connection went, which never reached the relay,
// is sent again after the resume: the other side gets it once, in order,
// and gets nothing twice.
TEST(Link, ResendsWhatTheRelayNeverGotAfterADrop) {
  ServerProcess relay({});
  CuttingProxy proxy(relay.Port());
  Link host(At(proxy.Port()), std::nullopt, {100ms, 400ms, 20s});
  Watched h{host};
  const LinkEvent seated = h.Next(Kind::Seated);
  Link guest(At(relay.Port()), seated.code);
  Watched g{guest};
  g.Next(Kind::Seated);
  // Seen at the guest before the cut, so it must not come again after the resume.
  host.Send("arrived");
  EXPECT_EQ(g.Next(Kind::Peer).text, "arrived");

  // Armed before the send, because it takes the next bytes the host writes, whatever they are. The
  // second message may be lost with the first or still be queued; both must arrive, in order.
  proxy.LoseNextAndCut();
  host.Send("lost on the way");
  host.Send("not yet written");
  // Without this proof of a loss, the checks below could pass with nothing having been sent again.
  ASSERT_TRUE(proxy.WaitLost(Timeout));
  h.Next(Kind::Dropped);
  h.Next(Kind::Resumed);
  host.Send("after");
  EXPECT_EQ(g.Next(Kind::Peer).text, "lost on the way");
  EXPECT_EQ(g.Next(Kind::Peer).text, "not yet written");
  EXPECT_EQ(g.Next(Kind::Peer).text, "after");
  EXPECT_EQ(guest.Received(), 4u);
  for (const LinkEvent& event : g.seen) EXPECT_NE(event.kind, Kind::Peer) << event.text;
}

TEST(Link, ASideGonePastTheGraceForfeitsAndItsLinkGivesUp) {
  // The proxy goes on refusing to the end, so the host cannot resume within the relay's grace. The
  // guest hears of the forfeit, with the host named as the side that lost, while the host's link
  // has to give up by itself.
  ServerProcess relay({"--grace", "1"});
  CuttingProxy proxy(relay.Port());
  Link host(At(proxy.Port()), std::nullopt, {100ms, 200ms, 2500ms});
  Watched h{host};
  const LinkEvent seated = h.Next(Kind::Seated);
  Link guest(At(relay.Port()), seated.code);
  Watched g{guest};
  g.Next(Kind::Seated);
  proxy.Refuse(true);
  proxy.CutAll();
  EXPECT_EQ(g.Next(Kind::Forfeit).seat, match::Side::Host);
  EXPECT_EQ(h.Next(Kind::Ended).text, "The connection to the relay is lost.");
}

// A relay that answers the first message with the texts given, one WebSocket
// message each, then holds the connection open until the link closes it.
class FalseRelay {
 public:
  explicit FalseRelay(std::vector<std::string> texts) : texts_(std::move(texts)) {
    // Started in the body, when the acceptor already listens and the texts are stored, so a link
    // may connect as soon as the constructor returns.
    thread_ = std::thread([this] {
      namespace websocket = boost::beast::websocket;
      boost::system::error_code error;
      boost::asio::ip::tcp::socket socket(io_);
      acceptor_.accept(socket, error);
      if (error) return;
      websocket::stream<boost::asio::ip::tcp::socket> ws(std::move(socket));
      ws.accept(error);
      boost::beast::flat_buffer buffer;
      if (!error) ws.read(buffer, error);
      for (const std::string& text : texts_) {
        if (error) break;
        ws.text(true);
        ws.write(boost::asio::buffer(text), error);
      }
      while (!error) ws.read(buffer, error);
    });
  }
  // The thread serves one connection and ends when that closes, so a link must have connected and
  // gone, or the join waits for ever.
  ~FalseRelay() { thread_.join(); }
  std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_{
      io_, {boost::asio::ip::make_address("127.0.0.1"), 0}};
  std::vector<std::string> texts_;
  std::thread thread_;
};

TEST(Link, EndsOnWhatNoRelaySends) {
  const std::string seat = "room K7M2PQ 0 " + std::string(32, 'a');
  struct Case {
    std::vector<std::string> texts;
    std::string why;
  };
  // Cases that begin with the seat put the link in a valid state first, so the fault lies in a
  // later text. Peer messages are numbered from 0: a first one numbered 1 leaves a gap and a
  // second 0 is a repeat, and both end the link.
  const Case cases[] = {
      {{"hello there"}, "The relay sent a malformed message."},
      {{"room K7M2PQ 0 short"}, "The relay sent a malformed message."},
      {{"peer 0 hello"}, "The relay spoke before giving a seat."},
      {{seat, seat}, "The relay gave a seat twice."},
      {{seat, "have 0"}, "The relay told what it has unasked."},
      {{seat, "peer 1 shot 1 1"}, "The relay sent message 1, not 0."},
      {{seat, "peer 0 shot 1 1", "peer 0 shot 1 1"},
       "The relay sent message 0, not 1."},
      {{seat, "peer 0 " + std::string(9000, 'x')}, "The relay sent an oversized message."},
  };
  for (const Case& c : cases) {
    FalseRelay relay(c.texts);
    {
      // The inner scope destroys the link before the relay, whose destructor joins a thread that
      // reads until the connection closes.
      Link link(At(relay.Port()), std::nullopt);
      Watched w{link};
      EXPECT_EQ(w.Next(Kind::Ended).text, c.why) << c.texts.back().substr(0, 40);
    }
  }
}

}  // namespace
