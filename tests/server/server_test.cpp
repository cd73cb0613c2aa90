// torvenhald-server itself, on a free loopback port: rooms, forwarding,
// return, forfeit, every limit refused with its error, bytes of any kind,
// its end on SIGTERM, and all of it over TLS with a certificate of the
// test's own.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <boost/asio/write.hpp>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "certificate.h"
#include "relay_client.h"
#include "server_process.h"

namespace {

using namespace std::chrono_literals;

// "room CODE SEAT TOKEN" in words.
struct Seat {
  // The seat stays text, "0" for the host and "1" for the guest, and is compared as such.
  std::string code, seat, token;
};
Seat ReadSeat(RelayClient& client) {
  const std::string said = client.Read();
  // The length is fixed: 5 for "room ", 6 for the code, 3 for the seat digit between its spaces
  // and 32 for the token. So the code starts at 5, the seat at 12 and the token at 14. An error or
  // "#timeout" from Read fails here and is shown.
  if (!said.starts_with("room ") || said.size() != 5 + 6 + 3 + 32) {
    ADD_FAILURE() << "not a seat: " << said;
    return {};
  }
  return {said.substr(5, 6), said.substr(12, 1), said.substr(14)};
}

// A room with both players in it and their presence told; over wss when
// `trusted` names the relay's certificate.
struct Room {
  explicit Room(std::uint16_t port, const std::optional<std::string>& trusted = std::nullopt)
      : host(port, "127.0.0.1", trusted), guest(port, "127.0.0.1", trusted) {
    // EXPECT and not ASSERT, because ASSERT returns from the function it is in and cannot be used
    // in a constructor. A failed Room therefore still exists, and the test goes on with it.
    EXPECT_TRUE(host.Open()) << host.Failure();
    EXPECT_TRUE(guest.Open()) << guest.Failure();
    EXPECT_TRUE(host.Send("host 1"));
    host_seat = ReadSeat(host);
    EXPECT_TRUE(guest.Send("join 1 " + host_seat.code));
    guest_seat = ReadSeat(guest);
    // Both "present" lines are read here, so the next Read on either side gives the first thing
    // that happens after the room is set up.
    EXPECT_EQ(guest.Read(), "present");
    EXPECT_EQ(host.Read(), "present");
  }
  RelayClient host, guest;
  Seat host_seat, guest_seat;
};

// Both ways through the room, with these numbers.
void ExpectForwarded(Room& room, int seq) {
  // One `seq` serves both directions, so both players must have sent the same number of messages
  // before. The first call in a room takes 0, the next 1.
  EXPECT_TRUE(room.host.Send("send shot 1 2"));
  EXPECT_EQ(room.guest.Read(), "peer " + std::to_string(seq) + " shot 1 2");
  EXPECT_TRUE(room.guest.Send("send answer 1 2"));
  EXPECT_EQ(room.host.Read(), "peer " + std::to_string(seq) + " answer 1 2");
}

TEST(Server, CommandLine) {
  const Finished help = RunServerToEnd({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: torvenhald-server")) << help.out;
  EXPECT_NE(help.out.find("--max-attempts N"), std::string::npos);
  const Finished version = RunServerToEnd({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("torvenhald-server ")) << version.out;
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  // "localhost:1" has the form of an address and port, but the address must be a numeric one; the
  // message therefore speaks of the address and not of the whole value.
  const Case refused[] = {
      {{"--frobnicate"}, "'--frobnicate'"},
      {{"--grace", "soon"}, "--grace does not take 'soon'"},
      {{"--listen", "localhost:1"}, "--listen does not take the address 'localhost'"},
  };
  for (const Case& c : refused) {
    const Finished run = RunServerToEnd(c.args);
    // A refused command line exits with 2 and leaves standard output empty, with the reason on
    // standard error.
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

TEST(Server, HostJoinAndForwardBothWays) {
  ServerProcess server({});
  RelayClient host(server.Port());
  ASSERT_TRUE(host.Open());
  ASSERT_TRUE(host.Send("host 1"));
  const Seat seat = ReadSeat(host);
  EXPECT_EQ(seat.seat, "0");
  // Sent before the guest comes: kept for it.
  ASSERT_TRUE(host.Send("send hello 1 secret-payload"));
  RelayClient guest(server.Port());
  ASSERT_TRUE(guest.Send("join 1 " + seat.code));
  const Seat other = ReadSeat(guest);
  EXPECT_EQ(other.code, seat.code);
  EXPECT_EQ(other.seat, "1");
  EXPECT_EQ(guest.Read(), "peer 0 hello 1 secret-payload");
  EXPECT_EQ(guest.Read(), "present");
  EXPECT_EQ(host.Read(), "present");
  ASSERT_TRUE(guest.Send("send hello 1 other"));
  EXPECT_EQ(host.Read(), "peer 0 hello 1 other");
  ASSERT_TRUE(host.Send("send shot 1 2"));
  EXPECT_EQ(guest.Read(), "peer 1 shot 1 2");
  // Waiting for this line comes first, since the log is gathered by another thread. The check
  // after it then looks at a log that covers the join: it holds the room's code but not what the
  // players sent.
  EXPECT_TRUE(server.WaitLog("room " + seat.code + " joined seat 1")) << server.Log();
  EXPECT_EQ(server.Log().find("secret-payload"), std::string::npos);
}

TEST(Server, ADroppedPlayerResumesFromItsNextMessage) {
  ServerProcess server({});
  Room room(server.Port());
  ExpectForwarded(room, 0);
  // ExpectForwarded used number 0 both ways, so these are the host's 1 and 2.
  ASSERT_TRUE(room.host.Send("send b"));
  ASSERT_TRUE(room.host.Send("send c"));
  // Read, so kept by the relay, but lost with the connection as far as the
  // player knows.
  EXPECT_EQ(room.guest.Read(), "peer 1 b");
  EXPECT_EQ(room.guest.Read(), "peer 2 c");
  room.guest.Drop();
  EXPECT_EQ(room.host.Read(), "absent");
  RelayClient back(server.Port());
  // Asking from 1 brings b and c a second time, although the first connection had read them: it is
  // the player's number that decides and not what the relay has already delivered.
  ASSERT_TRUE(back.Send("resume 1 " + room.host_seat.code + ' ' + room.guest_seat.token + " 1"));
  const Seat seat = ReadSeat(back);
  EXPECT_EQ(seat.seat, "1");
  EXPECT_EQ(seat.token, room.guest_seat.token);
  // The guest's one message so far is the answer from ExpectForwarded. Its next, d, is therefore
  // number 1.
  EXPECT_EQ(back.Read(), "have 1");
  EXPECT_EQ(back.Read(), "peer 1 b");
  EXPECT_EQ(back.Read(), "peer 2 c");
  EXPECT_EQ(back.Read(), "present");
  EXPECT_EQ(room.host.Read(), "present");
  ASSERT_TRUE(back.Send("send d"));
  EXPECT_EQ(room.host.Read(), "peer 1 d");
  EXPECT_TRUE(server.WaitLog("room " + seat.code + " back seat 1")) << server.Log();
}

TEST(Server, AnAbsentPlayerForfeitsAfterTheGrace) {
  // A grace of 0.3 s keeps the wait short. The host hears "absent" at the drop and "forfeit 1",
  // naming the absent seat, when the time is over.
  ServerProcess server({"--grace", "0.3"});
  Room room(server.Port());
  room.guest.Drop();
  EXPECT_EQ(room.host.Read(), "absent");
  EXPECT_EQ(room.host.Read(), "forfeit 1");
  EXPECT_TRUE(room.host.Closed());
  EXPECT_TRUE(server.WaitLog("room " + room.host_seat.code + " forfeit seat 1")) << server.Log();
  EXPECT_TRUE(server.WaitLog("room " + room.host_seat.code + " closed (forfeit)")) << server.Log();
}

TEST(Server, EachLimitIsRefusedWithItsError) {
  ServerProcess server({"--rate", "5", "--burst", "5", "--max-per-address", "3",
                        "--max-attempts", "2"});
  Room room(server.Port());
  struct Case {
    std::string name;
    std::vector<std::string> sent;
    std::string told;
  };
  const Case cases[] = {
      {"a frame over --max-frame", {std::string(20000, 'x')}, "error too-big"},
      {"an envelope over its longest", {"send " + std::string(9000, 'x')}, "error too-big"},
      {"a flood", {"host 1", "send a", "send b", "send c", "send d", "send e", "send f"},
       "error too-fast"},
      {"not an envelope", {"hello there"}, "error bad-message"},
  };
  for (const Case& c : cases) {
    RelayClient client(server.Port(), "127.0.0.4");
    ASSERT_TRUE(client.Open()) << c.name;
    // The result is ignored on purpose: the relay may close in the middle of a flood, and the
    // later sends then fail. What is tested is the error that can be read afterwards.
    for (const std::string& text : c.sent) client.Send(text);
    std::string said;
    // The flood begins by hosting a room, so its seat comes before the error. Seven messages
    // against a burst of 5 leave some margin for what is refilled, one every 200 ms, while they
    // are sent.
    while ((said = client.Read()).starts_with("room ")) {
    }
    EXPECT_EQ(said, c.told) << c.name;
    EXPECT_TRUE(client.Closed()) << c.name;
  }
  // Connections from one address: the fourth is refused.
  std::vector<std::unique_ptr<RelayClient>> held;
  // The clients are kept so that their connections stay open and count. They are held by pointer
  // because a RelayClient, with its io_context, can be neither copied nor moved.
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RelayClient>(server.Port(), "127.0.0.2"));
  RelayClient fourth(server.Port(), "127.0.0.2");
  EXPECT_EQ(fourth.Read(), "error full");
  EXPECT_TRUE(fourth.Closed());
  // Guessing codes: two misses, then even the right code is refused.
  for (const std::string& code : {std::string("ZZZZZZ"), std::string("ZZZZZY"), room.host_seat.code}) {
    RelayClient guesser(server.Port(), "127.0.0.3");
    ASSERT_TRUE(guesser.Send("join 1 " + code));
    EXPECT_EQ(guesser.Read(), code == room.host_seat.code ? "error attempts" : "error unknown-code");
    EXPECT_TRUE(guesser.Closed());
  }
  // The room made at the start has carried no message yet, hence 0, and none of the refusals has
  // touched it.
  ExpectForwarded(room, 0);
}

// Raw bytes on a TCP connection of the test's own.
void SendRaw(boost::asio::ip::tcp::socket& socket, const std::string& bytes) {
  // The relay may close while the bytes are still being written, so a failed write is no failure
  // of the test.
  boost::system::error_code ignored;
  boost::asio::write(socket, boost::asio::buffer(bytes), ignored);
}

TEST(Server, AnyBytesLeaveItUpAndOtherRoomsPlaying) {
  ServerProcess server({"--seat-time", "2"});
  Room room(server.Port());
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(34);
  std::string noise(65536, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // Not WebSocket at all.
  const std::string not_websocket[] = {noise, "GET / HTTP/1.1\r\nHost: x\r\n\r\n",
                                       "GET / HTTP/1.1\r\n" + std::string(20000, 'a') + "\r\n\r\n"};
  for (const std::string& bytes : not_websocket) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), server.Port()});
    SendRaw(socket, bytes);
    char buffer[256];
    // Reads past whatever the relay answers until the connection ends, by a close or a reset.
    boost::system::error_code end;
    while (!end) socket.read_some(boost::asio::buffer(buffer), end);
  }
  // Bad frames after a good opening handshake: unmasked, a reserved opcode,
  // reserved bits, a length of 2^63, text that is not UTF-8, a close frame
  // cut short, and the noise.
  const std::string bad_frames[] = {
      std::string("\x81\x02hi", 4),
      std::string("\x83\x80\x01\x02\x03\x04", 6),
      std::string("\xf1\x80\x01\x02\x03\x04", 6),
      std::string("\x81\xff\x80\x00\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04", 14),
      std::string("\x81\x82\x00\x00\x00\x00\xc3\x28", 8),
      std::string("\x88\x81\x00\x00\x00\x00\x03", 7),
      noise,
  };
  // The frames are built with explicit lengths because they hold zero bytes, at which a plain C
  // string would end.
  for (const std::string& bytes : bad_frames) {
    RelayClient client(server.Port());
    // The opening handshake has to succeed first, or the bytes would be judged as a bad HTTP
    // request and not as frames.
    ASSERT_TRUE(client.Open()) << server.Log();
    SendRaw(client.Socket(), bytes);
    EXPECT_TRUE(client.Closed());
  }
  // A connection that opens and says nothing is let go.
  RelayClient silent(server.Port());
  EXPECT_EQ(silent.Read(), "error expired");
  EXPECT_TRUE(server.Running());
  // The room from the start still begins at 0, as nothing was sent in it meanwhile. The new room
  // after it shows that the relay also takes newcomers.
  ExpectForwarded(room, 0);
  Room another(server.Port());
  ExpectForwarded(another, 0);
}

TEST(Server, SigtermClosesEveryConnectionAndExitsZero) {
  ServerProcess server({});
  Room room(server.Port());
  // A third connection without a seat: the shutdown must close it as well as those in a room.
  RelayClient waiting(server.Port());
  ASSERT_TRUE(waiting.Open());
  const int status = server.Terminate();
  // This fails for an end by a signal, and also for the -1 that Terminate gives when the time runs
  // out.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The clients read after the process has gone: what it sent before its end still waits in their
  // sockets.
  EXPECT_TRUE(room.host.Closed());
  EXPECT_TRUE(room.guest.Closed());
  EXPECT_TRUE(waiting.Closed());
  EXPECT_TRUE(server.WaitLog("room " + room.host_seat.code + " closed (shutdown)")) << server.Log();
}

// The options that make the relay speak TLS with the certificate.
std::vector<std::string> TlsArgs(const Certificate& certificate,
                                 std::vector<std::string> more = {}) {
  // The certificate's options go behind the test's own. The files belong to the Certificate, which
  // must outlive the server's start.
  more.insert(more.end(), {"--tls-cert", certificate.Cert(), "--tls-key", certificate.Key()});
  return more;
}

// A TCP connection of the test's own that says nothing.
struct Silent {
  explicit Silent(std::uint16_t port, const std::string& source) : socket(io) {
    socket.open(boost::asio::ip::tcp::v4());
    // Port 0 lets the system choose one; the bind is there for the address, by which the relay
    // counts connections.
    socket.bind({boost::asio::ip::make_address(source), 0});
    // Just the TCP connection is made. Against a relay with TLS this leaves a handshake that the
    // client never begins.
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  }
  // Whether the relay closes it within the time, whatever it sent first.
  bool Ended(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{socket.native_handle(), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      // Bytes received are thrown away and the wait goes on with the time left. Zero is an orderly
      // close and a negative result an error such as a reset; both count as ended.
      if (recv(socket.native_handle(), buffer, sizeof buffer, 0) <= 0) return true;
    }
  }
  // Declared before the socket, since members are built in this order and the socket needs the
  // io_context; it is also destroyed after it.
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket;
};

TEST(Tls, HostJoinForwardAndResumeOverWss) {
  const Certificate certificate;
  ServerProcess server(TlsArgs(certificate));
  Room room(server.Port(), certificate.Cert());
  ExpectForwarded(room, 0);
  room.guest.Drop();
  EXPECT_EQ(room.host.Read(), "absent");
  RelayClient back(server.Port(), "127.0.0.1", certificate.Cert());
  ASSERT_TRUE(back.Open()) << back.Failure();
  // Asking from 0 brings back the host's shot, already read once. The guest's own answer is the
  // one message in "have 1", so its next is number 1.
  ASSERT_TRUE(back.Send("resume 1 " + room.host_seat.code + ' ' + room.guest_seat.token + " 0"));
  EXPECT_EQ(ReadSeat(back).seat, "1");
  EXPECT_EQ(back.Read(), "have 1");
  EXPECT_EQ(back.Read(), "peer 0 shot 1 2");
  EXPECT_EQ(back.Read(), "present");
  EXPECT_EQ(room.host.Read(), "present");
  ASSERT_TRUE(back.Send("send answer 1 3"));
  EXPECT_EQ(room.host.Read(), "peer 1 answer 1 3");
  const int status = server.Terminate();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(room.host.Closed());
  EXPECT_TRUE(back.Closed());
}

TEST(Tls, AClientOfTheOtherKindFailsAndTheRelayPlaysOn) {
  // Two certificates unrelated to each other: the relay shows the first, and a client that trusts
  // just the second must turn it down.
  const Certificate certificate, stranger;
  ServerProcess tls(TlsArgs(certificate));
  RelayClient plain(tls.Port());
  EXPECT_FALSE(plain.Open());
  // The TCP connection succeeds, so a plain client gets as far as its WebSocket handshake. In the
  // two cases below it is the TLS step that fails; the prefix of Failure tells them apart.
  EXPECT_TRUE(plain.Failure().starts_with("websocket: ")) << plain.Failure();
  // A certificate the client does not trust: it is the client that refuses.
  RelayClient fooled(tls.Port(), "127.0.0.1", stranger.Cert());
  EXPECT_FALSE(fooled.Open());
  EXPECT_TRUE(fooled.Failure().starts_with("tls: ")) << fooled.Failure();
  // Plain HTTP on the TLS port, sent by hand. The relay may answer before it closes, which Ended
  // allows for.
  Silent http(tls.Port(), "127.0.0.1");
  boost::asio::write(http.socket, boost::asio::buffer(std::string("GET / HTTP/1.1\r\n\r\n")));
  EXPECT_TRUE(http.Ended(10s));
  EXPECT_TRUE(tls.Running());
  Room room(tls.Port(), certificate.Cert());
  ExpectForwarded(room, 0);

  // The other way round: a wss client at a relay without TLS, which must also go on playing
  // afterwards.
  ServerProcess bare({});
  RelayClient secure(bare.Port(), "127.0.0.1", certificate.Cert());
  EXPECT_FALSE(secure.Open());
  EXPECT_TRUE(secure.Failure().starts_with("tls: ")) << secure.Failure();
  Room plain_room(bare.Port());
  ExpectForwarded(plain_room, 0);
}

TEST(Tls, FilesThatAreWrongStopItAtItsStart) {
  const Certificate one, other;
  const std::string missing = one.Cert() + ".missing";
  struct Case {
    std::vector<std::string> args;
    std::string told;
  };
  // The pairs cover a key of another certificate, a missing file in either place, and files that
  // can be read but hold the wrong thing. For the last, the text is tested up to the colon, and
  // what follows is left open.
  const Case cases[] = {
      {{"--tls-cert", one.Cert(), "--tls-key", other.Key()},
       "the TLS key " + other.Key() + " does not match the certificate " + one.Cert()},
      {{"--tls-cert", missing, "--tls-key", one.Key()},
       "cannot read the TLS certificate " + missing + ": No such file or directory"},
      {{"--tls-cert", one.Cert(), "--tls-key", missing},
       "cannot read the TLS key " + missing + ": No such file or directory"},
      {{"--tls-cert", one.Key(), "--tls-key", one.Key()},
       "cannot read the TLS certificate " + one.Key() + ": "},
      {{"--tls-cert", one.Cert(), "--tls-key", one.Cert()},
       "cannot read the TLS key " + one.Cert() + ": "},
      {{"--tls-cert", one.Cert()}, "--tls-cert and --tls-key go together"},
      {{"--tls-key", one.Key()}, "--tls-cert and --tls-key go together"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--listen", "127.0.0.1:0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished run = RunServerToEnd(args);
    EXPECT_EQ(run.status, 2) << c.told;
    EXPECT_EQ(run.out, "") << c.told;
    EXPECT_TRUE(run.err.starts_with("torvenhald-server: " + c.told)) << run.err;
    // Exactly one newline: the reason is a single line, with nothing printed after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST(Tls, ASlowHandshakeHoldsNothing) {
  const Certificate certificate;
  ServerProcess server(TlsArgs(certificate, {"--handshake-time", "0.5"}));
  // Connected before the room is made, so the whole first exchange runs while this handshake may
  // still be pending.
  Silent slow(server.Port(), "127.0.0.5");
  Room room(server.Port(), certificate.Cert());
  ExpectForwarded(room, 0);
  // Let go after the handshake time, well before the 10 s it takes unless
  // told.
  EXPECT_TRUE(slow.Ended(5s));
  // The same room as above, hence 1: cutting off the slow connection has not disturbed it.
  ExpectForwarded(room, 1);
}

TEST(Tls, HandshakesCountInTheLimitsAndAreBounded) {
  const Certificate certificate;
  // With 30 s for a handshake, no close seen within the 5 s waited below can come from that timer;
  // it has to come from one of the two bounds.
  ServerProcess server(TlsArgs(certificate, {"--max-per-address", "2", "--max-handshakes", "3",
                                             "--handshake-time", "30"}));
  std::vector<std::unique_ptr<Silent>> slow;
  for (int i = 0; i < 2; ++i) slow.push_back(std::make_unique<Silent>(server.Port(), "127.0.0.5"));
  // The address's two connections are in their handshakes: a third is told
  // it is one too many.
  RelayClient third(server.Port(), "127.0.0.5", certificate.Cert());
  // Two handshakes are pending, so this one is the third of three and may finish. The refusal by
  // address can then be read as a message over the WebSocket.
  ASSERT_TRUE(third.Open()) << third.Failure();
  EXPECT_EQ(third.Read(), "error full");
  EXPECT_TRUE(third.Closed());
  // A third handshake from elsewhere fills the bound: the next is closed at
  // once, long before the handshake time.
  slow.push_back(std::make_unique<Silent>(server.Port(), "127.0.0.6"));
  Silent over(server.Port(), "127.0.0.7");
  EXPECT_TRUE(over.Ended(5s));
  // Their handshakes given up, the bound and the address take others again.
  slow.clear();
  // The relay learns of the closed sockets in its own time, and the first tries may still be
  // refused. They are repeated for up to 10 s.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::unique_ptr<RelayClient> host;
  while (std::chrono::steady_clock::now() < deadline) {
    host = std::make_unique<RelayClient>(server.Port(), "127.0.0.5", certificate.Cert());
    if (host->Open() && host->Send("host 1") && host->Read().starts_with("room ")) break;
    // Drops the failed try so that it does not hold one of the address's two places. It also
    // leaves `host` empty if no try succeeds, which is what the check after the loop looks at.
    host.reset();
  }
  EXPECT_TRUE(host) << server.Log();
  EXPECT_TRUE(server.Running());
}

// Each refusal arrives as its `error REASON` before the close, over ws and
// over wss alike.
class Refusals : public testing::TestWithParam<bool> {
 protected:
  std::vector<std::string> Args(std::vector<std::string> args) const {
    return GetParam() ? TlsArgs(certificate_, std::move(args)) : args;
  }
  std::optional<std::string> Trusted() const {
    // For ws there is no certificate to trust, and the empty optional makes RelayClient use a
    // plain connection.
    return GetParam() ? std::optional(certificate_.Cert()) : std::nullopt;
  }
  // A new connection from the address sends each text and is told `error`.
  void ExpectRefused(std::uint16_t port, const std::string& source,
                     const std::vector<std::string>& sent, const std::string& error) {
    // The client lives for this call alone, so its connection does not count towards the limits
    // for the rest of the test.
    RelayClient client(port, source, Trusted());
    ASSERT_TRUE(client.Open()) << client.Failure();
    for (const std::string& text : sent) EXPECT_TRUE(client.Send(text));
    EXPECT_EQ(client.Read(), "error " + error);
    // A closing handshake, not a connection cut.
    EXPECT_EQ(client.Read(), "#closed") << error;
  }

 private:
  Certificate certificate_;
};

TEST_P(Refusals, EachArrivesBeforeTheClose) {
  ServerProcess server(Args({"--max-connections", "4", "--max-attempts", "2"}));
  Room room(server.Port(), Trusted());
  const std::string& code = room.host_seat.code;
  ExpectRefused(server.Port(), "127.0.0.2", {"join 1 " + code}, "room-full");
  ExpectRefused(server.Port(), "127.0.0.3", {"host 2"}, "version");
  ExpectRefused(server.Port(), "127.0.0.3", {"join 9 " + code}, "version");
  ExpectRefused(server.Port(), "127.0.0.4", {"join 1 ZZZZZZ"}, "unknown-code");
  ExpectRefused(server.Port(), "127.0.0.4", {"join 1 ZZZZZY"}, "unknown-code");
  // The same code and the same full room as in the first refusal, but now "attempts" comes first.
  ExpectRefused(server.Port(), "127.0.0.4", {"join 1 " + code}, "attempts");
  // Two seated, one more waiting: the fourth connection fills the relay.
  RelayClient waiting(server.Port(), "127.0.0.5", Trusted());
  ASSERT_TRUE(waiting.Open()) << waiting.Failure();
  RelayClient last(server.Port(), "127.0.0.5", Trusted());
  ASSERT_TRUE(last.Open()) << last.Failure();
  // Nothing is sent: the relay is at its four connections and refuses the fifth as soon as it is
  // open, without waiting for a message.
  ExpectRefused(server.Port(), "127.0.0.6", {}, "full");
  ExpectForwarded(room, 0);

  // A code whose room has ended is one no longer known.
  ServerProcess brief(Args({"--room-life", "0.3"}));
  RelayClient host(brief.Port(), "127.0.0.1", Trusted());
  ASSERT_TRUE(host.Send("host 1"));
  const Seat seat = ReadSeat(host);
  // The room's life of 0.3 s ends while its host still waits alone for a guest.
  EXPECT_EQ(host.Read(), "error expired");
  EXPECT_TRUE(host.Closed());
  ExpectRefused(brief.Port(), "127.0.0.2", {"join 1 " + seat.code}, "unknown-code");
}

INSTANTIATE_TEST_SUITE_P(Server, Refusals, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           // The test names then end in Ws for false and Wss for true, which shows
                           // at a glance which transport failed.
                           return param.param ? "Wss" : "Ws";
                         });

}  // namespace
