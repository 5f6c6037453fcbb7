// The player's hands on the steering keys during a race. Where the tube has no walls the player
// steers through the bends toward the end of the piece the ship is in; where it has walls, a
// racing line: toward the first waypoint of this piece or the next that lies ahead and a few
// units away, so that a bend is taken round its middle and not off its walls. Climbs are left to
// the game's own alignment.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/render3d/fixed_ops.h"
#include "game/ship.h"
#include "game/ship_math.h"
#include "game/track_node.h"

namespace pilot {

enum class Hand { kNone, kLeft, kRight };

constexpr double kPi = 3.14159265358979323846;

// The key that turns the ship toward (dx, dz), or none within `slack` (1/4096 turn).
inline Hand Toward(const Ship& ship, double dx, double dz, int32_t slack) {
    // Yaw 0 heads +z, 1024 heads +x.
    const int32_t toward = static_cast<int32_t>(std::lround(std::atan2(dx, dz) * 4096 / (2 * kPi))) & 4095;
    const int32_t off = shipmath::WrapAngle(WrapSub(ship.yaw, toward));
    // The left key turns the yaw down, the right key up.
    return off > slack ? Hand::kLeft : off < -slack ? Hand::kRight : Hand::kNone;
}

inline Hand RacingLine(const Ship& ship) {
    const TrackNode* n = ship.currentNode;
    const TrackNode* next = n->next ? n->next : n;
    const Vec3 points[5] = {n->nodePoints[1], n->nodePoints[2], n->nodePoints[3], next->nodePoints[1], next->nodePoints[2]};
    const double fx = std::sin(ship.yaw * 2 * kPi / 4096), fz = std::cos(ship.yaw * 2 * kPi / 4096);
    for (const Vec3& p : points) {
        const double dx = p.x - static_cast<double>(ship.position.x), dz = p.z - static_cast<double>(ship.position.z);
        if (std::hypot(dx, dz) > 3.0 * 65536 && dx * fx + dz * fz > 0) return Toward(ship, dx, dz, 48);
    }
    return Hand::kNone;
}

inline Hand Steer(const Ship& ship) {
    const TrackNode* n = ship.currentNode;
    if (!n || n->climbKind != 0 || ship.Finished()) return Hand::kNone;
    if (ship.collisionsOff == 0) return RacingLine(ship);
    const double dx = n->nodePoints[3].x - static_cast<double>(ship.position.x);
    const double dz = n->nodePoints[3].z - static_cast<double>(ship.position.z);
    if (std::abs(dx) + std::abs(dz) < 65536) return Hand::kNone;
    return Toward(ship, dx, dz, 96);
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
