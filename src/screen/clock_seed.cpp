/*
 * Seeds a generator from the local time of day and the clock's nanoseconds.
 */
#include "screen/clock_seed.h"

#include <cstdint>
#include <ctime>

void SeedFromClock(std::mt19937_64& generator) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto seconds =
      static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  timespec fine{};
  clock_gettime(CLOCK_REALTIME, &fine);
  // Both values fit 32 bits: nanoseconds stay below 1000000000.
  std::seed_seq seed{seconds, static_cast<std::uint32_t>(fine.tv_nsec)};
  generator.seed(seed);
}
