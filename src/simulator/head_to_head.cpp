#include "simulator/head_to_head.h"

static bool IsHit(const ShotSequence& side, int shot) {
  return (side.hits[shot / 64] >> (shot % 64) & 1) != 0;
}

// Plays one turn of `side` from shot `next`: gives the shot its next turn
// starts at, or -1 when this turn sank the fleet.
static int PlayTurn(const ShotSequence& side, int next) {
  while (next < side.count) {
    const bool hit = IsHit(side, next);
    ++next;
    if (!hit) return next;
  }
  return -1;
}

std::int16_t FirstSideWins(const ShotSequence& first, const ShotSequence& second) {
  int nextFirst = 0, nextSecond = 0;
  for (;;) {
    if ((nextFirst = PlayTurn(first, nextFirst)) < 0) return 1;
    if ((nextSecond = PlayTurn(second, nextSecond)) < 0) return -1;
  }
}
