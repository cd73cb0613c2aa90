/*
 * Builds each hash input by appending fields to one byte buffer, tag first, and hashes it once at
 * the end. The tags keep the three kinds of digest apart, and the match's id ties cell and coin
 * digests to one match. Changing a field's order or width changes the digest, so both sides must
 * build it alike.
 */
#include "match/commitments.h"

#include <string_view>
#include <vector>

namespace match {

namespace {

// Each tag is a fixed string, and every field after it has a fixed length.
constexpr std::string_view MatchTag = "torvenhald match 1";
constexpr std::string_view CellTag = "torvenhald cell 1";
constexpr std::string_view CoinTag = "torvenhald coin 1";

class Input {
 public:
  explicit Input(std::string_view tag) { Add(tag); }
  Input& Add(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Input& Add(std::span<const std::uint8_t> more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  Input& Add(std::uint8_t byte) {
    bytes_.push_back(byte);
    return *this;
  }
  Digest Hash() const { return Sha256(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

Digest MatchId(const RoomCode& code, const Nonce& hostNonce, const Nonce& guestNonce) {
  return Input(MatchTag).Add(Text(code)).Add(hostNonce).Add(guestNonce).Hash();
}

Digest CellCommitment(const Digest& matchId, Side side, Cell cell, bool ship, const Salt& salt) {
  return Input(CellTag)
      .Add(matchId)
      .Add(static_cast<std::uint8_t>(side))
      .Add(static_cast<std::uint8_t>(cell.x))
      .Add(static_cast<std::uint8_t>(cell.y))
      .Add(static_cast<std::uint8_t>(ship ? 1 : 0))
      .Add(salt)
      .Hash();
}

Digest CoinCommitment(const Digest& matchId, Side side, const Nonce& coin) {
  return Input(CoinTag).Add(matchId).Add(static_cast<std::uint8_t>(side)).Add(coin).Hash();
}

Side FirstShooter(const Nonce& hostCoin, const Nonce& guestCoin) {
  // Both coins weigh equally: first bytes 5 and 3 XOR to 6, low bit 0, so the host fires; 5 and 2
  // give 7, so the guest does.
  return ((hostCoin[0] ^ guestCoin[0]) & 1) == 0 ? Side::Host : Side::Guest;
}

}  // namespace match
