// The relay's envelope, the room codes and the word syntax beneath them, as
// tables: what decodes and spells back the same, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/envelope.h"
#include "match/messages.h"
#include "match/words.h"

using namespace match;

namespace {

// 32 lower-case hex digits. The refusals below use the same token one digit short and in upper
// case.
const std::string Token = "0123456789abcdef0123456789abcdef";

TEST(Words, SplitTakesSingleSpacesBetweenVisibleWords) {
  // '!' and '~' are the first and last visible characters of ASCII, so this word holds both ends
  // of the allowed range.
  EXPECT_EQ(SplitWords("a bc ~!"), (std::vector<std::string_view>{"a", "bc", "~!"}));
  for (const char* bad : {"", " ", "a  b", " a", "a ", "a\tb", "a\nb", "caf\xc3\xa9"})
    EXPECT_FALSE(SplitWords(bad)) << '"' << bad << '"';
  // The length is given so that the zero byte is part of the text; read as a C string it would be
  // just "a", which is a good word.
  EXPECT_FALSE(SplitWords(std::string_view("a\0b", 3)));
}

TEST(Words, NumbersHaveOneSpelling) {
  struct Case {
    const char* word;
    std::uint32_t largest;
    std::optional<std::uint32_t> value;
  };
  // `largest` is itself allowed: 9 passes with a largest of 9, and 10 does not. 99999999999 does
  // not fit in 32 bits and would wrap to 1215752191, below the largest given, so an overflow has
  // to be noticed and not just compared afterwards.
  const Case cases[] = {
      {"0", 9, 0},          {"9", 9, 9},          {"10", 9, std::nullopt},
      {"65535", 65535, 65535}, {"65536", 65535, std::nullopt}, {"01", 9, std::nullopt},
      {"00", 9, std::nullopt}, {"-1", 9, std::nullopt}, {"+1", 9, std::nullopt},
      {"", 9, std::nullopt},   {"1a", 99, std::nullopt}, {"99999999999", 4294967295u, std::nullopt},
      {"4294967295", 4294967295u, 4294967295u},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.word, c.largest), c.value) << c.word;
}

TEST(Words, HexIsLowerCaseOfAnExactLength) {
  // The array's size sets the length wanted: two bytes take exactly four digits. "0ag0" and "0x0a"
  // have the right length and are refused for their characters.
  std::array<std::uint8_t, 2> bytes;
  ASSERT_TRUE(ParseHex("0aff", bytes));
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 2>{0x0a, 0xff}));
  EXPECT_EQ(Hex(bytes), "0aff");
  for (const char* bad : {"0AFF", "0af", "0aff0", "0ag0", "", "0x0a"})
    EXPECT_FALSE(ParseHex(bad, bytes)) << bad;
}

TEST(RoomCodes, SixCharactersThatCannotBeTakenForOthers) {
  for (const char* good : {"K7M2PQ", "222222", "ZZZZZZ", "ABCDEF", "98765H"})
    EXPECT_TRUE(IsRoomCode(good)) << good;
  for (const char* bad : {"K7M2P", "K7M2PQR", "k7m2pq", "K7M2P0", "K7M2PO", "K7M2P1", "K7M2PI",
                          "K7M2PL", "K7M2P ", "", "K7M-PQ"})
    EXPECT_FALSE(IsRoomCode(bad)) << bad;
  EXPECT_EQ(RoomCodeAlphabet.size(), 31u);
  for (char c : std::string_view("01OIL")) EXPECT_EQ(RoomCodeAlphabet.find(c), std::string_view::npos);
}

// Every envelope of both directions decodes, to what it says, and spells
// back the same.
TEST(Envelope, EachKindDecodesAndSpellsBackTheSame) {
  const RoomCode code{'K', '7', 'M', '2', 'P', 'Q'};
  // The numbers stand at both ends of their range, 0 and 65535. The payload after "send" keeps its
  // own spaces and is not split further.
  const std::pair<std::string, ClientEnvelope> clients[] = {
      {"host 1", HostRoom{1}},
      {"host 2", HostRoom{2}},
      {"join 1 K7M2PQ", JoinRoom{1, code}},
      {"resume 1 K7M2PQ " + Token + " 0", ResumeRoom{1, code, Token, 0}},
      {"resume 1 K7M2PQ " + Token + " 65535", ResumeRoom{1, code, Token, 65535}},
      {"send shot 3 4", SendPayload{"shot 3 4"}},
      {"send x", SendPayload{"x"}},
  };
  for (const auto& [text, envelope] : clients) {
    // Checking both ways ties each envelope to one spelling: a decoder that took a looser form, or
    // an encoder that wrote another, would fail here.
    EXPECT_EQ(DecodeClientEnvelope(text), envelope) << text;
    EXPECT_EQ(EncodeEnvelope(envelope), text);
  }
  // "peer" goes up to 65535 but "have" up to 65536: numbers from 0 to 65535 make 65536 in all, so
  // a count needs one more value than a number does.
  const std::pair<std::string, RelayEnvelope> relays[] = {
      {"room K7M2PQ 0 " + Token, RoomSeat{code, Side::Host, Token}},
      {"room K7M2PQ 1 " + Token, RoomSeat{code, Side::Guest, Token}},
      {"peer 0 hello there", PeerPayload{0, "hello there"}},
      {"peer 65535 resign", PeerPayload{65535, "resign"}},
      {"have 0", SeatHas{0}},
      {"have 65536", SeatHas{65536}},
      {"present", PeerPresent{}},
      {"absent", PeerAbsent{}},
      {"forfeit 0", SeatForfeit{Side::Host}},
      {"forfeit 1", SeatForfeit{Side::Guest}},
      {"error full", RelayFailure{RelayError::Full}},
      {"error unknown-code", RelayFailure{RelayError::UnknownCode}},
      {"error room-full", RelayFailure{RelayError::RoomFull}},
      {"error version", RelayFailure{RelayError::Version}},
      {"error attempts", RelayFailure{RelayError::Attempts}},
      {"error too-big", RelayFailure{RelayError::TooBig}},
      {"error too-fast", RelayFailure{RelayError::TooFast}},
      {"error bad-message", RelayFailure{RelayError::BadMessage}},
      {"error expired", RelayFailure{RelayError::Expired}},
  };
  for (const auto& [text, envelope] : relays) {
    EXPECT_EQ(DecodeRelayEnvelope(text), envelope) << text;
    EXPECT_EQ(EncodeEnvelope(envelope), text);
  }
}

TEST(Envelope, AnythingElseIsRefused) {
  // Envelopes of the relay, such as "peer 0 x" and "have 0", are among the refused: each direction
  // has its own decoder, and neither takes what only the other side may send.
  const std::string clients[] = {
      "", "host", "host 01", "host 1 ", " host 1", "host  1", "host 1 x", "HOST 1",
      "host 65536", "join 1", "join 1 k7m2pq", "join 1 K7M2P0", "join 1 K7M2PQ x",
      "resume 1 K7M2PQ " + Token, "resume 1 K7M2PQ " + Token + " 65536",
      "resume 1 K7M2PQ " + Token + " 01", "resume 1 K7M2PQ " + Token.substr(1) + " 0",
      "resume 1 K7M2PQ 0123456789ABCDEF0123456789ABCDEF 0", "send", "send ", "send  x",
      "send x ", "send x\ty", "peer 0 x", "have 0", "room K7M2PQ 0 " + Token,
      "send " + std::string(MaxPayloadBytes + 1, 'x'),
  };
  for (const std::string& text : clients) EXPECT_FALSE(DecodeClientEnvelope(text)) << text;
  // Holds the values just past each limit, such as "peer 65536 x", "have 65537" and "forfeit 2",
  // and numbers with a needless zero, such as "peer 00 x".
  const std::string relays[] = {
      "", "peer", "peer 0", "peer 0 ", "peer 00 x", "peer 65536 x", "peer -1 x", "peer x",
      "present x", "absent ", "have", "have 65537", "have 01", "have -1", "have 1 2", "forfeit", "forfeit 2", "forfeit 01", "error", "error nonsense",
      "error full x", "room K7M2PQ 2 " + Token, "room K7M2PQ 0", "room K7M2P 0 " + Token,
      "room K7M2PQ 0 " + Token + " x", "send x", "host 1",
      "peer 1 " + std::string(MaxPayloadBytes + 1, 'x'),
  };
  for (const std::string& text : relays) EXPECT_FALSE(DecodeRelayEnvelope(text)) << text;
}

// The longest payload fits in the longest envelope, at the highest count.
TEST(Envelope, TheLongestPayloadFitsTheLongestEnvelope) {
  const std::string payload(MaxPayloadBytes, 'x');
  // The highest number has the most digits, so this is the longest that "peer" can add in front of
  // a payload. If either limit changes, the envelope's must still leave room for it.
  const std::string peer = EncodeEnvelope(RelayEnvelope{PeerPayload{LastSequence, payload}});
  EXPECT_LE(peer.size(), MaxEnvelopeBytes);
  EXPECT_EQ(DecodeRelayEnvelope(peer), (RelayEnvelope{PeerPayload{LastSequence, payload}}));
  // "send " adds only 5 bytes, fewer than "peer" with its number, so the client's direction fits
  // if the relay's does.
  EXPECT_TRUE(DecodeClientEnvelope("send " + payload));
  EXPECT_FALSE(DecodeRelayEnvelope(std::string(MaxEnvelopeBytes + 1, 'x')));
}

}  // namespace
