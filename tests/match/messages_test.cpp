// The match's messages as a table: each kind decodes to what it says and
// spells back the same; every near miss of a spelling is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytes.h"
#include "match/messages.h"
#include "match/words.h"

using namespace match;

namespace {

// Cell i's digest counts up from byte i, so digests swapped or shifted between cells would show.
FleetCommit SomeFleet() {
  FleetCommit fleet;
  for (std::size_t i = 0; i < fleet.cells.size(); ++i)
    fleet.cells[i] = Counting<32>(static_cast<std::uint8_t>(i));
  return fleet;
}

Open SomeOpen() {
  Open open;
  for (std::size_t i = 0; i < open.ships.size(); ++i) {
    open.ships[i] = i % 3 == 0;
    // From cell 86 on the start passes 255 and wraps, as 258 becomes 2. The 100 starts still all
    // differ, because 3 shares no factor with 256.
    open.salts[i] = Counting<16>(static_cast<std::uint8_t>(3 * i));
  }
  return open;
}

// Builds the text without EncodeMessage, so that the encoder and the decoder are both held to a
// spelling that neither of them made.
std::string FleetText() {
  std::string text = "fleet ";
  for (const Digest& cell : SomeFleet().cells) text += Hex(cell);
  return text;
}

std::string OpenText() {
  std::string bits, salts;
  const Open open = SomeOpen();
  for (std::size_t i = 0; i < open.ships.size(); ++i) {
    bits += open.ships[i] ? '1' : '0';
    salts += Hex(open.salts[i]);
  }
  // Word and space take 5 characters, the bits 100, a space stands at index 105 and the salts
  // follow from 106. The near misses cut and change the text at these places.
  return "open " + bits + ' ' + salts;
}

const std::string Nonce16 = "000102030405060708090a0b0c0d0e0f";
const std::string Digest32 = "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f";

TEST(Messages, EachKindDecodesAndSpellsBackTheSame) {
  const std::pair<std::string, Message> cases[] = {
      {"hello 1 " + Nonce16, Hello{1, Counting<16>(0)}},
      {"hello 65535 " + Nonce16, Hello{65535, Counting<16>(0)}},
      {FleetText(), SomeFleet()},
      {"coin " + Digest32, Coin{Counting<32>(0x20)}},
      {"coin-open " + Nonce16, CoinOpen{Counting<16>(0)}},
      {"shot 0 0", Shot{{0, 0}}},
      {"shot 9 3", Shot{{9, 3}}},
      {"answer 3 7 1 " + Nonce16, Answer{{3, 7}, true, Counting<16>(0)}},
      {"answer 0 9 0 " + Nonce16, Answer{{0, 9}, false, Counting<16>(0)}},
      {OpenText(), SomeOpen()},
      {"verdict ok", Verdict{}},
      {"verdict cheat malformed", Verdict{Fault::Malformed, std::nullopt}},
      {"verdict cheat wrong-fleet", Verdict{Fault::WrongFleet, std::nullopt}},
      {"verdict cheat 4 5 false-answer", Verdict{Fault::FalseAnswer, Cell{4, 5}}},
      {"verdict cheat 0 9 ships-touch", Verdict{Fault::ShipsTouch, Cell{0, 9}}},
      {"resign", Resign{}},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(DecodeMessage(text), message) << text.substr(0, 40);
    // Encodes the table's own value and not the decoded one, so a decoder's mistake cannot hide an
    // encoder's.
    EXPECT_EQ(EncodeMessage(message), text);
  }
}

// The longest message is the fleet's, and it fits.
TEST(Messages, TheFleetIsTheLongestAndFits) {
  // The word and its space take 6 characters and 100 digests take 64 hex digits each, which makes
  // 6406. The open message has 5 + 100 + 1 + 100 * 32 = 3306.
  EXPECT_EQ(FleetText().size(), 6406u);
  EXPECT_EQ(OpenText().size(), 3306u);
  EXPECT_LE(FleetText().size(), MaxPayloadBytes);
}

TEST(Messages, NearMissesAreRefused) {
  const std::string fleet = FleetText(), open = OpenText();
  std::string upperFleet = fleet;
  // The last digest starts at 99 and ends in byte 0x82, so a 2 becomes an F: the length is kept
  // and the letter's case is the one thing wrong.
  upperFleet.back() = 'F';
  std::string bitTwo = open;
  bitTwo[5] = '2';
  // The cut at 70 falls right after the first digest, 6 + 64. The open text with 99 zeros lacks
  // one bit but keeps all its salts. The last text gives its length, 9, so that the zero byte
  // inside stays part of it.
  const std::string cases[] = {
      "", " ", "shot", "shot 3", "shot 3 4 5", "shot 10 4", "shot 3 10", "shot 03 4", "shot -1 4",
      "shot 3  4", " shot 3 4", "shot 3 4 ", "SHOT 3 4", "shot a b", "Shot 3 4", "shots 3 4",
      "hello 1", "hello 01 " + Nonce16, "hello 1 " + Nonce16.substr(2), "hello 65536 " + Nonce16,
      "hello 1 " + Nonce16 + "00", "hello 1 000102030405060708090A0B0C0D0E0F",
      "hello 1 " + Nonce16 + " x", "fleet", fleet.substr(0, fleet.size() - 2), fleet + "00",
      upperFleet, fleet.substr(0, 70) + ' ' + fleet.substr(70), "coin " + Nonce16,
      "coin " + Digest32 + " " + Digest32, "coin-open " + Digest32, "coin-open",
      "answer 3 7 2 " + Nonce16, "answer 3 7 01 " + Nonce16, "answer 3 7 1", "answer 3 7 " + Nonce16,
      "answer 3 7 1 " + Nonce16.substr(1), "answer 10 7 1 " + Nonce16, bitTwo,
      open.substr(0, open.size() - 1), "open " + std::string(99, '0') + open.substr(105),
      "open", "verdict", "verdict ok x", "verdict cheat", "verdict cheat nonsense",
      "verdict cheat 4 false-answer", "verdict cheat 4 5 6 false-answer",
      "verdict cheat 10 5 false-answer", "verdict fine", "verdict ok cheat", "resign now",
      "resign ", "hello\n1", std::string("shot 3\0 4", 9),
  };
  for (const std::string& text : cases)
    EXPECT_FALSE(DecodeMessage(text)) << '"' << text.substr(0, 60) << '"';
}

TEST(Messages, KindsAreTheirFirstWords) {
  const std::pair<Message, std::string_view> cases[] = {
      {Hello{}, "hello"},   {FleetCommit{}, "fleet"}, {Coin{}, "coin"},
      {CoinOpen{}, "coin-open"}, {Shot{}, "shot"}, {Answer{}, "answer"},
      {Open{}, "open"},     {Verdict{}, "verdict"},   {Resign{}, "resign"},
  };
  for (const auto& [message, word] : cases) {
    // Coin and coin-open begin alike, so the prefix check below cannot tell them apart; this
    // equality does.
    EXPECT_EQ(KindWord(message), word);
    EXPECT_TRUE(EncodeMessage(message).starts_with(std::string(word)));
  }
}

TEST(Faults, EachWordNamesItsFaultAndBack) {
  // Walks the faults by number, so one placed after FleetShort would go untested until this bound
  // moves.
  for (int i = 0; i <= static_cast<int>(Fault::FleetShort); ++i) {
    const auto fault = static_cast<Fault>(i);
    EXPECT_EQ(FaultFromWord(FaultWord(fault)), fault) << FaultWord(fault);
    EXPECT_FALSE(FaultText(fault).empty());
    EXPECT_TRUE(SplitWords(FaultWord(fault)) && SplitWords(FaultWord(fault))->size() == 1);
  }
  EXPECT_FALSE(FaultFromWord("cheat"));
}

}  // namespace
