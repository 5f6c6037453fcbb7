// The small fixed-point vector steps the ship code shares. Products are formed in 64 bits,
// sums wrap in 32 bits, divisions truncate toward zero, and a divisor of 0 or less gives 0.
#pragma once

#include <cstdint>

#include "engine/core/fixed_math.h"
#include "engine/core/mat3.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/vec3.h"
#include "game/tube_side.h"
#include "game/vector_measure.h"

namespace shipmath {

inline Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{WrapSub(a.x, b.x), WrapSub(a.y, b.y), WrapSub(a.z, b.z)}; }
inline Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{WrapAdd(a.x, b.x), WrapAdd(a.y, b.y), WrapAdd(a.z, b.z)}; }

// (c << 16) / s for each component, in 64 bits; the zero vector when s is 0.
inline int32_t DivFixed(int32_t c, int32_t s) {
    if (s == 0) return 0;
    return static_cast<int32_t>((static_cast<int64_t>(c) * 65536) / s);
}
inline Vec3 DivideVector(const Vec3& v, int32_t s) { return Vec3{DivFixed(v.x, s), DivFixed(v.y, s), DivFixed(v.z, s)}; }
inline Vec3 ScaleVector(const Vec3& v, int32_t s) { return Vec3{MulShift16(v.x, s), MulShift16(v.y, s), MulShift16(v.z, s)}; }

// a * b / d in 64 bits; 0 when d is 0 or less.
inline int32_t Ratio(int32_t a, int32_t b, int32_t d) {
    if (d <= 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(a) * b / d);
}

// Yaw difference to a target wrapped into -2048..2047.
inline int32_t WrapAngle(int32_t d) {
    int32_t w = static_cast<int32_t>(static_cast<uint32_t>(d) & 4095u);
    return w >= 2048 ? w - 4096 : w;
}

// Yaw of a level side; -1 for the vertical sides.
inline int32_t SideYaw(int32_t side) {
    switch (side) {
        case kSidePlusZ: return 0;
        case kSideMinusZ: return 2048;
        case kSidePlusX: return 1024;
        case kSideMinusX: return 3072;
        default: return -1;
    }
}

inline Vec3 SideDirection(int32_t side) {
    switch (side) {
        case kSidePlusX: return Vec3{65536, 0, 0};
        case kSideMinusZ: return Vec3{0, 0, -65536};
        case kSideMinusX: return Vec3{-65536, 0, 0};
        case kSidePlusZ: return Vec3{0, 0, 65536};
        case kSideMinusY: return Vec3{0, -65536, 0};
        case kSidePlusY: return Vec3{0, 65536, 0};
        default: return Vec3{};
    }
}

// The coordinate along which side s runs, signed so that travel through s makes it grow.
inline int32_t AlongSide(const Vec3& p, int32_t side) {
    switch (side) {
        case kSidePlusX: return p.x;
        case kSideMinusZ: return WrapNeg(p.z);
        case kSideMinusX: return WrapNeg(p.x);
        case kSidePlusZ: return p.z;
        case kSideMinusY: return WrapNeg(p.y);
        case kSidePlusY: return p.y;
        default: return 0;
    }
}

// True when p lies beyond the plane through `plane` across side s, in the direction of s.
inline bool Beyond(const Vec3& p, const Vec3& plane, int32_t side) {
    switch (side) {
        case kSidePlusX: return p.x > plane.x;
        case kSideMinusZ: return p.z < plane.z;
        case kSideMinusX: return p.x < plane.x;
        case kSidePlusZ: return p.z > plane.z;
        case kSideMinusY: return p.y < plane.y;
        case kSidePlusY: return p.y > plane.y;
        default: return false;
    }
}

// Before the plane, against the direction of s.
inline bool Behind(const Vec3& p, const Vec3& plane, int32_t side) {
    switch (side) {
        case kSidePlusX: return p.x < plane.x;
        case kSideMinusZ: return p.z > plane.z;
        case kSideMinusX: return p.x > plane.x;
        case kSidePlusZ: return p.z < plane.z;
        case kSideMinusY: return p.y > plane.y;
        case kSidePlusY: return p.y < plane.y;
        default: return false;
    }
}

// M v for a 2.30 matrix.
inline Vec3 Transform(const Mat3& m, const Vec3& v) {
    Vec3 out;
    out.x = WrapAdd(WrapAdd(MulShift30(m.m[0][0], v.x), MulShift30(m.m[0][1], v.y)), MulShift30(m.m[0][2], v.z));
    out.y = WrapAdd(WrapAdd(MulShift30(m.m[1][0], v.x), MulShift30(m.m[1][1], v.y)), MulShift30(m.m[1][2], v.z));
    out.z = WrapAdd(WrapAdd(MulShift30(m.m[2][0], v.x), MulShift30(m.m[2][1], v.y)), MulShift30(m.m[2][2], v.z));
    return out;
}

// A x B as Mat3Multiply(out, B, A) forms it.
Mat3 Product(const Mat3& a, const Mat3& b);
Mat3 YawPitchRoll(int32_t yaw, int32_t pitch, int32_t roll);

// Trimmed to a 16-bit or 8-bit field the way the ghost samples store them.
inline int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

}  // namespace shipmath
