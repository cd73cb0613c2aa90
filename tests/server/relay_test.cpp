// The relay's rooms with no network: connections, messages and time in, what
// the network part is told to do out, as tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "match/envelope.h"
#include "server/attempts.h"
#include "server/codes.h"
#include "server/command_line.h"
#include "server/relay.h"
#include "server/token_bucket.h"

using namespace relay;
using namespace std::chrono_literals;

namespace {

// An arbitrary start, well clear of the clock's zero. The tests hand the relay this time plus an
// offset, so an hour of room life passes without a sleep.
const Time T0 = Time{} + 1000h;

// Counts up from `next`: every code and token drawn differs, and is known.
struct CountingRandom {
  // One counter runs through all draws, so the bytes a token gets follow on from those the code
  // before it got. A relay built with a new CountingRandom starts again at 0 and draws the same
  // codes as the last one did.
  std::uint8_t next = 0;
  bool operator()(std::span<std::uint8_t> bytes) {
    // The remainder keeps bytes within 0 to 30, which CodeFromBytes takes without skipping (it
    // passes over 248 and up). Byte 31 of the sequence is 0 again.
    for (std::uint8_t& b : bytes) b = next++ % 31;
    return true;
  }
};

// The actions as text: "3< room ...", "3 hangup", "log room ...".
std::vector<std::string> Said(Relay& relay) {
  std::vector<std::string> said;
  // Taking the actions empties the relay's list, so a test may call Said and ignore the result to
  // forget what came before. A later comparison then sees just the actions since that call.
  for (const Action& a : relay.TakeActions()) {
    switch (a.kind) {
      case Action::Kind::Deliver:
        said.push_back(std::to_string(a.connection) + "< " + a.text);
        break;
      case Action::Kind::Hangup:
        said.push_back(std::to_string(a.connection) + " hangup");
        break;
      case Action::Kind::Log:
        said.push_back("log " + a.text);
        break;
    }
  }
  return said;
}

// A room's code and the seats' tokens from what the relay said.
struct Seated {
  std::string code;
  std::string token;
};
// Finds the first room line meant for the connection, so the log lines and replies to others in
// the same batch do not matter.
Seated SeatOf(const std::vector<std::string>& said, ConnectionId connection) {
  const std::string prefix = std::to_string(connection) + "< room ";
  // After the prefix come six characters of code, then a space, the seat digit and another space:
  // the token starts 6 + 3 = 9 past the prefix. The digit is skipped, since callers know which
  // seat they asked for.
  for (const std::string& line : said)
    if (line.starts_with(prefix))
      return {line.substr(prefix.size(), 6), line.substr(prefix.size() + 9)};
  // This marks the test failed but lets it run on with an empty code and token, so expectations
  // after it are likely to fail too. Look at the first failure.
  ADD_FAILURE() << "no room for " << connection;
  return {};
}

class Rooms : public ::testing::Test {
 protected:
  // The default argument lets TEST_F build the fixture with the relay's own limits, while a
  // derived fixture can pass tighter ones.
  explicit Rooms(Limits limits = {}) : relay(limits, CountingRandom{}) {}

  // Connection 1 hosts, connection 2 joins; what was said is dropped.
  void OpenRoom(Time now = T0) {
    // The host gets seat 0 and the guest seat 1, from different addresses so that neither counts
    // towards the other's address limit. Each spends one message of its rate here, which tests
    // with a small burst must reckon with.
    relay.Connect(1, "10.0.0.1", now);
    relay.Receive(1, "host 1", now);
    host = SeatOf(Said(relay), 1);
    relay.Connect(2, "10.0.0.2", now);
    relay.Receive(2, "join 1 " + host.code, now);
    // This last Said also takes the two "present" lines, so a test starts with no actions waiting.
    guest = SeatOf(Said(relay), 2);
  }

  Relay relay;
  Seated host, guest;
};

// The whole opening is compared action by action, so the order is part of what is tested: the log
// line, the seat, the messages kept, and then the presence told to both.
TEST_F(Rooms, HostJoinAndForwardBothWays) {
  relay.Connect(1, "10.0.0.1", T0);
  relay.Receive(1, "host 1", T0);
  const auto opened = Said(relay);
  const Seated seat = SeatOf(opened, 1);
  EXPECT_TRUE(match::IsRoomCode(seat.code));
  EXPECT_TRUE(match::IsToken(seat.token));
  EXPECT_EQ(opened, (std::vector<std::string>{"log room " + seat.code + " opened",
                                              "1< room " + seat.code + " 0 " + seat.token}));
  // What the host sends before the guest comes is kept for it.
  relay.Receive(1, "send hello 1 early", T0);
  EXPECT_EQ(Said(relay), std::vector<std::string>{});
  relay.Connect(2, "10.0.0.2", T0);
  relay.Receive(2, "join 1 " + seat.code, T0);
  const auto joined = Said(relay);
  const Seated other = SeatOf(joined, 2);
  EXPECT_NE(other.token, seat.token);
  EXPECT_EQ(joined, (std::vector<std::string>{"log room " + seat.code + " joined seat 1",
                                              "2< room " + seat.code + " 1 " + other.token,
                                              "2< peer 0 hello 1 early", "2< present",
                                              "1< present"}));
  // Messages are numbered per sender, from 0. The host's early hello was its 0, so its next two
  // arrive as 1 and 2, while the guest's first is 0.
  relay.Receive(2, "send shot 3 4", T0);
  relay.Receive(1, "send answer x", T0);
  relay.Receive(1, "send again", T0);
  EXPECT_EQ(Said(relay), (std::vector<std::string>{"1< peer 0 shot 3 4", "2< peer 1 answer x",
                                                   "2< peer 2 again"}));
}

// The host sends a, b and c as messages 0, 1 and 2. The guest drops after a and resumes with 1 as
// the next number it wants, so b and c are replayed and a is not.
TEST_F(Rooms, ResumeReplaysFromNextAndTellsPresence) {
  OpenRoom();
  relay.Receive(1, "send a", T0);
  Said(relay);
  // The `false` stands for a connection lost without a goodbye: the seat is kept for its player
  // during the grace. BothLeavingEndsTheRoomAtOnce passes `true` for the other kind.
  relay.Disconnect(2, false, T0 + 1s);
  EXPECT_EQ(Said(relay), (std::vector<std::string>{"log room " + host.code + " left seat 1",
                                                   "1< absent"}));
  // With seat 1 empty these give no action at all. They are held, and show up in the replay below.
  relay.Receive(1, "send b", T0 + 2s);
  relay.Receive(1, "send c", T0 + 2s);
  EXPECT_EQ(Said(relay), std::vector<std::string>{});
  relay.Connect(3, "10.0.0.2", T0 + 3s);
  relay.Receive(3, "resume 1 " + host.code + ' ' + guest.token + " 1", T0 + 3s);
  EXPECT_EQ(Said(relay),
            (std::vector<std::string>{"log room " + host.code + " back seat 1",
                                      "3< room " + host.code + " 1 " + guest.token,
                                      "3< have 0", "3< peer 1 b", "3< peer 2 c", "3< present", "1< present"}));
  // The guest sent nothing before its drop, which is why it was told "have 0" and why this is its
  // message 0.
  relay.Receive(3, "send d", T0 + 4s);
  EXPECT_EQ(Said(relay), std::vector<std::string>{"1< peer 0 d"});
  // Past the grace from the drop, the seat is back: no forfeit.
  relay.Tick(T0 + 1s + 60s);
  EXPECT_EQ(Said(relay), std::vector<std::string>{});
}

// The count after a resume is of the resuming seat's own messages, never
// the other's, and comes between the seat and the replay.
TEST_F(Rooms, ResumeTellsHowManyOfItsOwnMessagesTheRelayHolds) {
  struct Case {
    ConnectionId resuming;
    int own, others;
  };
  // Own and other counts differ in all rows but the first, so a relay that mixed up the two seats
  // would give a wrong number. In the last row the host resumes, is told "have 1" and gets four
  // replayed messages.
  const Case cases[] = {{2, 0, 0}, {2, 3, 1}, {1, 2, 0}, {1, 1, 4}};
  for (const Case& c : cases) {
    // A new relay for each row, because OpenRoom uses connections 1 and 2 again and the message
    // counts must start from 0.
    Relay fresh({}, CountingRandom{});
    relay = std::move(fresh);
    OpenRoom();
    // Connection 1 is the host and 2 the guest, as OpenRoom seats them; the token is chosen by the
    // same rule below.
    const ConnectionId other = c.resuming == 1 ? 2 : 1;
    for (int i = 0; i < c.own; ++i) relay.Receive(c.resuming, "send own " + std::to_string(i), T0);
    for (int i = 0; i < c.others; ++i) relay.Receive(other, "send theirs " + std::to_string(i), T0);
    relay.Disconnect(c.resuming, false, T0);
    Said(relay);
    const Seated& seat = c.resuming == 1 ? host : guest;
    relay.Connect(3, "10.0.0.3", T0 + 1s);
    relay.Receive(3, "resume 1 " + host.code + ' ' + seat.token + " 0", T0 + 1s);
    const auto said = Said(relay);
    // The indexing below needs three actions. They are the log line, the seat and, at index 2, the
    // count.
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[2], "3< have " + std::to_string(c.own)) << c.resuming << ' ' << c.own;
    std::vector<std::string> replayed;
    for (const std::string& line : said)
      if (line.starts_with("3< peer ")) replayed.push_back(line);
    // The resume asks from 0, so all that the other seat sent must come back, and none of the
    // resuming seat's own.
    EXPECT_EQ(replayed.size(), static_cast<std::size_t>(c.others));
  }
}

// Connection 2 is never reported as disconnected here: to the relay it still holds the seat when
// connection 3 comes with the same token. This is what happens when a player returns before its
// old connection is known to be dead.
TEST_F(Rooms, ResumeOverAStaleConnectionReplacesIt) {
  OpenRoom();
  relay.Connect(3, "10.0.0.2", T0);
  relay.Receive(3, "resume 1 " + host.code + ' ' + guest.token + " 0", T0);
  const auto said = Said(relay);
  EXPECT_EQ(said.front(), "2 hangup");
  EXPECT_EQ(said.back(), "1< present");
  // The seat now belongs to connection 3 alone, so the message goes there and nothing more is
  // addressed to 2.
  relay.Receive(1, "send x", T0);
  EXPECT_EQ(Said(relay), std::vector<std::string>{"3< peer 0 x"});
}

TEST_F(Rooms, AbsentPastTheGraceForfeits) {
  OpenRoom();
  relay.Disconnect(1, false, T0);
  Said(relay);
  // The deadline is what the network part can set its timer by. With a seat empty, it is the end
  // of that seat's grace, counted from the drop.
  EXPECT_EQ(relay.NextDeadline(), T0 + 60s);
  // The limit is met at 60 s exactly: one second earlier gives nothing, and no later tick is
  // needed.
  relay.Tick(T0 + 59s);
  EXPECT_EQ(Said(relay), std::vector<std::string>{});
  relay.Tick(T0 + 60s);
  EXPECT_EQ(Said(relay), (std::vector<std::string>{"2< forfeit 0",
                                                   "log room " + host.code + " forfeit seat 0",
                                                   "2 hangup",
                                                   "log room " + host.code + " closed (forfeit)"}));
  EXPECT_EQ(relay.Rooms(), 0u);
  // Nobody calls Disconnect for connection 2, yet the count is 0: a connection the relay hangs up
  // is off its books at once, without waiting for the network to report it.
  EXPECT_EQ(relay.Connections(), 0u);
  EXPECT_EQ(relay.NextDeadline(), std::nullopt);
}

TEST_F(Rooms, BothLeavingEndsTheRoomAtOnce) {
  OpenRoom();
  // Both leave on purpose, so there is no one to wait for. No Tick is called, and the room is gone
  // after the second leaving.
  relay.Disconnect(1, true, T0);
  relay.Disconnect(2, true, T0);
  const auto said = Said(relay);
  EXPECT_EQ(said.back(), "log room " + host.code + " closed (finished)");
  EXPECT_EQ(relay.Rooms(), 0u);
}

TEST_F(Rooms, BothDroppedEndsTheRoomAfterTheGrace) {
  OpenRoom();
  relay.Disconnect(1, false, T0);
  relay.Disconnect(2, false, T0 + 5s);
  Said(relay);
  // The host's grace is over, while the guest's, begun 5 s later, is not. The room still ends now,
  // and since both seats are empty it is logged as "gone", with no forfeit for either.
  relay.Tick(T0 + 60s);
  EXPECT_EQ(Said(relay), std::vector<std::string>{"log room " + host.code + " closed (gone)"});
}

TEST_F(Rooms, IdleAndOldRoomsExpire) {
  OpenRoom();
  // This message restarts the idle time at 9 min. At 18 min the room has been quiet for 9, at 19
  // for 10, and there it ends, although both players are still connected.
  relay.Receive(1, "send a", T0 + 9min);
  Said(relay);
  relay.Tick(T0 + 18min);
  EXPECT_EQ(Said(relay), std::vector<std::string>{});
  relay.Tick(T0 + 19min);
  EXPECT_EQ(Said(relay),
            (std::vector<std::string>{"1< error expired", "1 hangup", "2< error expired",
                                      "2 hangup", "log room " + host.code + " closed (idle)"}));
  // The hangups above freed connections 1 and 2, so the same relay can open a second room with
  // them, back at T0.
  OpenRoom(T0);
  // A message every 5 min, the last at 1 h 55 min, keeps the room from going idle. At 2 h it has
  // been quiet for just 5 min, so it is its age that ends it.
  for (auto t = 5min; t < 2h; t += 5min) relay.Receive(1, "send a", T0 + t);
  Said(relay);
  relay.Tick(T0 + 2h);
  EXPECT_EQ(Said(relay).back(), "log room " + host.code + " closed (life)");
}

TEST_F(Rooms, AConnectionMustTakeASeatInTime) {
  // A connection that has not hosted, joined or resumed has a deadline of its own, 10 s after it
  // came.
  relay.Connect(1, "10.0.0.1", T0);
  EXPECT_EQ(relay.NextDeadline(), T0 + 10s);
  relay.Tick(T0 + 10s);
  EXPECT_EQ(Said(relay), (std::vector<std::string>{"1< error expired", "1 hangup"}));
  EXPECT_EQ(relay.Connections(), 0u);
}

// Each refusal: what the connection sends, and what it is told before its
// hangup.
TEST_F(Rooms, RefusalsEndTheConnection) {
  OpenRoom();
  struct Case {
    std::string sent;
    std::string told;
  };
  // Form is checked apart from meaning: a code of five characters is a bad message, while a
  // well-formed one with no room is unknown. A wrong token gets the same "bad-message" as a
  // malformed line, and so does a resume asking from message 1 when the host has sent none.
  const Case cases[] = {
      {"hello", "bad-message"},
      {"send x", "bad-message"},  // in no room
      {"host 2", "version"},
      {"join 1 22222", "bad-message"},
      {"join 2 " + host.code, "version"},
      {"join 1 " + host.code, "room-full"},
      {"join 1 ZZZZZZ", "unknown-code"},
      {"resume 1 " + host.code + " 0123456789abcdef0123456789abcdef 0", "bad-message"},
      {"resume 1 " + host.code + ' ' + guest.token + " 1", "bad-message"},  // nothing sent yet
      {std::string(match::MaxEnvelopeBytes + 1, 'x'), "too-big"},
  };
  // Ids from 10 keep clear of the seated connections 1 and 2. The address changes with the id, so
  // the wrong codes in the table do not add up to a bar on one address.
  ConnectionId id = 10;
  for (const Case& c : cases) {
    relay.Connect(id, "10.0.0." + std::to_string(id), T0);
    relay.Receive(id, c.sent, T0);
    // Exactly two actions: a connection without a seat leaves no trace in the log and tells the
    // players nothing.
    EXPECT_EQ(Said(relay), (std::vector<std::string>{std::to_string(id) + "< error " + c.told,
                                                     std::to_string(id) + " hangup"}))
        << c.sent.substr(0, 40);
    ++id;
  }
  // A seated connection that breaks a rule leaves its seat absent.
  relay.Receive(2, "host 1", T0);
  EXPECT_EQ(Said(relay), (std::vector<std::string>{"2< error bad-message", "2 hangup",
                                                   "log room " + host.code + " left seat 1",
                                                   "1< absent"}));
}

class Limited : public Rooms {
 protected:
  // Limits small enough to reach in a few calls. They hold together for all Limited tests, so a
  // test of one must stay within the others; the transcript of 10, for example, bounds what the
  // rate test may send.
  static Limits Small() {
    Limits limits;
    limits.rate = 2;
    limits.burst = 3;
    limits.max_per_address = 2;
    limits.max_connections = 5;
    limits.max_attempts = 3;
    limits.attempt_window = 30s;
    limits.max_transcript = 10;
    return limits;
  }
  Limited() : Rooms(Small()) {}
};

// "host" leaves 2 of the burst of 3; by T0 + 1s the refill has it back at 3, the most it holds.
// Messages a, b and c empty it, the next second gives 2 for d and e, and f finds nothing.
TEST_F(Limited, MessagesBeyondTheRateAreTooFast) {
  OpenRoom();
  relay.Receive(1, "send a", T0 + 1s);
  relay.Receive(1, "send b", T0 + 1s);
  relay.Receive(1, "send c", T0 + 1s);  // the burst of three, one taken by "host"
  relay.Receive(1, "send d", T0 + 2s);  // two more a second
  relay.Receive(1, "send e", T0 + 2s);
  Said(relay);
  relay.Receive(1, "send f", T0 + 2s);
  EXPECT_EQ(Said(relay).front(), "1< error too-fast");
}

TEST_F(Limited, ConnectionsFromOneAddressAndInAll) {
  relay.Connect(1, "10.0.0.1", T0);
  relay.Connect(2, "10.0.0.1", T0);
  relay.Connect(3, "10.0.0.1", T0);
  EXPECT_EQ(Said(relay), (std::vector<std::string>{"3< error full", "3 hangup"}));
  // One place is freed, so 4 gets in: the refused connection 3 took no place. With 5, 6 and 7 the
  // relay holds 1, 4, 5, 6 and 7, its five, and 8 is refused although its address is new.
  relay.Disconnect(2, false, T0);
  relay.Connect(4, "10.0.0.1", T0);
  for (ConnectionId id = 5; id <= 7; ++id) relay.Connect(id, "10.0.1." + std::to_string(id), T0);
  EXPECT_EQ(Said(relay), std::vector<std::string>{});
  relay.Connect(8, "10.0.2.8", T0);
  EXPECT_EQ(Said(relay), (std::vector<std::string>{"8< error full", "8 hangup"}));
}

TEST_F(Limited, GuessingCodesIsBarredForTheWindow) {
  OpenRoom();
  ConnectionId id = 10;
  // Each attempt is a new connection from the same address, as a refused one is hung up. It
  // returns the reply without its "ID< " prefix, or the whole line if the first action is
  // something else.
  const auto attempt = [&](const std::string& code, Time now) {
    relay.Connect(id, "10.9.9.9", now);
    relay.Receive(id, "join 1 " + code, now);
    const std::string prefix = std::to_string(id++) + "< ";
    const auto said = Said(relay);
    return said.front().starts_with(prefix) ? said.front().substr(prefix.size()) : said.front();
  };
  EXPECT_EQ(attempt("ZZZZZZ", T0), "error unknown-code");
  EXPECT_EQ(attempt("ZZZZZY", T0), "error unknown-code");
  // A code that exists but whose room is full also counts, making this the third attempt of three.
  EXPECT_EQ(attempt(host.code, T0), "error room-full");
  // Even the right code, now: the address has used its attempts.
  EXPECT_EQ(attempt(host.code, T0 + 29s), "error attempts");
  // The window runs from the first miss at T0, so at 30 s it is over and the address is heard
  // again.
  EXPECT_EQ(attempt("ZZZZZZ", T0 + 30s), "error unknown-code");
}

TEST_F(Limited, AFullTranscriptEndsTheRoom) {
  OpenRoom();
  // What counts is the text after "send ", from both seats together: 5 + 4 = 9 fits within 10, and
  // the two characters more would make 11. The reason told is "expired", while the log names the
  // transcript.
  relay.Receive(1, "send 12345", T0);
  relay.Receive(2, "send 1234", T0);
  Said(relay);
  relay.Receive(2, "send 12", T0 + 1s);
  EXPECT_EQ(Said(relay),
            (std::vector<std::string>{"1< error expired", "1 hangup", "2< error expired",
                                      "2 hangup", "log room " + host.code + " closed (full transcript)"}));
}

TEST(RelayParts, TokenBucketRefillsAtItsRateUpToItsBurst) {
  // Four a second, at most two held: one token every 250 ms. At 200 ms there is 0.8 of one, and
  // the refused Take must not lose it, or the Take at 250 ms would fail. After 10 s there are
  // still just two.
  TokenBucket bucket(4, 2, T0);
  EXPECT_TRUE(bucket.Take(T0));
  EXPECT_TRUE(bucket.Take(T0));
  EXPECT_FALSE(bucket.Take(T0));
  EXPECT_FALSE(bucket.Take(T0 + 200ms));
  EXPECT_TRUE(bucket.Take(T0 + 250ms));
  EXPECT_TRUE(bucket.Take(T0 + 10s));
  EXPECT_TRUE(bucket.Take(T0 + 10s));
  EXPECT_FALSE(bucket.Take(T0 + 10s));
}

TEST(RelayParts, AttemptsCountPerAddressAndWindow) {
  AttemptLog log(2, 10s);
  log.Failed("a", T0);
  EXPECT_FALSE(log.Barred("a", T0));
  // Two failures bar the address, and the second does not lengthen the window: at T0 + 10s it is
  // free again, one second after its last failure.
  log.Failed("a", T0 + 9s);
  EXPECT_TRUE(log.Barred("a", T0 + 9s));
  EXPECT_FALSE(log.Barred("b", T0 + 9s));
  EXPECT_FALSE(log.Barred("a", T0 + 10s));
  // The windows over are swept as addresses pile up.
  for (int i = 0; i < 1000; ++i) log.Failed(std::to_string(i), T0 + 20s + std::chrono::seconds(i));
  EXPECT_LT(log.Addresses(), 200u);
}

TEST(RelayParts, CodesTakeFairBytesOnly) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> code;
  };
  // A byte picks one of 31 characters by its remainder: 30, 61 and 247 all give Z, and 31 gives 2
  // as 0 does. Since 8 × 31 = 248, bytes from 248 up are skipped, or the first eight characters
  // would come more often. With fewer than six usable bytes there is no code.
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5}, "234567"},
      {{30, 61, 247, 248, 255, 31, 0, 1}, "ZZZ223"},
      {{0, 1, 2, 3, 248}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto code = CodeFromBytes(c.bytes);
    ASSERT_EQ(code.has_value(), c.code.has_value());
    if (code) {
      EXPECT_EQ(match::Text(*code), *c.code);
    }
  }
}

TEST(RelayParts, CommandLine) {
  struct Case {
    std::vector<std::string_view> args;
    CommandAction action;
    std::string message_part;
  };
  // An IPv6 address needs its brackets, as the port could not be told apart otherwise. An option
  // with no value and one with an empty value are refused with different messages.
  const Case cases[] = {
      {{}, CommandAction::Serve, ""},
      {{"--help"}, CommandAction::Help, "--max-frame BYTES"},
      {{"--version"}, CommandAction::Version, "torvenhald-server "},
      {{"--listen", "0.0.0.0:0"}, CommandAction::Serve, ""},
      {{"--listen=[::1]:9"}, CommandAction::Serve, ""},
      {{"--listen", "::1:9"}, CommandAction::Refuse, "--listen does not take '::1:9'"},
      {{"--listen", "a:65536"}, CommandAction::Refuse, "--listen"},
      {{"--grace"}, CommandAction::Refuse, "--grace takes a value"},
      {{"--grace", "0"}, CommandAction::Refuse, "--grace does not take '0'"},
      {{"--grace", "-1"}, CommandAction::Refuse, "--grace"},
      {{"--max-frame", "1e3"}, CommandAction::Refuse, "--max-frame"},
      {{"--rate", "nan"}, CommandAction::Refuse, "--rate"},
      {{"--frobnicate"}, CommandAction::Refuse, "unknown argument '--frobnicate'"},
      {{"--grace=0.25", "--max-per-address", "3"}, CommandAction::Serve, ""},
      {{"--tls-cert", "c.pem", "--tls-key=k.pem"}, CommandAction::Serve, ""},
      {{"--tls-cert", "c.pem"}, CommandAction::Refuse, "--tls-cert and --tls-key go together"},
      {{"--tls-key", "k.pem"}, CommandAction::Refuse, "--tls-cert and --tls-key go together"},
      {{"--tls-cert=", "--tls-key", "k.pem"}, CommandAction::Refuse, "--tls-cert does not take ''"},
      {{"--max-handshakes", "0"}, CommandAction::Refuse, "--max-handshakes does not take '0'"},
      {{"--handshake-time", "never"}, CommandAction::Refuse, "--handshake-time"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << line.message;
    // An empty message_part is found in any message, so for those rows only the action is tested.
    EXPECT_NE(line.message.find(c.message_part), std::string::npos) << line.message;
  }
  // Both spellings, "--name value" and "--name=value", are mixed here. Times are given in seconds
  // and may be fractions: 0.25 becomes 250 ms.
  const std::vector<std::string_view> args{"--listen", "[::1]:0", "--grace=0.25",
                                           "--max-attempts", "7", "--tls-cert",
                                           "a b/cert.pem", "--tls-key", "key.pem",
                                           "--max-handshakes=3", "--handshake-time", "0.5"};
  const CommandLine line = ParseCommandLine(args);
  EXPECT_EQ(line.options.tls_cert, "a b/cert.pem");
  EXPECT_EQ(line.options.tls_key, "key.pem");
  EXPECT_EQ(line.options.limits.max_handshakes, 3u);
  EXPECT_EQ(line.options.limits.handshake_time, 500ms);
  EXPECT_EQ(line.options.address, "::1");
  EXPECT_EQ(line.options.port, 0);
  EXPECT_EQ(line.options.limits.grace, 250ms);
  EXPECT_EQ(line.options.limits.max_attempts, 7u);
}

// Each option that --help lists is one the command line takes, and a value
// given to it changes what the relay is started with.
TEST(RelayParts, CommandLineTakesEveryOptionItsHelpLists) {
  const std::vector<std::string_view> help{"--help"};
  std::istringstream lines(ParseCommandLine(help).message);
  int taken = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  --")) continue;
    // Takes the name from after the two spaces of indent up to the next space: in "  --grace
    // SECONDS" that space is at 9, so 9 - 2 = 7 characters, "--grace".
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name == "--help" || name == "--version") continue;
    // The value "2" must differ from the default of each option it is given to, or the check below
    // says the option changes nothing. The views point into `name`, which lives as long as this
    // pass of the loop.
    std::vector<std::string_view> args{name, name == "--listen" ? "127.0.0.2:1" : "2"};
    // The two files come together: each given with the other, which the
    // options it is held against have too.
    ServerOptions unchanged;
    if (name == "--tls-cert") {
      args.insert(args.end(), {"--tls-key", "key.pem"});
      unchanged.tls_key = "key.pem";
    }
    if (name == "--tls-key") {
      args.insert(args.end(), {"--tls-cert", "cert.pem"});
      unchanged.tls_cert = "cert.pem";
    }
    const CommandLine given = ParseCommandLine(args);
    EXPECT_EQ(given.action, CommandAction::Serve) << name << ": " << given.message;
    EXPECT_FALSE(given.options.address == unchanged.address && given.options.port == unchanged.port &&
                 given.options.tls_cert == unchanged.tls_cert &&
                 given.options.tls_key == unchanged.tls_key &&
                 given.options.limits == unchanged.limits)
        << name << " changes nothing";
    ++taken;
  }
  // Without the count the test would also pass if no line of the help matched. Adding an option to
  // the help means raising it.
  EXPECT_EQ(taken, 17);
}

}  // namespace
