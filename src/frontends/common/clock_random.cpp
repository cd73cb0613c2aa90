// The random generator of every console with a real clock: NextRandom and
// SeedRandomFromClock, linked beside the terminal, window and web consoles.
#include <cstdint>
#include <ctime>
#include <random>

#include "screen/console.h"

#include "frontends/common/front_end.h"

static std::mt19937_64 Generator;
static std::uint64_t Seed = 0;
static std::uint64_t Draws = 0;

float NextRandom() {
  ++Draws;
  return UnitFromBits(Generator());
}

// The seconds since midnight make runs differ, as on the machine; the finer
// part of the clock makes two runs started within one second differ too.
void SeedRandomFromClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto seconds =
      static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  timespec fine{};
  clock_gettime(CLOCK_REALTIME, &fine);
  const auto finer = static_cast<std::uint32_t>(fine.tv_nsec);
  std::seed_seq seed{seconds, finer};
  Generator.seed(seed);
  Seed = std::uint64_t{seconds} << 32 | finer;
  Draws = 0;
}

std::uint64_t RandomSeed() { return Seed; }

std::uint64_t RandomDraws() { return Draws; }

void SeedRandomAt(std::uint64_t seed, std::uint64_t draws) {
  std::seed_seq seeds{static_cast<std::uint32_t>(seed >> 32), static_cast<std::uint32_t>(seed)};
  Generator.seed(seeds);
  Generator.discard(draws);
  Seed = seed;
  Draws = draws;
}
