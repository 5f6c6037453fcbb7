// The game's one source of random numbers: every random choice draws from it in the order the
// game makes them, so a run with a fixed clock and input replays exactly.
#pragma once

#include <cstdint>

inline constexpr int32_t kRandomMax = 32767;

// 0 to 32767.
int32_t Random();
// Until the first seeding the source runs from seed 1.
void SeedRandom(uint32_t seed);
