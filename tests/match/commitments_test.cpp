// The proofs' hashes against vectors worked out apart from the library
// (`openssl dgst -sha256` over the bytes that doc/protocol.md lists), so that
// every other implementation can be checked against the same values.
#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "match/commitments.h"
#include "match/system_random.h"
#include "match/words.h"

using namespace match;

namespace {

const RoomCode Code{'K', '7', 'M', '2', 'P', 'Q'};
const Nonce HostNonce = Counting<16>(0x00);
const Nonce GuestNonce = Counting<16>(0x10);
const Salt VectorSalt = Counting<16>(0xa0);
const Nonce VectorCoin = Counting<16>(0xf0);

TEST(Commitments, Sha256OfAKnownText) {
  const std::string abc = "abc";
  EXPECT_EQ(Hex(Sha256({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()})),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Commitments, TheDocumentedVectors) {
  const Digest id = MatchId(Code, HostNonce, GuestNonce);
  EXPECT_EQ(Hex(id), "b91fbd4e3ea7288ac28f79c943eee80e8671a0cc4ba6914d68683fc9b7ff9d62");
  EXPECT_EQ(Hex(CellCommitment(id, Side::Guest, {3, 7}, true, VectorSalt)),
            "f6fb06f6bca57aa577093955708643860a5990224287a7faad74f6da774410f0");
  EXPECT_EQ(Hex(CellCommitment(id, Side::Guest, {3, 7}, false, VectorSalt)),
            "1e1cb7d76b6c73b75d889aa36a1b46eea06bec4a8c9a474389661d3d65bffd20");
  EXPECT_EQ(Hex(CoinCommitment(id, Side::Host, VectorCoin)),
            "c100e14ba71106602a05e77582c9d8a1ad1231f96094633058b165e1ba5bdf57");
}

// Each field of a commitment counts: changing any one changes the hash.
TEST(Commitments, EveryFieldChangesTheHash) {
  const Digest id = MatchId(Code, HostNonce, GuestNonce);
  const Digest base = CellCommitment(id, Side::Guest, {3, 7}, true, VectorSalt);
  Digest otherId = id;
  otherId[31] ^= 1;
  Salt otherSalt = VectorSalt;
  otherSalt[15] ^= 1;
  const Digest changed[] = {
      CellCommitment(otherId, Side::Guest, {3, 7}, true, VectorSalt),
      CellCommitment(id, Side::Host, {3, 7}, true, VectorSalt),
      CellCommitment(id, Side::Guest, {7, 3}, true, VectorSalt),
      CellCommitment(id, Side::Guest, {3, 8}, true, VectorSalt),
      CellCommitment(id, Side::Guest, {3, 7}, false, VectorSalt),
      CellCommitment(id, Side::Guest, {3, 7}, true, otherSalt),
  };
  for (const Digest& digest : changed) EXPECT_NE(digest, base);
  EXPECT_NE(MatchId(Code, GuestNonce, HostNonce), id);
  EXPECT_NE(MatchId({'K', '7', 'M', '2', 'P', 'R'}, HostNonce, GuestNonce), id);
  EXPECT_NE(CoinCommitment(id, Side::Guest, VectorCoin), CoinCommitment(id, Side::Host, VectorCoin));
}

// The low bit of the two coins' first bytes XORed: 0 the host fires first.
TEST(Commitments, TheCoinTakesTheLowBitOfTheFirstBytes) {
  struct Case {
    std::uint8_t host, guest;
    Side first;
  };
  const Case cases[] = {{0x00, 0x00, Side::Host}, {0x01, 0x01, Side::Host},
                        {0x00, 0x01, Side::Guest}, {0x01, 0x00, Side::Guest},
                        {0xfe, 0x02, Side::Host}, {0xff, 0x02, Side::Guest},
                        {0x80, 0x7f, Side::Guest}};
  for (const Case& c : cases) {
    Nonce host = VectorCoin, guest = VectorCoin;
    host[0] = c.host;
    guest[0] = c.guest;
    guest[1] ^= 0xff;  // only the first bytes count
    EXPECT_EQ(FirstShooter(host, guest), c.first) << int(c.host) << ' ' << int(c.guest);
  }
}

// Two draws from the system's source differ: a source that gave the same
// bytes twice would give away every fleet.
TEST(SystemRandom, TwoMatchesNeverDrawAlike) {
  const auto a = DrawMatchSecrets(), b = DrawMatchSecrets();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->hello, b->hello);
  EXPECT_NE(a->coin, b->coin);
  EXPECT_NE(a->salts, b->salts);
  EXPECT_NE(a->salts[0], a->salts[1]);
}

}  // namespace
