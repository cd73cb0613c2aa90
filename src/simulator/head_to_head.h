// Two computers against each other, turn by turn as the battle loop plays
// them: a side fires for as long as it hits, and a miss gives the turn to
// the other. Neither side's shots depend on the other's, so a game is two
// sequences of shots, each played against its own fleet.
#pragma once

#include <cstdint>

// One side's shots, the first in bit 0 of hits[0]: a set bit a hit.
struct ShotSequence {
  std::uint64_t hits[2];
  std::int16_t count;  // the shots it took to sink the fleet, the last a hit
};

// 1 when the side that fires first sinks the other's fleet first, -1 when
// the second does: turn by turn, each turn a side's shots up to its next
// miss or its last shot.
std::int16_t FirstSideWins(const ShotSequence& first, const ShotSequence& second);
