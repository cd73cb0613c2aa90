/*
 * Turns envelopes into lines of words separated by spaces, and back. Encoding visits the variant
 * and joins its fields after a keyword. Decoding checks the length, splits the text into words,
 * picks the type by keyword and word count, and gives nothing as soon as a field fails to parse. A
 * payload may itself be several words, so it is cut whole from the original text instead of being
 * joined again.
 */
#include "match/envelope.h"

#include <array>
#include <vector>

#include "match/messages.h"
#include "match/words.h"

namespace match {

namespace {

using Words = std::vector<std::string_view>;

// Indexed by RelayError's value in both directions, so the order must follow the enum: RoomFull is
// 2, and entry 2 is "room-full".
constexpr std::array<std::string_view, 9> ErrorWords{
    "full",     "unknown-code", "room-full",   "version", "attempts",
    "too-big",  "too-fast",     "bad-message", "expired"};

// The payload is what follows the first `fields` words and their spaces;
// SplitWords has checked that it is words.
std::optional<std::string> PayloadAfter(std::string_view text, const Words& words,
                                        std::size_t fields) {
  if (words.size() <= fields) return std::nullopt;
  // The words are views into `text`, so the pointer difference is the payload's offset. In "peer 7
  // a b" with two fields, words[2] starts at offset 7 and the payload is "a b". Words split from
  // another string would make the subtraction meaningless.
  const std::string_view payload =
      text.substr(static_cast<std::size_t>(words[fields].data() - text.data()));
  if (payload.size() > MaxPayloadBytes) return std::nullopt;
  return std::string(payload);
}

std::optional<Side> ParseSeat(std::string_view word) {
  const auto seat = ParseNumber(word, 1);
  if (!seat) return std::nullopt;
  return *seat == 0 ? Side::Host : Side::Guest;
}

std::string SeatWord(Side side) { return side == Side::Host ? "0" : "1"; }

std::optional<Words> Split(std::string_view text) {
  // The whole envelope is measured before it is split, so an overlong text costs no list of words.
  if (text.size() > MaxEnvelopeBytes) return std::nullopt;
  return SplitWords(text);
}

struct ClientEncoder {
  std::string operator()(const HostRoom& e) const { return "host " + std::to_string(e.version); }
  std::string operator()(const JoinRoom& e) const {
    return "join " + std::to_string(e.version) + ' ' + std::string(Text(e.code));
  }
  std::string operator()(const ResumeRoom& e) const {
    return "resume " + std::to_string(e.version) + ' ' + std::string(Text(e.code)) + ' ' +
           e.token + ' ' + std::to_string(e.next);
  }
  std::string operator()(const SendPayload& e) const { return "send " + e.payload; }
};

// Each keyword and field order here must match what DecodeRelayEnvelope tests for.
struct RelayEncoder {
  std::string operator()(const RoomSeat& e) const {
    return "room " + std::string(Text(e.code)) + ' ' + SeatWord(e.seat) + ' ' + e.token;
  }
  std::string operator()(const PeerPayload& e) const {
    return "peer " + std::to_string(e.seq) + ' ' + e.payload;
  }
  std::string operator()(const SeatHas& e) const { return "have " + std::to_string(e.count); }
  std::string operator()(const PeerPresent&) const { return "present"; }
  std::string operator()(const PeerAbsent&) const { return "absent"; }
  std::string operator()(const SeatForfeit& e) const { return "forfeit " + SeatWord(e.seat); }
  std::string operator()(const RelayFailure& e) const {
    return "error " + std::string(RelayErrorWord(e.reason));
  }
};

}  // namespace

bool IsToken(std::string_view text) {
  // Two digits make a byte, so the 16-byte array asks for 32 digits; the parsed bytes are dropped,
  // as only the check counts.
  std::array<std::uint8_t, TokenLength / 2> bytes;
  return ParseHex(text, bytes);
}

std::string_view RelayErrorWord(RelayError error) {
  return ErrorWords[static_cast<std::size_t>(error)];
}

std::string EncodeEnvelope(const ClientEnvelope& envelope) {
  return std::visit(ClientEncoder{}, envelope);
}

std::string EncodeEnvelope(const RelayEnvelope& envelope) {
  return std::visit(RelayEncoder{}, envelope);
}

std::optional<ClientEnvelope> DecodeClientEnvelope(std::string_view text) {
  const auto split = Split(text);
  if (!split) return std::nullopt;
  const Words& w = *split;
  // Handled before the word count is compared, because a payload can have one word or many.
  if (w[0] == "send") {
    auto payload = PayloadAfter(text, w, 1);
    if (!payload) return std::nullopt;
    return SendPayload{std::move(*payload)};
  }
  // The expected word count, keyword included, also stands for the type from here on: 2 host, 3
  // join, 5 resume, 0 unknown. Fields the types share are parsed once, and each type returns after
  // its last one.
  const std::size_t fields = w[0] == "host" ? 2 : w[0] == "join" ? 3 : w[0] == "resume" ? 5 : 0;
  if (fields == 0 || w.size() != fields) return std::nullopt;
  const auto version = ParseNumber(w[1], 65535);
  if (!version) return std::nullopt;
  if (fields == 2) return HostRoom{*version};
  const auto code = ParseRoomCode(w[2]);
  if (!code) return std::nullopt;
  if (fields == 3) return JoinRoom{*version, *code};
  const auto next = ParseNumber(w[4], LastSequence);
  if (!IsToken(w[3]) || !next) return std::nullopt;
  return ResumeRoom{*version, *code, std::string(w[3]), *next};
}

std::optional<RelayEnvelope> DecodeRelayEnvelope(std::string_view text) {
  const auto split = Split(text);
  if (!split) return std::nullopt;
  const Words& w = *split;
  if (w[0] == "peer") {
    // The size test guards w[1] when "peer" stands alone; PayloadAfter then asks for a third word.
    const auto seq = w.size() >= 2 ? ParseNumber(w[1], LastSequence) : std::nullopt;
    auto payload = PayloadAfter(text, w, 2);
    if (!seq || !payload) return std::nullopt;
    return PeerPayload{*seq, std::move(*payload)};
  }
  if (w.size() == 2 && w[0] == "have") {
    // A count reaches one higher than a sequence number: messages 0 to 65535 are 65536 in all.
    const auto count = ParseNumber(w[1], LastSequence + 1);
    if (!count) return std::nullopt;
    return SeatHas{*count};
  }
  if (w.size() == 1 && w[0] == "present") return PeerPresent{};
  if (w.size() == 1 && w[0] == "absent") return PeerAbsent{};
  if (w.size() == 2 && w[0] == "forfeit") {
    const auto seat = ParseSeat(w[1]);
    if (!seat) return std::nullopt;
    return SeatForfeit{*seat};
  }
  if (w.size() == 2 && w[0] == "error") {
    for (std::size_t i = 0; i < ErrorWords.size(); ++i)
      if (ErrorWords[i] == w[1]) return RelayFailure{static_cast<RelayError>(i)};
    return std::nullopt;
  }
  if (w.size() == 4 && w[0] == "room") {
    const auto code = ParseRoomCode(w[1]);
    const auto seat = ParseSeat(w[2]);
    if (!code || !seat || !IsToken(w[3])) return std::nullopt;
    return RoomSeat{*code, *seat, std::string(w[3])};
  }
  // A known keyword with the wrong number of words also ends here, such as "present 1".
  return std::nullopt;
}

}  // namespace match
