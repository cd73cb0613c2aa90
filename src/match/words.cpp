/*
 * Turns message text into words, numbers and bytes, and bytes back into hexadecimal, refusing any
 * spelling outside one strict form. SplitWords cuts the text; ParseNumber and ParseHex each read
 * one word. The words are views into the caller's text, which must outlive them.
 */
#include "match/words.h"

namespace match {

std::optional<std::vector<std::string_view>> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  // Runs one step past the last character, so that the end closes the last word: "ab c" pushes at
  // 2 and 4, and empty text is refused at 0.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') {
      if (text[i] < '!' || text[i] > '~') return std::nullopt;
      continue;
    }
    // A space or the end closes a word, which must not be empty.
    if (i == start) return std::nullopt;
    words.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return words;
}

std::optional<std::uint32_t> ParseNumber(std::string_view word, std::uint32_t largest) {
  // Ten digits already pass any 32-bit bound; longer words are refused
  // before they could overflow.
  if (word.empty() || word.size() > 10 || (word.size() > 1 && word[0] == '0'))
    return std::nullopt;
  // Ten nines overflow 32 bits but not these 64, so the comparison with `largest` is exact.
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > largest) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

namespace {

// -1 for anything else, capitals included, which keeps one spelling per byte.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseHex(std::string_view word, std::span<std::uint8_t> bytes) {
  if (word.size() != bytes.size() * 2) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigit(word[2 * i]), low = HexDigit(word[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text += Digits[b >> 4];
    text += Digits[b & 15];
  }
  return text;
}

}  // namespace match
