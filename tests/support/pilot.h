// The player's hands on the steering keys during a race. Where the tube has walls the game's own
// alignment carries the ship through every piece; where it has none, the player steers through
// the bends, toward the end of the piece the ship is in.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/render3d/fixed_ops.h"
#include "game/ship.h"
#include "game/ship_math.h"
#include "game/track_node.h"

namespace pilot {

enum class Hand { kNone, kLeft, kRight };

inline Hand Steer(const Ship& ship) {
    const TrackNode* n = ship.currentNode;
    if (ship.collisionsOff == 0 || !n || n->climbKind != 0 || ship.Finished()) return Hand::kNone;
    const double dx = n->nodePoints[3].x - static_cast<double>(ship.position.x);
    const double dz = n->nodePoints[3].z - static_cast<double>(ship.position.z);
    if (std::abs(dx) + std::abs(dz) < 65536) return Hand::kNone;
    constexpr double kPi = 3.14159265358979323846;
    // Yaw 0 heads +z, 1024 heads +x.
    const int32_t toward = static_cast<int32_t>(std::lround(std::atan2(dx, dz) * 4096 / (2 * kPi))) & 4095;
    const int32_t off = shipmath::WrapAngle(WrapSub(ship.yaw, toward));
    // The left key turns the yaw down, the right key up.
    return off > 96 ? Hand::kLeft : off < -96 ? Hand::kRight : Hand::kNone;
}

// Keeps the keys held as `Steer` asks: `hold` (game key, down) presses or releases the left (0)
// and right (1) keys.
template <typename HoldKey>
void Drive(const Ship& ship, Hand& held, HoldKey hold) {
    const Hand want = Steer(ship);
    if (want == held) return;
    if (held != Hand::kNone) hold(held == Hand::kLeft ? 0 : 1, false);
    if (want != Hand::kNone) hold(want == Hand::kLeft ? 0 : 1, true);
    held = want;
}

}  // namespace pilot
