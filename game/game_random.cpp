/*
 * One file-scope linear congruential state, 1 until seeded; Next advances it and returns bits 16
 * to 30.
 */
#include "game/game_random.h"

namespace {
uint32_t state = 1;
}

namespace GameRandom {

void Seed(uint32_t seed) { state = seed; }

int32_t Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

uint32_t State() { return state; }
void SetState(uint32_t s) { state = s; }

}  // namespace GameRandom
