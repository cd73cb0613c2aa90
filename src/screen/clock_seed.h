// The generator's seed from the clock, for every console with a real one.
#pragma once

#include <random>

// The seconds since midnight make runs differ, as on the machine; the finer
// part of the clock makes two runs started within one second differ too.
void SeedFromClock(std::mt19937_64& generator);
