/*
 * Turns messages into the text that is sent and back. DecodeMessage splits a payload into words,
 * finds the first one in Kinds and passes all the words to that row's decoder, which gives nothing
 * unless their number and each value fit. EncodeMessage goes the other way, the variant picking
 * the Encoder overload. The two must be changed together, and Kinds must keep the variant's order
 * because KindWord reads it by index.
 */
#include "match/messages.h"

#include <span>
#include <vector>

#include "match/words.h"

namespace match {

namespace {

using Words = std::vector<std::string_view>;

std::string Coordinates(Cell cell) {
  return std::to_string(cell.x) + ' ' + std::to_string(cell.y);
}

// With both numbers held to 9, a decoded cell is always on the board. Match relies on this when it
// indexes its arrays with cells from messages.
std::optional<Cell> ParseCell(std::string_view x, std::string_view y) {
  const auto cx = ParseNumber(x, 9), cy = ParseNumber(y, 9);
  if (!cx || !cy) return std::nullopt;
  return Cell{static_cast<int>(*cx), static_cast<int>(*cy)};
}

// N appears only in the result, so callers must name it: ParseBytes<16> for a nonce or salt,
// ParseBytes<32> for a digest.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> ParseBytes(std::string_view word) {
  std::array<std::uint8_t, N> bytes;
  if (!ParseHex(word, bytes)) return std::nullopt;
  return bytes;
}

// `count` strings of N bytes each, written one after the other as one word.
template <std::size_t N, std::size_t Count>
bool ParseRows(std::string_view word, std::array<std::array<std::uint8_t, N>, Count>& rows) {
  // The exact length is checked first, so that each substr below stays inside the word and nothing
  // can trail the last row. At two hex digits a byte, 100 digests take 2 * 32 * 100 = 6,400
  // characters and 100 salts 3,200. In the salts, row 2 starts at character 64.
  if (word.size() != 2 * N * Count) return false;
  for (std::size_t i = 0; i < Count; ++i)
    if (!ParseHex(word.substr(2 * N * i, 2 * N), rows[i])) return false;
  return true;
}

template <std::size_t N, std::size_t Count>
std::string Rows(const std::array<std::array<std::uint8_t, N>, Count>& rows) {
  std::string text;
  text.reserve(2 * N * Count);
  for (const auto& row : rows) text += Hex(row);
  return text;
}

std::optional<Message> DecodeHello(const Words& w) {
  // Word counts here and in the other decoders include the kind itself, so a version and a nonce
  // make three.
  if (w.size() != 3) return std::nullopt;
  // Any version up to 65535 decodes, so that Match can answer another one with Fault::Version
  // instead of calling the message malformed.
  const auto version = ParseNumber(w[1], 65535);
  const auto nonce = ParseBytes<16>(w[2]);
  if (!version || !nonce) return std::nullopt;
  return Hello{*version, *nonce};
}

std::optional<Message> DecodeFleet(const Words& w) {
  FleetCommit fleet;
  if (w.size() != 2 || !ParseRows(w[1], fleet.cells)) return std::nullopt;
  return fleet;
}

std::optional<Message> DecodeCoin(const Words& w) {
  if (w.size() != 2) return std::nullopt;
  const auto commitment = ParseBytes<32>(w[1]);
  if (!commitment) return std::nullopt;
  return Coin{*commitment};
}

std::optional<Message> DecodeCoinOpen(const Words& w) {
  if (w.size() != 2) return std::nullopt;
  const auto coin = ParseBytes<16>(w[1]);
  if (!coin) return std::nullopt;
  return CoinOpen{*coin};
}

std::optional<Message> DecodeShot(const Words& w) {
  if (w.size() != 3) return std::nullopt;
  const auto cell = ParseCell(w[1], w[2]);
  if (!cell) return std::nullopt;
  return Shot{*cell};
}

// For example, "answer 3 4 1" and a salt of 32 hex digits gives column 3, row 4, a ship. Whether
// that is true is left to Match, which holds the commitment.
std::optional<Message> DecodeAnswer(const Words& w) {
  if (w.size() != 5) return std::nullopt;
  const auto cell = ParseCell(w[1], w[2]);
  const auto bit = ParseNumber(w[3], 1);
  const auto salt = ParseBytes<16>(w[4]);
  if (!cell || !bit || !salt) return std::nullopt;
  return Answer{*cell, *bit == 1, *salt};
}

std::optional<Message> DecodeOpen(const Words& w) {
  // The length test comes before the loop, which reads one character for each cell.
  if (w.size() != 3 || w[1].size() != CellCount) return std::nullopt;
  Open open;
  for (int i = 0; i < CellCount; ++i) {
    const char bit = w[1][static_cast<std::size_t>(i)];
    if (bit != '0' && bit != '1') return std::nullopt;
    open.ships[static_cast<std::size_t>(i)] = bit == '1';
  }
  if (!ParseRows(w[2], open.salts)) return std::nullopt;
  return open;
}

std::optional<Message> DecodeVerdict(const Words& w) {
  if (w.size() == 2 && w[1] == "ok") return Verdict{};
  // Three words carry no cell and five carry one, as in "verdict cheat 3 4 shot-again"; four are
  // refused. The fault is the last word in both forms, hence w.back() below.
  if ((w.size() != 3 && w.size() != 5) || w[1] != "cheat") return std::nullopt;
  const auto fault = FaultFromWord(w.back());
  if (!fault) return std::nullopt;
  if (w.size() == 3) return Verdict{fault, std::nullopt};
  const auto cell = ParseCell(w[2], w[3]);
  if (!cell) return std::nullopt;
  return Verdict{fault, cell};
}

std::optional<Message> DecodeResign(const Words& w) {
  if (w.size() != 1) return std::nullopt;
  return Resign{};
}

struct Kind {
  std::string_view word;
  std::optional<Message> (*decode)(const Words&);
};
// In the order of the variant's alternatives.
constexpr std::array<Kind, 9> Kinds{{
    {"hello", DecodeHello},
    {"fleet", DecodeFleet},
    {"coin", DecodeCoin},
    {"coin-open", DecodeCoinOpen},
    {"shot", DecodeShot},
    {"answer", DecodeAnswer},
    {"open", DecodeOpen},
    {"verdict", DecodeVerdict},
    {"resign", DecodeResign},
}};
// Catches a kind added to the variant without a row here, but not rows in the wrong order, which
// would make KindWord give the wrong name.
static_assert(Kinds.size() == std::variant_size_v<Message>);

// One overload for each alternative: std::visit does not compile if one is missing. Each must
// write its words in the order in which the decoder above reads them.
struct Encoder {
  std::string operator()(const Hello& m) const {
    return "hello " + std::to_string(m.version) + ' ' + Hex(m.nonce);
  }
  std::string operator()(const FleetCommit& m) const { return "fleet " + Rows(m.cells); }
  std::string operator()(const Coin& m) const { return "coin " + Hex(m.commitment); }
  std::string operator()(const CoinOpen& m) const { return "coin-open " + Hex(m.coin); }
  std::string operator()(const Shot& m) const { return "shot " + Coordinates(m.cell); }
  std::string operator()(const Answer& m) const {
    return "answer " + Coordinates(m.cell) + (m.ship ? " 1 " : " 0 ") + Hex(m.salt);
  }
  std::string operator()(const Open& m) const {
    std::string bits;
    for (bool ship : m.ships) bits += ship ? '1' : '0';
    return "open " + bits + ' ' + Rows(m.salts);
  }
  std::string operator()(const Verdict& m) const {
    if (!m.fault) return "verdict ok";
    std::string text = "verdict cheat ";
    if (m.cell) text += Coordinates(*m.cell) + ' ';
    return text += FaultWord(*m.fault);
  }
  std::string operator()(const Resign&) const { return "resign"; }
};

}  // namespace

std::string EncodeMessage(const Message& message) { return std::visit(Encoder{}, message); }

std::optional<Message> DecodeMessage(std::string_view payload) {
  const auto words = SplitWords(payload);
  if (!words) return std::nullopt;
  for (const Kind& kind : Kinds)
    if (kind.word == (*words)[0]) return kind.decode(*words);
  return std::nullopt;
}

// The view points into a string literal, not into the message, so Match can keep it in receiving_
// and in a MatchOver after the message is gone.
std::string_view KindWord(const Message& message) { return Kinds[message.index()].word; }

}  // namespace match
