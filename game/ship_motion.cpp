// The player's ship: steering input, the speed bands all ships share, the walk from node to node,
// the steering back after a wall hit and the motion step with the lap line.
#include <algorithm>

#include "engine/core/fixed_math.h"
#include "game/random.h"
#include "game/ship.h"
#include "game/ship_control.h"
#include "game/ship_math.h"
#include "game/sound_effects.h"
#include "game/track_node.h"
#include "game/track_progress.h"
#include "game/tube_side.h"

using namespace shipmath;

namespace {

constexpr int32_t kPitch = 0, kYaw = 1, kRoll = 2;

// The yaw assist toward a side's direction: a sixteenth (or an eighth) of the way, snapping
// when close. No assist for the vertical sides.
void AlignYaw(int32_t& yaw, int32_t side, int32_t divisor) {
    int32_t target = SideYaw(side);
    if (target < 0) return;
    // With divisor 16, yaw 1100 toward +X (1024) moves by 76 / 16 = 4 to 1096; once d is below 16,
    // say 10, the step is 0 and the snap makes yaw exactly 1024.
    int32_t d = WrapAngle(WrapSub(yaw, target));
    yaw = WrapSub(yaw, d / divisor);
    if (d < divisor && d > -divisor) yaw = WrapSub(yaw, d);
}

}  // namespace

void Ship::ApplyPlayerControl(const ShipControl& control) {
    // Each active lock counter ticks down and steers back from the wall once, so up to four
    // WallBounceSteer calls can run in one update.
    for (int32_t& counter : lockCounters) {
        if (counter > 0) {
            --counter;
            WallBounceSteer();
        }
    }
    if (autoThrottle) throttle = 1;
    if (Finished()) throttle = (speed > 0 && viewReversed == 0) ? -1 : 0;
    const int32_t code = control.steer;
    controlBits = code;
    const int32_t skill = environment ? environment->skill : 1;
    if (skill < 2 && code == 0 && currentNode && currentNode->straightFlag == 1)
        AlignYaw(yaw, currentNode->exitSide, 16);

    if (code != 0) {
        // Rates ramp with held time capped at 13: base / 2 + base x h / 80, so base 10240 gives
        // 5120 at first and 5120 + 1664 = 6784 from 13 ticks on.
        int32_t h = std::min(control.heldTicks, 13);
        for (int k = 0; k < 3; ++k)
            turnRates[k] = baseTurnRates[k] / 2 + static_cast<int32_t>(static_cast<int64_t>(baseTurnRates[k]) * h / 80);
        UpdateSpeed();
    } else if (environment && environment->analogSteering) {
        // Offsets are clamped to 35 and divided by 45, so full deflection gives u about 0.78 and a
        // rate of (u² + 2u) / 3, about 0.72 of the base; small offsets turn little.
        int32_t dy = Clamp(control.analogY, -35, 35) * 65536;
        int32_t dx = Clamp(control.analogX, -35, 35) * 65536;
        int32_t u = (dy < 0 ? -dy : dy) / 45;
        int32_t v = (dx < 0 ? -dx : dx) / 45;
        int32_t pitchRate = MulShift16(MulShift16(u, u) + 2 * u, baseTurnRates[kPitch]) / 3;
        if (dy < 0) pitchRate = -pitchRate;
        if (!environment->analogKeyMode) pitchRate = -pitchRate;
        int32_t yawRate = MulShift16(MulShift16(v, v) + 2 * v, baseTurnRates[kYaw]) / 3;
        if (dx < 0) yawRate = -yawRate;
        turnRates[kPitch] = pitchRate;
        turnRates[kYaw] = yawRate;
        turnRates[kRoll] = baseTurnRates[kRoll] / 2;
        // A step that would reach 1024 either way on climbing nodes, or 512 elsewhere, is skipped
        // entirely, leaving pitch as it was.
        int32_t limit = (currentNode && currentNode->climbKind != 0) ? 1024 : 512;
        int32_t next = WrapAdd(pitch, pitchRate);
        if (next > -limit && next < limit) pitch = next;
        yaw = WrapAdd(yaw, yawRate);
        if (roll >= -2047 && roll <= 2047 && roll < 768) roll += std::min(768 - roll, 4 * yawRate);
        if (speed > MulShift16(topSpeed, 45875) && (yawRate < -10 || yawRate > 10))
            speed = MulShift16(speed, turnSpeedFactor);
        UpdateSpeed();
    } else {
        UpdateSpeed();
    }
    UpdateRadius();
    NodeFraction();
}

void Ship::UpdateSpeed() {
    if (pitch > 512) speed = WrapAdd(speed, 3279);
    int32_t a = acceleration;
    const bool ai = computerDriven != 0;
    // Acceleration is multiplied by 3.0 below a third of top speed and by 1.6 below a half;
    // computer ships get 3.2 on lap 1 or 1.4 on a last lap other than the first, plus aiBonus.
    if (speed < topSpeed / 3) {
        if (ai) a = MulShift16(a, aiBonus + (lap == 1 ? 209715 : 196608));
        else a = MulShift16(a, 196608);
    } else if (speed < topSpeed / 2) {
        if (ai) a = MulShift16(a, aiBonus + ((lap == laps && lap != 1) ? 91750 : 104858));
        else a = MulShift16(a, 104858);
    }
    if (throttle == 1 && speed < topSpeed) speed = WrapAdd(speed, a);
    else if (throttle == -1 && speed > 0) speed = WrapSub(speed, WrapMul(4, a));
    if (speed < 0) speed = 0;

    const int32_t fast = MulShift16(topSpeed, 45875);
    const int32_t yawRate = turnRates[kYaw], rollRate = turnRates[kRoll], pitchRate = turnRates[kPitch];
    if (controlBits & kSteerRight) {
        yaw = WrapAdd(yaw, yawRate);
        if (roll >= -2047 && roll <= 2047 && roll < 768)
            roll += ai ? 5 * rollRate : std::min(768 - roll, 4 * rollRate);
        if (speed > fast) speed = MulShift16(speed, turnSpeedFactor);
    }
    if (controlBits & kSteerLeft) {
        yaw = WrapSub(yaw, yawRate);
        if (roll >= -2047 && roll <= 2047 && roll >= -767)
            roll += ai ? -5 * rollRate : std::max(-768 - roll, -4 * rollRate);
        if (speed > fast) speed = MulShift16(speed, turnSpeedFactor);
    }

    // Pitch limit: 341 on level nodes, 1024 on climbs, 2560 once the ship has passed the point 1.0
    // short of the piece model along the node's heading.
    int32_t m = 341;
    if (currentNode && currentNode->climbKind != 0) {
        m = 1024;
        if (currentNode->pieceModel) {
            Vec3 piece = currentNode->pieceModel->position;
            bool passed = false;
            switch (currentNode->heading) {
                case 3: passed = position.z > WrapSub(piece.z, 65536); break;
                case 1: passed = position.z < WrapAdd(piece.z, 65536); break;
                case 0: passed = position.x > WrapSub(piece.x, 65536); break;
                case 2: passed = position.x < WrapAdd(piece.x, 65536); break;
                default: break;
            }
            if (passed) m = 2560;
        }
    }
    if ((controlBits & kSteerNoseUp) && static_cast<int64_t>(pitch) - pitchRate > -m) pitch -= 5 * pitchRate / 4;
    if ((controlBits & kSteerNoseDown) && static_cast<int64_t>(pitch) + pitchRate < m) pitch += 5 * pitchRate / 4;
    AdvanceNode();
}

void Ship::AdvanceNode() {
    // Saved before any count below, so after the call checkpointCount - checkpointSeen is 1
    // exactly when this step entered a new checkpoint.
    checkpointSeen = checkpointCount;
    TrackNode* n = currentNode;
    if (!n) return;
    // A checkpoint counts on entering a node whose nonzero number differs from the node before it,
    // so several nodes of one checkpoint count once.
    if (previousNode && previousNode != n && n->checkpointNumber != 0 &&
        n->checkpointNumber != previousNode->checkpointNumber)
        ++checkpointCount;
    previousNode = n;

    TrackNode* ahead = NodePast(*n, position);
    if (!ahead) {
        if (computerDriven && !isGhost) return;
        if (TrackNode* back = NodeBefore(*n, position)) {
            currentNode = back;
            crashCount = 0;
        }
        return;
    }

    currentNode = ahead;
    crashCount = 0;
    if (!computerDriven || isGhost) return;
    waypointIndex = 1;
    waypointTime = RaceClock();
    if (ahead->branch) {
        int32_t track = environment ? environment->currentTrack : 1;
        // On a branch node a computer ship aims at nodePoints[4] instead of [1]: half the time on
        // tracks up to 16, and when Random() % 7 is 0 beyond.
        bool takeBranch = track <= 16 ? (Random() & 1) != 0 : Random() % 7 == 0;
        if (takeBranch) waypointIndex = 4;
    }
    waypoint = ahead->nodePoints[waypointIndex];
}

void Ship::WallBounceSteer() {
    Vec3 toAxis = Sub(axisPoint, position);
    Vec3 push{toAxis.x / 16, toAxis.y / 16, toAxis.z / 16};
    // The axis point is the one the last contact found, before the move that followed it.
    PushBy(push);
    int32_t a1 = 0, a2 = 0, dot = 0;
    // The right vector is compared with the axis direction in the horizontal plane; on climbs the
    // up vector is compared in the YZ (climb 2) or XY (climb 1) plane instead.
    bool hasA1 = AngleBetweenVectors(Vec3{rightVector.x, 0, rightVector.z}, Vec3{axisDirection.x, 0, axisDirection.z}, a1, dot);
    bool hasA2 = false;
    const int32_t climb = currentNode ? currentNode->climbKind : 0;
    if (climb == 2)
        hasA2 = AngleBetweenVectors(Vec3{0, upVector.y, upVector.z}, Vec3{0, axisDirection.y, axisDirection.z}, a2, dot);
    else if (climb == 1)
        hasA2 = AngleBetweenVectors(Vec3{upVector.x, upVector.y, 0}, Vec3{axisDirection.x, axisDirection.y, 0}, a2, dot);
    // Steering bits are dropped for this update; an angle up to 1024 turns one way by a rate step,
    // a larger one the other.
    controlBits = 0;
    if (climb != 0) {
        if (hasA2) pitch = a2 <= 1024 ? WrapSub(pitch, turnRates[kPitch]) : WrapAdd(pitch, turnRates[kPitch]);
    } else if (hasA1) {
        yaw = a1 <= 1024 ? WrapAdd(yaw, turnRates[kYaw]) : WrapSub(yaw, turnRates[kYaw]);
    }
    throttle = 1;
    if (Finished()) throttle = (speed > 0 && viewReversed == 0) ? -1 : 0;
}

void Ship::MovePlayer() {
    shownPitch = pitch;
    shownYaw = yaw;
    // Roll decays by a tenth each update, so 500 becomes 450; shownPitch and shownYaw keep the
    // values from before this step's changes.
    roll = roll * 9 / 10;
    shownRoll = roll;
    TrackNode* n = currentNode;
    const bool pitchBits = (controlBits & kSteerPitch) != 0;
    const int32_t climb = n ? n->climbKind : 0;
    bool level = climb == 0;
    if (!level && n->branch && IsLevelSide(n->branchSide) && onBend == 0) level = true;

    if (!level) {
        bool straightClimb = n->entryOrientation == n->exitSide;
        bool pull = straightClimb || (n->branch && IsVerticalSide(n->branchSide) && onBend == 0);
        if (pull && !pitchBits) {
            // With no pitch input, a pull draws pitch a quarter of the way to 1024 on its own
            // side: 200 becomes 200 + 824 / 4 = 406, while exactly 0 stays 0.
            if (pitch < 0) pitch += (-1024 - pitch) >> 2;
            if (pitch > 0) pitch += (1024 - pitch) >> 2;
        }
    } else {
        if (!pitchBits) {
            pitch -= pitch / 4;
            if (pitch >= -3 && pitch <= 3) pitch = 0;
        }
        if (noseDownAssist && controlBits == 0 && n && n->pieceModel &&
            static_cast<int64_t>(position.y) < static_cast<int64_t>(n->pieceModel->position.y) + halfTubeSize / 2 &&
            pitch < 32)
            pitch += turnRates[kPitch] / 4;
        Vec3 push = n ? n->push : Vec3{};
        // Dividing by 2.0 halves the sum, so the slide settles toward the node's push: with push 4
        // and slide 0 it goes 2, 3, 3.5.
        slideVelocity = DivideVector(Add(push, slideVelocity), 131072);
        if (crashCount < 3) position = Add(position, slideVelocity);
    }

    if (climb != 0) {
        if (n->entryOrientation >= 0 && n->entryOrientation <= 3) waypointLane = n->entryOrientation;
        int32_t target = SideYaw(waypointLane);
        if (target >= 0) {
            yawError = WrapAngle(WrapSub(yaw, target));
            const int32_t skill = environment ? environment->skill : 1;
            // Computer ships always have their yaw drawn an eighth toward the lane's side and
            // snapped within 8; the player's ship does only below skill 2 when not yawing.
            if (computerDriven || (skill < 2 && (controlBits & kSteerYaw) == 0)) {
                yaw = WrapSub(yaw, yawError / 8);
                if (yawError < 8 && yawError > -8) yaw = WrapSub(yaw, yawError);
            }
        }
    }

    Mat3 r1, r2, r3;
    Mat3::RotationY(r2, yaw);
    Mat3::RotationZ(r3, roll);
    Mat3 m;
    // On climbs pitch turns about Z (climb 1) or X (climb 2), its sign set by the lane side,
    // before yaw and roll.
    if (climb == 1) {
        Mat3::RotationZ(r1, waypointLane == kSideMinusX ? -pitch : pitch);
        m = Product(Product(r1, r2), r3);
    } else if (climb == 2) {
        Mat3::RotationX(r1, waypointLane == kSidePlusZ ? pitch : -pitch);
        m = Product(Product(r1, r2), r3);
    } else {
        m = YawPitchRoll(yaw, pitch, roll);
    }
    SetOrientation(m);
    forward = Transform(m, Vec3{0, 0, 65536});
    Mat3 rx;
    Mat3::RotationX(rx, pitch);
    Mat3 attitude = Product(r2, rx);
    upVector = Transform(attitude, Vec3{0, -65536, 0});
    rightVector = Transform(attitude, Vec3{65536, 0, 0});

    if (boostTime > 0) {
        --boostTime;
        // The bonus is 0.3 per remaining tick and reaches 0 on the last: boostTime 10 gives 9 x
        // 19661 = 176949, about 2.7.
        boostSpeedBonus = WrapMul(boostTime, 19661);
    }
    // A running boost carries the ship as fast as the slider and the engine say it goes.
    const int32_t moving = WrapAdd(speed, boostSpeedBonus);
    // Dividing by 100 gives world units per update: moving at 100.0 along +Z moves 1.0.
    velocity = Vec3{MulShift16(moving, forward.x) / 100, MulShift16(moving, forward.y) / 100, MulShift16(moving, forward.z) / 100};

    // The line is tested from the position before the move, with this update's velocity.
    CountLapLine(true);
    position = Add(position, velocity);
}

void Ship::PushBy(Vec3 push) {
    if (LapLineCrossing(position.z, push.z) != 0) push.z = 0;
    position = Add(position, push);
}

void Ship::CountLapLine(bool lapSound) {
    switch (LapLineCrossing(position.z, velocity.z)) {
        case 1:
            // On the last lap a crossing adds no sound or checkpoint but still raises lap past
            // laps, which makes Finished true: with laps 3, lap 3 becomes 4.
            if (lap < laps) {
                if (lapSound && environment && environment->playSound) environment->playSound(kSfxLap, 255, -1, 0);
                ++checkpointCount;
            }
            ++lap;
            lapStartTime = RaceClock();
            break;
        case -1:
            --lap;
            break;
        default:
            break;
    }
}
