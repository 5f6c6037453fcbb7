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

// A ship that has not reached its waypoint for long aims at the exit of its piece (at a fork,
// after aiming at the branch's exit for a while, at that exit still) and waits anew. Its node
// moves on only when it flies out of the piece: given the next piece while still in this one, the
// tube would pull it over to the other piece's axis. False when the step ends.
bool RecoverWhenStuck(Ship& s, int32_t clock) {
    const TrackNode& n = *s.currentNode;
    const int32_t waited = WrapSub(clock, s.waypointTime);
    int32_t exit = -1;
    if (n.branch) {
        if (waited > 64) s.waypointIndex = 4;
        if (waited > 96) exit = 4;
    } else if (waited > 160 && n.next) {
        exit = 3;
    }
    if (exit >= 0) {
        s.waypointIndex = exit;
        s.waypoint = n.nodePoints[exit];
        s.waypointTime = clock;
    } else if (s.waypointIndex >= 5) {
        s.controlBits = 0;
        return false;
    }
    return true;
}

// Near enough to the waypoint, measured without the height on a level node and within the
// climb's plane on a climbing one.
bool WaypointReached(const Ship& s, const TrackNode& n) {
    const int32_t reach = s.waypointIndex == 3 ? 65536 : 163840;
    Vec3 d = Sub(s.waypoint, s.position);
    if (n.climbKind == 0) d.y = 0;
    if (Within(d, reach)) return true;
    d = Sub(s.position, s.waypoint);
    if (n.climbKind == 1) d.z = 0;
    if (Within(d, reach)) return true;
    d = Sub(s.position, s.waypoint);
    if (n.climbKind == 2) d.x = 0;
    return Within(d, reach);
}

// Turns through bends and forks on a level node, pitches toward the waypoint on a climb.
void SteerTowardWaypoint(Ship& s, const TrackNode& n) {
    const bool levelNode = n.climbKind == 0;
    const Vec3 d = Sub(s.waypoint, s.position);
    int32_t a1 = 0, a2 = 0, dot = 0;
    const Vec3& right = s.rightVector;
    const Vec3& up = s.upVector;
    bool hasA1 = levelNode && AngleBetweenVectors(Vec3{right.x, 0, right.z}, Vec3{d.x, 0, d.z}, a1, dot);
    bool hasA2 = false;
    if (n.climbKind == 2)
        hasA2 = AngleBetweenVectors(Vec3{0, up.y, up.z}, Vec3{0, d.y, d.z}, a2, dot);
    else if (n.climbKind == 1)
        hasA2 = AngleBetweenVectors(Vec3{up.x, up.y, 0}, Vec3{d.x, d.y, 0}, a2, dot);
    s.controlBits = 0;
    s.waypointLane = n.entryOrientation;
    if (levelNode) {
        if (hasA1 && (n.entryOrientation != n.exitSide || n.branch))
            s.controlBits = a1 > 1024 ? kSteerLeft : (a1 < 1024 ? kSteerRight : 0);
        s.pitch = s.pitch * 9 / 10;
    } else if (hasA2) {
        s.controlBits = a2 > 1024 ? kSteerNoseDown : (a2 < 1024 ? kSteerNoseUp : 0);
        s.pitch = Clamp(s.pitch, -1024, 1024);
    }
}

// The node with an object near the ship: its own, the branch's or the next one's.
TrackNode* NodeWithObject(TrackNode& n) {
    if (n.nodeObject) return &n;
    if (n.branch && n.branch->nodeObject) return n.branch;
    if (n.next && n.next->nodeObject) return n.next;
    return nullptr;
}

// Pitches over or under a still obstacle or brake field at the ship's height.
void AvoidObject(Ship& s, const TrackNode& o) {
    const GameSceneObject& object = *o.nodeObject;
    const bool still = object.velocity == Vec3{} && object.spinStep == 0;
    if ((o.nodeObjectType == kNodeObjectObstacle || o.nodeObjectType == kNodeObjectBrake) && still &&
        static_cast<int64_t>(object.position.y) - 32768 < s.position.y &&
        s.position.y < static_cast<int64_t>(object.position.y) + 32768) {
        if (object.position.y > s.position.y) s.pitch = -204;
        else if (object.position.y < s.position.y) s.pitch = 204;
        else s.pitch = (Random() & 1) ? -204 : 204;
    }
}

// Eases the ship toward its own lane height above the piece, once the start is behind it.
void KeepHeight(Ship& s, const TrackNode& n) {
    if (n.climbKind != 0 || s.raceTime < 301 || !n.pieceModel) return;
    const int64_t target = static_cast<int64_t>(n.pieceModel->position.y) + s.aiLaneOffset;
    if (s.position.y < target) s.position.y = WrapAdd(s.position.y, 1024);
    if (s.position.y > target) s.position.y = WrapSub(s.position.y, 1024);
}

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

    if (!currentNode || !RecoverWhenStuck(*this, clock)) return;
    if (aiSection == -1) {
        NextWaypoint();
        return;
    }
    TrackNode& n = *currentNode;
    if (n.straightFlag) waypoint = n.nodePoints[3];
    if (WaypointReached(*this, n)) {
        NextWaypoint();
        return;
    }
    SteerTowardWaypoint(*this, n);

    // Near an object on the level the driver only dodges it; height keeping waits.
    TrackNode* o = NodeWithObject(n);
    if (o && o->climbKind == 0) {
        AvoidObject(*this, *o);
        return;
    }
    KeepHeight(*this, n);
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
