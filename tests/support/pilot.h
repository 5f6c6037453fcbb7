// The player's hands on the steering keys during a race. Where the tube has no walls the player
// steers through the bends toward the end of the piece the ship is in; where it has walls, a
// racing line: toward the first waypoint of this piece or the next that lies ahead and a few
// units away, so that a bend is taken round its middle and not off its walls, and straight on at
// a fork that allows it. On climbs and drops the same line is flown with the pitch keys, in the
// climb's plane; the yaw is left to the game's own alignment there.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/render3d/fixed_ops.h"
#include "engine/screens/game_key.h"
#include "game/game_app.h"
#include "game/ship.h"
#include "game/ship_math.h"
#include "game/track_node.h"

namespace pilot {

enum class Hand { kNone, kLeft, kRight, kNoseUp, kNoseDown };

constexpr double kPi = 3.14159265358979323846;

// The key that turns the ship toward (dx, dz), or none within `slack` (1/4096 turn).
inline Hand Toward(const Ship& ship, double dx, double dz, int32_t slack) {
    // Yaw 0 heads +z, 1024 heads +x.
    const int32_t toward = static_cast<int32_t>(std::lround(std::atan2(dx, dz) * 4096 / (2 * kPi))) & 4095;
    const int32_t off = shipmath::WrapAngle(WrapSub(ship.yaw, toward));
    // The left key turns the yaw down, the right key up.
    return off > slack ? Hand::kLeft : off < -slack ? Hand::kRight : Hand::kNone;
}

// At a fork a good player goes straight on when one way does (in the sample tracks the shorter
// one), else takes the main way.
inline bool TakesBranch(const TrackNode& n) { return n.branch && n.branchSide == n.entryOrientation; }

// The points a good line passes: this piece's waypoints on the way taken, then the next piece's.
inline void LinePoints(const TrackNode& n, Vec3 (&points)[5]) {
    if (TakesBranch(n)) {
        const TrackNode& b = *n.branch;
        const Vec3 p[5] = {n.nodePoints[4], b.nodePoints[1], b.nodePoints[2], b.nodePoints[3], b.nodePoints[3]};
        for (int i = 0; i < 5; ++i) points[i] = p[i];
        return;
    }
    const TrackNode* next = n.next ? n.next : &n;
    const Vec3 p[5] = {n.nodePoints[1], n.nodePoints[2], n.nodePoints[3], next->nodePoints[1], next->nodePoints[2]};
    for (int i = 0; i < 5; ++i) points[i] = p[i];
}

inline Hand RacingLine(const Ship& ship) {
    Vec3 points[5];
    LinePoints(*ship.currentNode, points);
    const double fx = std::sin(ship.yaw * 2 * kPi / 4096), fz = std::cos(ship.yaw * 2 * kPi / 4096);
    for (const Vec3& p : points) {
        const double dx = p.x - static_cast<double>(ship.position.x), dz = p.z - static_cast<double>(ship.position.z);
        if (std::hypot(dx, dz) > 3.0 * 65536 && dx * fx + dz * fz > 0) return Toward(ship, dx, dz, 48);
    }
    return Hand::kNone;
}

// On a climb the ship moves in a vertical plane (x fixed for climb kind 2, z for 1): the line's
// next point ahead lies above or below the nose, measured as the computer pilots measure it.
inline Hand ClimbLine(const Ship& ship) {
    const TrackNode& n = *ship.currentNode;
    const bool alongZ = n.climbKind == 2;
    auto inPlane = [alongZ](const Vec3& v, double& a, double& b) {
        a = alongZ ? static_cast<double>(v.z) : static_cast<double>(v.x);
        b = v.y;
    };
    double ua, ub, fa, fb;
    inPlane(ship.upVector, ua, ub);
    inPlane(ship.forward, fa, fb);
    const double upLength = std::hypot(ua, ub);
    if (upLength == 0) return Hand::kNone;
    Vec3 points[5];
    LinePoints(n, points);
    for (const Vec3& p : points) {
        double da, db;
        inPlane(Vec3{WrapSub(p.x, ship.position.x), WrapSub(p.y, ship.position.y), WrapSub(p.z, ship.position.z)}, da, db);
        const double length = std::hypot(da, db);
        if (length <= 3.0 * 65536 || da * fa + db * fb <= 0) continue;
        // Sine of the angle off the nose, toward the up vector.
        const double off = (da * ua + db * ub) / (length * upLength);
        return off > 0.05 ? Hand::kNoseUp : off < -0.05 ? Hand::kNoseDown : Hand::kNone;
    }
    return Hand::kNone;
}

inline Hand Steer(const Ship& ship) {
    const TrackNode* n = ship.currentNode;
    if (!n || ship.Finished()) return Hand::kNone;
    const bool level = n->climbKind == 0 || (TakesBranch(*n) && n->branchSide <= 3);
    if (!level) return ship.collisionsOff == 0 ? ClimbLine(ship) : Hand::kNone;
    if (ship.collisionsOff == 0) return RacingLine(ship);
    const double dx = n->nodePoints[3].x - static_cast<double>(ship.position.x);
    const double dz = n->nodePoints[3].z - static_cast<double>(ship.position.z);
    if (std::abs(dx) + std::abs(dz) < 65536) return Hand::kNone;
    return Toward(ship, dx, dz, 96);
}

// A player who goes for the pick-ups: on a level piece with walls, toward a pick-up that shows in
// the next piece or the one after on the way taken, while it lies ahead; else as `Steer`. In a
// fork it keeps to the way it takes: off that way's line it would fly into the other.
inline Hand SteerForPickups(const Ship& ship) {
    const TrackNode* n = ship.currentNode;
    if (!n || ship.Finished() || ship.collisionsOff != 0 || n->climbKind != 0 || n->branch) return Steer(ship);
    const double fx = std::sin(ship.yaw * 2 * kPi / 4096), fz = std::cos(ship.yaw * 2 * kPi / 4096);
    const TrackNode* ahead = n;
    for (int k = 0; k < 2; ++k) {
        ahead = TakesBranch(*ahead) ? ahead->branch : ahead->next;
        if (!ahead || ahead->climbKind != 0) break;
        const GameSceneObject* pickup = ahead->nodeObject;
        if (ahead->nodeObjectType != kNodeObjectPickup || !pickup || pickup->hideCounter != 0) continue;
        const double dx = pickup->position.x - static_cast<double>(ship.position.x);
        const double dz = pickup->position.z - static_cast<double>(ship.position.z);
        if (dx * fx + dz * fz > 0 && std::hypot(dx, dz) < 16.0 * 65536) return Toward(ship, dx, dz, 24);
    }
    return Steer(ship);
}

// The game key for a hand: the pitch keys follow the player's choice of inverted keys.
inline int32_t KeyFor(Hand hand) {
    const bool inverted = TheGame && TheGame->upDownKeyMode == 1;
    switch (hand) {
        case Hand::kLeft: return kGameKeyLeft;
        case Hand::kRight: return kGameKeyRight;
        case Hand::kNoseDown: return inverted ? kGameKeyDown : kGameKeyUp;
        case Hand::kNoseUp: return inverted ? kGameKeyUp : kGameKeyDown;
        case Hand::kNone: break;
    }
    return -1;
}

// Keeps the keys held as a hand asks: `hold` (game key, down) presses or releases one of the four
// arrow keys.
template <typename HoldKey>
void Hold(Hand want, Hand& held, HoldKey hold) {
    if (want == held) return;
    if (held != Hand::kNone) hold(KeyFor(held), false);
    if (want != Hand::kNone) hold(KeyFor(want), true);
    held = want;
}

// Keeps the keys held as `Steer` asks.
template <typename HoldKey>
void Drive(const Ship& ship, Hand& held, HoldKey hold) {
    Hold(Steer(ship), held, hold);
}

}  // namespace pilot
