// The proofs of fair play: the match's id, each cell's commitment and the
// coin's, all SHA-256 over fields of fixed lengths, so that no two inputs
// share an encoding. doc/protocol.md gives the exact bytes and test vectors.
#pragma once

#include <span>

#include "match/match_types.h"
#include "match/room_code.h"

namespace match {

// OpenSSL's libcrypto natively (sha256_openssl.cpp), the browser's WebCrypto
// on the page (sha256_webcrypto.cpp).
Digest Sha256(std::span<const std::uint8_t> bytes);

// SHA-256 over "torvenhald match 1", the room's code, the host's nonce and
// the guest's, from their hellos.
Digest MatchId(const RoomCode& code, const Nonce& hostNonce, const Nonce& guestNonce);

// SHA-256 over "torvenhald cell 1", the match's id, the side whose fleet it
// is, the cell's x and y, its ship bit and its salt.
Digest CellCommitment(const Digest& matchId, Side side, Cell cell, bool ship, const Salt& salt);

// SHA-256 over "torvenhald coin 1", the match's id, the side and its coin.
Digest CoinCommitment(const Digest& matchId, Side side, const Nonce& coin);

// The side that fires first: the low bit of the two coins' first bytes
// XORed, 0 the host and 1 the guest.
Side FirstShooter(const Nonce& hostCoin, const Nonce& guestCoin);

}  // namespace match
