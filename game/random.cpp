/*
 * A linear congruential generator whose only state is one 32-bit word, set by SeedRandom and
 * stepped by Random.
 */
#include "game/random.h"

namespace {

uint32_t State = 1;

}  // namespace

int32_t Random() {
    // From seed 1 the first call gives 41.
    State = State * 214013u + 2531011u;
    return static_cast<int32_t>((State >> 16) & 0x7FFF);
}

void SeedRandom(uint32_t seed) { State = seed; }
