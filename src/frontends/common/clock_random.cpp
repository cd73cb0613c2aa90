// The random generator of every console with a real clock: NextRandom and
// SeedRandomFromClock, linked beside the terminal, window and web consoles.
#include <cstdint>
#include <ctime>
#include <random>

#include "screen/console.h"

static std::mt19937_64 Generator;

float NextRandom() { return UnitFromBits(Generator()); }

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
  std::seed_seq seed{seconds, static_cast<std::uint32_t>(fine.tv_nsec)};
  Generator.seed(seed);
}
