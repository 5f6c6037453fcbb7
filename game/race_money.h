// The career's prize money: what a place pays, and money sums that stay within 32 bits.
#pragma once

#include <cstdint>

#include "game/game_app.h"

namespace race_money {

// a + b in 64 bits, held to the int32 range.
int32_t Add(int32_t a, int64_t b);

// What the player's 0-based place pays: first the prize; second the entry fee and the ship's
// rent back; third half of each (each halved on its own); else nothing.
int32_t Payout(int32_t place, const TrackCareer& track, const ShipCareer& ship);

}  // namespace race_money
