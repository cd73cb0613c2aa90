// The syntax that the relay's envelope and the match's messages share: ASCII
// words separated by one space, decimal numbers without leading zeros, and
// lower-case hexadecimal of an exact length. Each message has one spelling,
// so a decoded message encodes back to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace match {

// The words of a message: one or more runs of visible ASCII (! to ~), each
// separated from the next by exactly one space, with no space before the
// first or after the last. Nothing for anything else.
std::optional<std::vector<std::string_view>> SplitWords(std::string_view text);

// `word` as a decimal number from 0 to `largest`: digits only, no sign, and
// no leading zero but in "0" itself.
std::optional<std::uint32_t> ParseNumber(std::string_view word, std::uint32_t largest);

// `word` as exactly `bytes.size()` bytes written in lower-case hexadecimal,
// two digits a byte, into `bytes`; false (and `bytes` in any state) when it
// is not.
bool ParseHex(std::string_view word, std::span<std::uint8_t> bytes);
// The bytes in lower-case hexadecimal, two digits a byte.
std::string Hex(std::span<const std::uint8_t> bytes);

}  // namespace match
