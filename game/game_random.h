// The one pseudo-random source of the game: integers 0 to 32767 in a sequence fixed by the seed,
// the same on every platform, so that a race replays exactly from a saved state.
#pragma once

#include <cstdint>

namespace GameRandom {

void Seed(uint32_t seed);
int32_t Next();
// The whole state, for replays and tests.
uint32_t State();
void SetState(uint32_t state);

}  // namespace GameRandom
