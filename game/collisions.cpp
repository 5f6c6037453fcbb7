// Tube containment: the axis of the piece at the ship, the allowed radius, wall and obstacle
// hits; the node-object contact test and the push between ships.
#include <algorithm>

#include "engine/render3d/model.h"
#include "engine/render3d/model_instance.h"
#include "game/random.h"
#include "game/ship.h"
#include "game/ship_collide.h"
#include "game/ship_math.h"
#include "game/track_node.h"
#include "game/tube_side.h"

using namespace shipmath;

namespace {

// This is added to the radius fraction before scaling by halfTubeSize, so climbing pieces allow a
// little more distance from the axis.
constexpr int32_t kClimbRadiusExtra = 6554;  // 0.1 more room on climbing pieces

// c x num / den per component in 64 bits; den is never 0 here.
Vec3 ScaleRatio(const Vec3& v, int32_t num, int32_t den) {
    // The 64-bit product avoids overflow: v.x 131072 with num 3 and den 2 gives 196608.
    return Vec3{static_cast<int32_t>(static_cast<int64_t>(v.x) * num / den),
                static_cast<int32_t>(static_cast<int64_t>(v.y) * num / den),
                static_cast<int32_t>(static_cast<int64_t>(v.z) * num / den)};
}

// Pushes the value further from zero by amount; zero counts as positive and grows upward.
int32_t AwayFromZero(int32_t value, int32_t amount) { return value >= 0 ? WrapAdd(value, amount) : WrapSub(value, amount); }


// The straight axis of the piece through the ship's cross-section, for travel along side t.
Vec3 StraightAxisPoint(const Vec3& position, const Vec3& piece, int32_t t) {
    // Only the coordinate along the direction of travel is kept from the ship: sides 1 and 3 keep
    // z, sides 0 and 2 keep x, and any other side keeps y.
    Vec3 a = position;
    if (t == 3 || t == 1) {
        a.x = piece.x;
        a.y = piece.y;
    } else if (t == 0 || t == 2) {
        a.y = piece.y;
        a.z = piece.z;
    } else {
        a.x = piece.x;
        a.z = piece.z;
    }
    return a;
}

// The bend's axis point nearest the ship and its direction of travel along side t; false when the
// piece has no pivot to turn around.
bool BendAxis(const TrackNode& n, const Vec3& position, const Vec3& piece, int32_t t, Vec3& point, Vec3& direction) {
    const Vec3& p0 = n.nodePoints[0];
    // nodePoints[0] is the pivot, and the distance from the piece centre to it is the bend's
    // radius; zero means there is nothing to turn around.
    const int32_t arm = VectorLength(Sub(piece, p0));
    if (arm == 0) return false;
    Vec3 q = position;
    if (n.climbKind == 0) q.y = piece.y;
    else if (n.climbKind == 1) q.z = piece.z;
    else q.x = piece.x;
    const Vec3 out = Sub(q, p0);
    int32_t reach = VectorLength(out);
    if (reach == 0) reach = 1;
    // The ship, flattened into the bend's plane, is pushed out or pulled in along its line from
    // the pivot to radius arm. At arm 10 and reach 5, out is doubled.
    point = Add(p0, ScaleRatio(out, arm, reach));
    const Vec3 r = DivideVector(Sub(point, p0), arm);
    Vec3 first, second;
    if (n.climbKind == 0) {
        // The two tangents lie in the bend's plane, perpendicular to the radial direction, and the
        // one with a positive dot product against travel side t is chosen.
        first = Vec3{r.z, 0, WrapNeg(r.x)};
        second = Vec3{WrapNeg(r.z), 0, r.x};
    } else if (n.climbKind == 1) {
        first = Vec3{r.y, WrapNeg(r.x), 0};
        second = Vec3{WrapNeg(r.y), r.x, 0};
    } else {
        first = Vec3{0, r.z, WrapNeg(r.y)};
        second = Vec3{0, WrapNeg(r.z), r.y};
    }
    direction = DotProduct(first, SideDirection(t)) > 0 ? first : second;
    return true;
}

// Sets the ship's axis: the straight one or the bend's, whichever is nearer where the piece has
// both. True when it is the bend's.
bool ChooseAxis(Ship& ship, const TrackNode& n, int32_t t, const Vec3& piece) {
    // A branch node tests both axes; otherwise an exit side equal to t means a straight piece and
    // any other exit side means a bend.
    bool straight = n.exitSide == t || n.branch;
    bool bend = n.exitSide != t || n.branch;
    Vec3 a1, d1, a2, d2;
    if (straight) {
        ship.travelSide = t;
        a1 = StraightAxisPoint(ship.position, piece, t);
        d1 = SideDirection(t);
    }
    if (bend && !BendAxis(n, ship.position, piece, t, a2, d2)) {
        // No pivot to turn around: only the straight axis can hold the ship.
        bend = false;
        if (!straight) {
            straight = true;
            ship.travelSide = t;
            a1 = ship.position;
            d1 = SideDirection(t);
        }
    }
    bool useBend = bend;
    // On a tie the bend axis wins.
    if (straight && bend) useBend = VectorLength(Sub(a2, ship.position)) <= VectorLength(Sub(a1, ship.position));
    ship.axisPoint = useBend ? a2 : a1;
    ship.axisDirection = useBend ? d2 : d1;
    ship.onBend = useBend ? 1 : 0;
    // axisPart is 1 when the bend is used or no bend axis was available, and 2 when the straight
    // axis beat a bend.
    ship.axisPart = useBend || !bend ? 1 : 2;
    return useBend;
}

// An obstacle on a level piece throws the ship off over or under it.
void HitObstacle(Ship& ship, const TrackNode& n) {
    const Vec3& o = n.nodeObject->position;
    const bool alongZ = RunsAlongZ(n.exitSide);
    Vec3& position = ship.position;
    // Vertical distance counts double, so the contact zone is flattened in height. The ship is
    // thrown off only within 65536 of the object.
    Vec3 v{alongZ ? 0 : WrapSub(position.x, o.x), WrapMul(2, WrapSub(position.y, o.y)),
           alongZ ? WrapSub(position.z, o.z) : 0};
    const int32_t length = VectorLength(v);
    if (length >= 65536) return;
    ship.nodeEffect = kEffectLightCrash;
    // The ship is set back out to the rim of that zone along v. When v has zero length, it is
    // placed directly at the object's coordinates.
    if (length != 0) v = DivideVector(v, length);
    const bool below = position.y < o.y;
    position.y = WrapAdd(o.y, v.y);
    if (alongZ) position.z = WrapAdd(o.z, v.z);
    else position.x = WrapAdd(o.x, v.x);
    // Only ships above wallSpeedFactor of top speed lose speed: to about 0.9 along z and about 0.8
    // along x.
    if (ship.speed > MulShift16(ship.wallSpeedFactor, ship.topSpeed))
        ship.speed = MulShift16(ship.speed, alongZ ? 58982 : 52429);
    ship.pitch = below ? -170 : 170;
    const int32_t coin = Random() % 2;
    ship.roll = ship.shownRoll = alongZ ? coin * 4096 - 2048 : coin * 2048 - 2048;
}

// Past the wall of a level piece, within h of its middle height: the ship turns back along the
// axis, locks its steering that way, and a hard hit rolls and slows it.
void GlanceOffSideWall(Ship& ship, const TrackNode& n, const Vec3& piece, int32_t h, int32_t excess) {
    const Vec3& position = ship.position;
    int32_t angle = 0, dot = 0;
    // Nothing happens on a narrowing piece, outside the band h around the piece's height, when no
    // angle can be measured, or at an angle of exactly 1024.
    if (n.entryRadius > n.exitRadius || static_cast<int64_t>(position.y) - piece.y >= h ||
        static_cast<int64_t>(piece.y) - position.y >= h ||
        !AngleBetweenVectors(Vec3{ship.rightVector.x, 0, ship.rightVector.z},
                             Vec3{ship.axisDirection.x, 0, ship.axisDirection.z}, angle, dot) ||
        angle == 1024)
        return;
    const bool steering = !ship.computerDriven && ship.controlBits != 0;
    // A steering player turns back by the full difference, while others turn back by half. With
    // angle 1100, k is 76 or 38.
    const int32_t k = (angle - 1024) * (steering ? 4 : 2) / 4;
    ship.yaw = WrapSub(ship.yaw, k);
    ship.nodeEffect = kEffectCrash;
    // The lock counter is chosen by the side that was hit.
    ship.lockCounters[angle > 1024 ? 1 : 0] = ship.lockLength;
    // Roll and speed loss apply only on the first step of a contact, because previousNodeEffect
    // holds the last step's effect.
    if (ship.previousNodeEffect != 0) return;
    const bool hard = angle > 1024 ? k >= 205 : k < -204;
    if (ship.speed > ship.topSpeed / 2 && excess > 2048) {
        ship.roll = AwayFromZero(ship.roll, Random() % 2048);
        ship.speed = MulShift16(ship.speed, hard && !ship.computerDriven ? 45875 : 52429);
    }
    if (ship.speed > MulShift16(ship.topSpeed, 49152) && excess > 6000)
        ship.roll = AwayFromZero(ship.roll, Random() % 2048);
}

// Past the wall of a climbing piece, within h of its middle: the ship pitches back along the
// axis and slows.
void GlanceOffClimbWall(Ship& ship, const TrackNode& n, const Vec3& piece, int32_t h) {
    const Vec3& up = ship.upVector;
    const Vec3& axis = ship.axisDirection;
    int32_t angle = 0, dot = 0;
    bool hasAngle = false;
    int64_t across = 0;
    if (n.climbKind == 2) {
        hasAngle = AngleBetweenVectors(Vec3{0, up.y, up.z}, Vec3{0, axis.y, axis.z}, angle, dot);
        across = static_cast<int64_t>(ship.position.x) - piece.x;
    } else {
        hasAngle = AngleBetweenVectors(Vec3{up.x, up.y, 0}, Vec3{axis.x, axis.y, 0}, angle, dot);
        across = static_cast<int64_t>(ship.position.z) - piece.z;
    }
    if (!hasAngle || across >= h || -across >= h || angle == 1024) return;
    // A player's pitch is corrected by the full angle difference. Computer ships get at least 256
    // upward, or at least -256 downward.
    const int32_t turn = (angle - 1024) * 4 / 4;
    if (!ship.computerDriven) ship.pitch = WrapAdd(ship.pitch, turn);
    else if (angle > 1024) ship.pitch = WrapAdd(ship.pitch, 256);
    else ship.pitch = WrapAdd(ship.pitch, std::min((angle - 1024) * 6 / 4, -256));
    ship.nodeEffect = kEffectCrash;
    // Speed falls to about 0.98 for computer ships and about 0.8 for players.
    ship.speed = MulShift16(ship.speed, ship.computerDriven ? 64225 : 52429);
    ship.lockCounters[angle > 1024 ? 3 : 2] = ship.lockLength;
}

}  // namespace

// A point counts as inside only when it is strictly behind the plane of every face, so the test
// treats the mesh as convex. A missing model or a bad vertex index gives 0.
int32_t IsPointInsideMesh(const GameSceneObject& object, const Vec3& p) {
    if (object.lod[0] == -1) return 0;
    ModelInstance* instance = GetModelInstance(object.lod[0]);
    if (!instance || !instance->model) return 0;
    const Model& model = *instance->model;
    for (int32_t f = 0; f < model.faceCount; ++f) {
        const ModelFace& face = model.faces[f];
        // Only the first three corners of a face define its plane; faces with fewer corners are
        // ignored.
        if (face.CornerCount() < 3) continue;
        Vec3 w[3];
        for (int k = 0; k < 3; ++k) {
            int32_t index = face.corners[k].index;
            if (index < 0 || index >= model.vertexCount) return 0;
            w[k] = Add(Transform(object.rotation, model.vertices[index]), object.position);
        }
        Vec3 n;
        CrossProduct(n, Sub(w[1], w[0]), Sub(w[2], w[0]));
        if (DotProduct(n, Sub(p, w[0])) >= 0) return 0;
    }
    return 1;
}

void Ship::UpdateRadius() {
    TrackNode* n = currentNode;
    if (!n) return;
    radiusFraction = n->entryRadius;
    if (n->entryRadius != n->exitRadius) {
        // Past the gate, or before nodePoints[0], the radius stays at the entry value. Inside the
        // gate it is interpolated.
        int32_t d = AlongSide(Sub(position, n->nodePoints[0]), n->entryOrientation);
        if (d >= 0 && d < gateSize) {
            // With entry 65536, exit 32768, gateSize 100 and d 50, the slope is -21474836 and the
            // radius comes to 65536 - 16384 = 49152.
            int64_t slope = (static_cast<int64_t>(n->exitRadius - n->entryRadius) << 16) / gateSize;
            radiusFraction = static_cast<int32_t>(n->entryRadius + ((slope * d) >> 16));
        }
    }
    radiusNode = n;
    if (collisionsOff == 0) ResolveCollisions();
}

int32_t Ship::ResolveCollisions() {
    TrackNode* n = currentNode;
    // The last step's effect is saved before being cleared, so the wall handlers can tell a new
    // contact from an ongoing one.
    previousNodeEffect = nodeEffect;
    nodeEffect = 0;
    axisPart = 0;
    if (!n || !n->pieceModel) return 0;
    TrackNode* pv = n->previous;
    // The side of travel is the previous node's branch side when this node is its branch, and its
    // exit side otherwise. The first node uses its own entry orientation.
    const int32_t t = !pv ? n->entryOrientation : (pv->branch == n ? pv->branchSide : pv->exitSide);
    const Vec3 piece = n->pieceModel->position;
    const bool useBend = ChooseAxis(*this, *n, t, piece);

    const int32_t allowed =
        MulShift16(halfTubeSize, n->climbKind != 0 ? radiusFraction + kClimbRadiusExtra : radiusFraction);
    const int32_t r = VectorLength(Sub(axisPoint, position));
    // Obstacle hits are checked only on the straight axis of a piece whose exit side is level.
    if (!useBend && n->nodeObject && n->nodeObjectType == kNodeObjectObstacle && IsLevelSide(n->exitSide))
        HitObstacle(*this, *n);
    if (r > allowed) {
        const int32_t excess = WrapSub(r, allowed);
        // The height band is three quarters of the unextended allowed radius.
        const int32_t h = MulShift16(halfTubeSize, radiusFraction) * 3 / 4;
        if (n->specialKind != 1 && n->climbKind == 0) GlanceOffSideWall(*this, *n, piece, h, excess);
        if (n->specialKind != 1 && n->climbKind != 0) GlanceOffClimbWall(*this, *n, piece, h);
        // The ship moves toward the axis by excess/r of its distance and ends exactly at the
        // allowed radius. With r 100 and allowed 80, it moves 20/100 of the way.
        if (r != 0) position = Add(position, ScaleRatio(Sub(axisPoint, position), excess, r));
    }

    // axisOffset is the distance from the axis as a 16.16 fraction of the allowed radius, so 65536
    // means the ship is on the wall.
    if (allowed != 0) axisOffset = static_cast<int32_t>((static_cast<int64_t>(r) << 16) / allowed);
    // Every effect, whether from an obstacle or a wall, costs another 6554 of speed.
    if (nodeEffect != 0) speed = WrapSub(speed, 6554);
    return nodeEffect;
}

int32_t Ship::TouchesNodeObject() {
    wallTouch = 0;
    if (!currentNode || !currentNode->nodeObject) return 0;
    GameSceneObject* object = currentNode->nodeObject;
    switch (currentNode->nodeObjectType) {
        // For type 4, the ship touches the object when any object in the chain lies within 98304
        // of it.
        case 4:
            for (GameSceneObject* o = object; o; o = o->chainedChild)
                if (VectorLength(Sub(o->position, position)) < 98304) return 1;
            return 0;
        case 5:
            return 0;
        default:
            wallTouch = IsPointInsideMesh(*object, position);
            return wallTouch;
    }
}

// Each other ship closer than 16384 is pushed away by the same amount that ship i is pushed toward
// it. The result is the index of the last ship touched, or -1.
int32_t CollideShips(Ship* const* ships, int32_t count, int32_t i) {
    int32_t touched = -1;
    if (i < 0 || i >= count || !ships[i]) return -1;
    Ship& a = *ships[i];
    for (int32_t j = 0; j < count; ++j) {
        if (j == i || !ships[j]) continue;
        Ship& b = *ships[j];
        Vec3 d = Sub(a.position, b.position);
        if (VectorLength(d) < 16384) {
            Vec3 half = DivideVector(d, 131072);
            a.PushBy(half);
            b.PushBy(Vec3{-half.x, -half.y, -half.z});
            touched = j;
        }
    }
    return touched;
}
