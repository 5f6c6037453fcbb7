/*
 * 16.16 vector helpers: a transposed rotation, scaling and division by a scalar, a length taken
 * exactly from a 64-bit sum of squares, the angle between two vectors from an arc-cosine table,
 * and rotation steps that premultiply an object's orientation matrix.
 */
#include "game/vector_ops.h"

#include <cstdint>

#include "engine/core/fixed_math.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/mat3_ops.h"
#include "game/game_scene_object.h"

void TransformVectorTransposed(Vec3& v, const Mat3& m) {
    // The components are copied first because v is overwritten in place. Each output reads a
    // column of m.
    const int32_t x = v.x, y = v.y, z = v.z;
    v.x = WrapAdd(WrapAdd(MulShift30(m.m[0][0], x), MulShift30(m.m[1][0], y)), MulShift30(m.m[2][0], z));
    v.y = WrapAdd(WrapAdd(MulShift30(m.m[0][1], x), MulShift30(m.m[1][1], y)), MulShift30(m.m[2][1], z));
    v.z = WrapAdd(WrapAdd(MulShift30(m.m[0][2], x), MulShift30(m.m[1][2], y)), MulShift30(m.m[2][2], z));
}

int32_t ClampUnitMagnitude(int32_t x) {
    // The magnitude is formed in 64 bits so that INT32_MIN does not overflow when negated.
    int64_t magnitude = x < 0 ? -static_cast<int64_t>(x) : x;
    return magnitude > kFixedOne ? kFixedOne : static_cast<int32_t>(magnitude);
}

Vec3& ScaleVector(Vec3& out, int32_t x, int32_t y, int32_t z, int32_t s) {
    out.x = MulShift16(x, s);
    out.y = MulShift16(y, s);
    out.z = MulShift16(z, s);
    return out;
}

namespace {

int32_t DivideComponent(int32_t c, int32_t s) {
    // The shift is done on the unsigned 64-bit value so that negative components shift without
    // signed overflow. For example, 1.0 / 2.0 gives (65536 << 16) / 131072 = 32768, which is 0.5.
    return static_cast<int32_t>(static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(c)) << 16) / s);
}

}  // namespace

void DivideVector(Vec3& v, int32_t s) {
    if (s == 0) return;
    v.x = DivideComponent(v.x, s);
    v.y = DivideComponent(v.y, s);
    v.z = DivideComponent(v.z, s);
}

Vec3& DivideVectorInto(Vec3& out, int32_t x, int32_t y, int32_t z, int32_t s) {
    out = Vec3{x, y, z};
    DivideVector(out, s);
    return out;
}

int32_t VectorLength(const Vec3& v) {
    const uint64_t sum = static_cast<uint64_t>(static_cast<int64_t>(v.x) * v.x) +
                         static_cast<uint64_t>(static_cast<int64_t>(v.y) * v.y) +
                         static_cast<uint64_t>(static_cast<int64_t>(v.z) * v.z);
    // The 64-bit sum is a square with 32 fraction bits. Shifting it by 16 gives a 16.16 square for
    // FixedSqrt.
    uint64_t shifted = sum >> 16;
    // Past 31 bits the root is taken of a quarter at a time and doubled back.
    int32_t k = 0;
    while (shifted >= (uint64_t{1} << 31)) {
        shifted >>= 2;
        ++k;
    }
    // Lengths past 32,768 units do not fit 16.16 and read as the largest value.
    const int64_t root = static_cast<int64_t>(FixedSqrt(static_cast<int32_t>(shifted))) << k;
    return root > INT32_MAX ? INT32_MAX : static_cast<int32_t>(root);
}

bool AngleBetweenVectors(const Vec3& a, const Vec3& b, int32_t& angle, int32_t& dot) {
    const int32_t la = VectorLength(a);
    const int32_t lb = VectorLength(b);
    if (la == 0 || lb == 0) return false;
    Vec3 ua = a, ub = b;
    DivideVector(ua, la);
    DivideVector(ub, lb);
    dot = DotProduct(ua, ub);
    // The clamped dot, 0..1.0, shifted right by 6 gives a table index 0..1024. An index of 1024
    // means parallel vectors, with an angle of 0.
    const int32_t index = ClampUnitMagnitude(dot) >> 6;
    const int32_t arc = index >= 1024 ? 0 : ArcCosTable[index] >> 16;
    // A negative dot mirrors the angle as 2048 - arc, and an exactly zero dot gives a quarter turn
    // of 1024.
    angle = dot == 0 ? 1024 : dot > 0 ? arc : 2048 - arc;
    return true;
}

void SyncScenePosition(GameSceneObject& object) {
    object.SceneNode::position = Vec3Wide{object.position.x, object.position.y, object.position.z};
}

namespace {

void TurnAboutOwnAxis(GameSceneObject& object, const Mat3& r) {
    // The product goes through a temporary, so that Mat3Multiply does not write the matrix it
    // reads. r is on the left.
    Mat3 out;
    Mat3Multiply(out, r, object.rotation);
    object.rotation = out;
}

}  // namespace

void RotateObjectX(GameSceneObject& object, int32_t angle) {
    Mat3 r;
    Mat3::RotationX(r, angle);
    TurnAboutOwnAxis(object, r);
}

void RotateObjectY(GameSceneObject& object, int32_t angle) {
    Mat3 r;
    Mat3::RotationY(r, angle);
    TurnAboutOwnAxis(object, r);
}

void RotateObjectZ(GameSceneObject& object, int32_t angle) {
    Mat3 r;
    Mat3::RotationZ(r, angle);
    TurnAboutOwnAxis(object, r);
}
