#include "game/race_money.h"

#include <cstdint>
#include <limits>

namespace race_money {

int32_t Add(int32_t a, int64_t b) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    // b itself may lie far outside 32 bits; hold it first so the sum cannot overflow.
    if (b > kHigh - kLow) b = kHigh - kLow;
    if (b < kLow - kHigh) b = kLow - kHigh;
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(sum < kLow ? kLow : sum > kHigh ? kHigh : sum);
}

int32_t Payout(int32_t place, const TrackCareer& track, const ShipCareer& ship) {
    switch (place) {
        case 0:
            return track.prize;
        case 1:
            return Add(track.entryFee, ship.rent);
        case 2:
            return Add(track.entryFee / 2, ship.rent / 2);
        default:
            return 0;
    }
}

}  // namespace race_money
