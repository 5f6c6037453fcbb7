// 16.16 vectors: camera-space points, model vertices, directions; Vec3Wide holds world positions
// in 64 bits so that positions far from the origin keep their fraction.
#pragma once

#include <cstdint>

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

// out = a - b, wrapping; returns out.
Vec3& SubtractVector(Vec3& out, int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz);
// Each product shifted on its own, the three summed with 32-bit wrap-around.
int32_t DotProduct(const Vec3& a, const Vec3& b);
// out = a x b, each product shifted on its own; out may be a or b.
Vec3& CrossProduct(Vec3& out, const Vec3& a, const Vec3& b);
// a . (b x c) of three 16.16 points; negative for a face whose corners a, b, c face the camera.
int32_t Determinant3(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz, int32_t cx, int32_t cy,
                     int32_t cz);
