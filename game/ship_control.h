// One update's steering request, built by the race from the keys or the pen and handed to the
// player's ship; the computer driver sets the same bits on its ships.
#pragma once

#include <cstdint>

enum SteerBits : int32_t {
    kSteerLeft = 1,
    kSteerRight = 2,
    kSteerNoseDown = 4,
    kSteerNoseUp = 8,
};

inline constexpr int32_t kSteerYaw = kSteerLeft | kSteerRight;
inline constexpr int32_t kSteerPitch = kSteerNoseDown | kSteerNoseUp;

struct ShipControl {
    int32_t steer = 0;      // SteerBits
    int32_t heldTicks = 0;  // updates the steering has been held: the turn rates ramp up with it
    int32_t analogX = 0;    // the steering pad's offset from its centre, read when steer is 0
    int32_t analogY = 0;
};
