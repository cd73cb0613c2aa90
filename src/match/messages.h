// The match's messages, the payloads that the relay carries without reading
// them: one message a payload, words separated by one space, the first word
// its kind. doc/protocol.md describes each and the order of a match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "match/faults.h"
#include "match/match_types.h"

namespace match {

constexpr std::uint32_t ProtocolVersion = 1;
// The longest payload (a relay refuses longer ones too). The longest
// message, the fleet's commitments, takes 6,406 bytes.
constexpr std::size_t MaxPayloadBytes = 8000;

// hello VERSION NONCE
struct Hello {
  std::uint32_t version;  // 0 to 65535; only 1 is played
  Nonce nonce;
  bool operator==(const Hello&) const = default;
};
// fleet COMMITMENTS: the 100 cells' commitments as one word, by cell number
struct FleetCommit {
  std::array<Digest, CellCount> cells;
  bool operator==(const FleetCommit&) const = default;
};
// coin COMMITMENT
struct Coin {
  Digest commitment;
  bool operator==(const Coin&) const = default;
};
// coin-open NONCE
struct CoinOpen {
  Nonce coin;
  bool operator==(const CoinOpen&) const = default;
};
// shot X Y
struct Shot {
  Cell cell;
  bool operator==(const Shot&) const = default;
};
// answer X Y BIT SALT
struct Answer {
  Cell cell;
  bool ship;
  Salt salt;
  bool operator==(const Answer&) const = default;
};
// open BITS SALTS: every cell's bit and salt, by cell number
struct Open {
  ShipBits ships;
  std::array<Salt, CellCount> salts;
  bool operator==(const Open&) const = default;
};
// verdict ok | verdict cheat REASON | verdict cheat X Y REASON
struct Verdict {
  std::optional<Fault> fault;  // none: ok
  std::optional<Cell> cell;    // the cell that proves the fault, if one does
  bool operator==(const Verdict&) const = default;
};
// resign
struct Resign {
  bool operator==(const Resign&) const = default;
};

using Message = std::variant<Hello, FleetCommit, Coin, CoinOpen, Shot, Answer, Open, Verdict, Resign>;

std::string EncodeMessage(const Message& message);
// The message, or nothing for any payload that is not exactly one spelled as
// EncodeMessage spells it (the size is not checked here: see
// MaxPayloadBytes).
std::optional<Message> DecodeMessage(std::string_view payload);
// The first word: "hello", "fleet", "coin-open"...
std::string_view KindWord(const Message& message);

}  // namespace match
