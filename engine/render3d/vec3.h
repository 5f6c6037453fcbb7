// 16.16 vectors: camera-space points, model vertices, directions; Vec3Wide holds world positions
// in 64 bits so that positions far from the origin keep their fraction.
#pragma once

#include <cstdint>

#include "engine/render3d/fixed_ops.h"

struct Vec3Wide {
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;
};

struct Vec3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    // a += b, wrapping in 32 bits.
    static void Add(Vec3& a, const Vec3& b);
    static void Widen(Vec3Wide& out, const Vec3& v);
    // Keeps the low 32 bits of each coordinate; the caller knows the value fits.
    static void Narrow(Vec3& out, const Vec3Wide& w);

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Inline: the face culling runs them for every face of every object.
// out = a - b, wrapping; returns out.
inline Vec3& SubtractVector(Vec3& out, int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz) {
    out.x = WrapSub(ax, bx);
    out.y = WrapSub(ay, by);
    out.z = WrapSub(az, bz);
    return out;
}

// Each product shifted on its own, the three summed with 32-bit wrap-around.
inline int32_t DotProduct(const Vec3& a, const Vec3& b) {
    return WrapAdd(WrapAdd(MulShift16(a.x, b.x), MulShift16(a.y, b.y)), MulShift16(a.z, b.z));
}

// out = a x b, each product shifted on its own; out may be a or b.
inline Vec3& CrossProduct(Vec3& out, const Vec3& a, const Vec3& b) {
    int32_t x = WrapSub(MulShift16(a.y, b.z), MulShift16(a.z, b.y));
    int32_t y = WrapSub(MulShift16(a.z, b.x), MulShift16(a.x, b.z));
    int32_t z = WrapSub(MulShift16(a.x, b.y), MulShift16(a.y, b.x));
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}

// a . (b x c) of three 16.16 points; negative for a face whose corners a, b, c face the camera.
inline int32_t Determinant3(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz, int32_t cx,
                            int32_t cy, int32_t cz) {
    int32_t tx = WrapSub(MulShift16(by, cz), MulShift16(bz, cy));
    int32_t ty = WrapSub(MulShift16(bz, cx), MulShift16(bx, cz));
    int32_t tz = WrapSub(MulShift16(bx, cy), MulShift16(by, cx));
    return WrapAdd(WrapAdd(MulShift16(ax, tx), MulShift16(ay, ty)), MulShift16(az, tz));
}
