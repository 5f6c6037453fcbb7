// The computer driver: throttle, waypoints through the points of each node, recovery when
// stuck, steering, obstacle avoidance and height keeping; and its motion step.
#include <algorithm>

#include "engine/core/fixed_math.h"
#include "game/random.h"
#include "game/ship.h"
#include "game/ship_control.h"
#include "game/ship_math.h"
#include "game/track_node.h"

using namespace shipmath;

namespace {

bool Within(const Vec3& d, int32_t r) { return VectorLength(d) < r; }

}  // namespace

void Ship::DriveAI() {
    const int32_t clock = RaceClock();
    if (lap == laps && speed > MulShift16(aiSpeedLimit, topSpeed)) throttle = -1;
    if (lap <= laps && speed < topSpeed) throttle = 1;

    if (Finished()) {
        controlBits = 0;
        UpdateSpeed();
        UpdateRadius();
        NodeFraction();
        return;
    }
    UpdateSpeed();
    controlBits = 0;
    UpdateRadius();
    NodeFraction();

    TrackNode* n = currentNode;
    if (!n) return;
    int32_t waited = WrapSub(clock, waypointTime);
    bool moved = false;
    if (n->branch) {
        if (waited > 64) waypointIndex = 4;
        if (waited > 96) {
            n = currentNode = n->branch;
            moved = true;
        }
    } else if (waited > 160 && n->next) {
        n = currentNode = n->next;
        moved = true;
    }
    if (moved) {
        waypointIndex = 1;
        waypoint = n->nodePoints[1];
        waypointTime = clock;
    } else if (waypointIndex >= 5) {
        controlBits = 0;
        return;
    }

    if (aiSection == -1) {
        NextWaypoint();
        return;
    }

    const bool levelNode = n->climbKind == 0;
    int32_t reach = waypointIndex == 3 ? 65536 : 163840;
    if (n->straightFlag) waypoint = n->nodePoints[3];
    Vec3 d = Sub(waypoint, position);
    if (levelNode) d.y = 0;
    bool reached = Within(d, reach);
    if (!reached) {
        d = Sub(position, waypoint);
        if (n->climbKind == 1) d.z = 0;
        reached = Within(d, reach);
    }
    if (!reached) {
        d = Sub(position, waypoint);
        if (n->climbKind == 2) d.x = 0;
        reached = Within(d, reach);
    }
    if (reached) {
        NextWaypoint();
        return;
    }

    d = Sub(waypoint, position);
    int32_t a1 = 0, a2 = 0, dot = 0;
    bool hasA1 = levelNode && AngleBetweenVectors(Vec3{rightVector.x, 0, rightVector.z}, Vec3{d.x, 0, d.z}, a1, dot);
    bool hasA2 = false;
    if (n->climbKind == 2)
        hasA2 = AngleBetweenVectors(Vec3{0, upVector.y, upVector.z}, Vec3{0, d.y, d.z}, a2, dot);
    else if (n->climbKind == 1)
        hasA2 = AngleBetweenVectors(Vec3{upVector.x, upVector.y, 0}, Vec3{d.x, d.y, 0}, a2, dot);
    controlBits = 0;
    waypointLane = n->entryOrientation;
    if (levelNode) {
        if (hasA1 && (n->entryOrientation != n->exitSide || n->branch))
            controlBits = a1 > 1024 ? kSteerLeft : (a1 < 1024 ? kSteerRight : 0);
        pitch = pitch * 9 / 10;
    } else if (hasA2) {
        controlBits = a2 > 1024 ? kSteerNoseDown : (a2 < 1024 ? kSteerNoseUp : 0);
        pitch = Clamp(pitch, -1024, 1024);
    }

    TrackNode* o = n->nodeObject ? n : (n->branch && n->branch->nodeObject ? n->branch
                                                                           : (n->next && n->next->nodeObject ? n->next : nullptr));
    if (o && o->climbKind == 0) {
        const GameSceneObject& object = *o->nodeObject;
        bool still = object.velocity == Vec3{} && object.spinStep == 0;
        if ((o->nodeObjectType == kNodeObjectObstacle || o->nodeObjectType == kNodeObjectBrake) && still &&
            static_cast<int64_t>(object.position.y) - 32768 < position.y &&
            position.y < static_cast<int64_t>(object.position.y) + 32768) {
            if (object.position.y > position.y) pitch = -204;
            else if (object.position.y < position.y) pitch = 204;
            else pitch = (Random() & 1) ? -204 : 204;
        }
        return;
    }

    if (levelNode && raceTime >= 301 && n->pieceModel) {
        int64_t target = static_cast<int64_t>(n->pieceModel->position.y) + aiLaneOffset;
        if (position.y < target) position.y = WrapAdd(position.y, 1024);
        if (position.y > target) position.y = WrapSub(position.y, 1024);
    }
}

void Ship::NextWaypoint() {
    controlBits = 0;
    ++waypointIndex;
    waypointTime = RaceClock();
    if (currentNode && waypointIndex >= 0 && waypointIndex <= 4) waypoint = currentNode->nodePoints[waypointIndex];
    aiSection = 0;
}

void Ship::MoveAI() {
    shownPitch = (3 * shownPitch + pitch) / 4;
    shownYaw = static_cast<int32_t>((7 * static_cast<int64_t>(shownYaw) + yaw) / 8);
    shownRoll = (7 * shownRoll + roll) / 8;
    roll = Clamp(roll * 63 / 64, -1024, 1024);

    TrackNode* n = currentNode;
    const bool levelNode = !n || n->climbKind == 0;
    if (levelNode) {
        pitch = Clamp(pitch, -682, 682);
        if (noseDownAssist && controlBits == 0 && n && n->pieceModel &&
            static_cast<int64_t>(position.y) < static_cast<int64_t>(n->pieceModel->position.y) + halfTubeSize / 2 &&
            pitch < 32)
            pitch += turnRates[0] / 4;
        Vec3 push = n ? n->push : Vec3{};
        slideVelocity = DivideVector(Add(push, slideVelocity), 131072);
        position = Add(position, slideVelocity);
    }

    hoverPhase += 8;
    if (hoverPhase >= 8192 || hoverPhase < 0) hoverPhase = 0;
    hoverYaw = SineTable[(hoverPhase * 3 / 2) & 4095] >> 26;
    if (!n || !n->straightFlag) hoverPhase = hoverYaw = 0;

    SetOrientation(YawPitchRoll(WrapAdd(shownYaw, hoverYaw), shownPitch, shownRoll));
    forward = Transform(YawPitchRoll(WrapAdd(yaw, hoverYaw), pitch, roll), Vec3{0, 0, 65536});
    Mat3 ry, rx;
    Mat3::RotationY(ry, yaw);
    Mat3::RotationX(rx, pitch);
    Mat3 attitude = Product(ry, rx);
    upVector = Transform(attitude, Vec3{0, -65536, 0});
    rightVector = Transform(attitude, Vec3{65536, 0, 0});

    velocity = Vec3{MulShift16(speed, forward.x) / 100, MulShift16(speed, forward.y) / 100, MulShift16(speed, forward.z) / 100};
    CountLapLine(false);

    if (n && n->climbKind != 0) {
        if (n->entryOrientation >= 0 && n->entryOrientation <= 3) waypointLane = n->entryOrientation;
        int32_t target = SideYaw(waypointLane);
        const int32_t skill = environment ? environment->skill : 1;
        if (target >= 0) {
            yawError = WrapAngle(WrapSub(yaw, target));
            if (computerDriven || (skill < 2 && (pitch > 512 || pitch < -512))) {
                yaw = WrapSub(yaw, yawError / 16);
                if (yawError < 16 && yawError > -16) yaw = WrapSub(yaw, yawError);
            }
        }
    } else if (n && n->straightFlag) {
        int32_t target = SideYaw(n->exitSide);
        if (target >= 0) {
            int32_t e = WrapAngle(WrapSub(yaw, target));
            yaw = static_cast<int32_t>((16 * static_cast<int64_t>(yaw) - e) / 16);
            if (e < 16 && e > -16) yaw = WrapSub(yaw, e);
        }
    }
    position = Add(position, velocity);
}
