// 3x3 matrix of 2.30 fixed-point entries (1.0 = 0x40000000), row by row, acting on column vectors.
#pragma once

#include <cstdint>

struct Mat3 {
    int32_t m[3][3];

    // Rotations about one axis by an angle in 1/4096 turns; any integer, only the low 12 bits count.
    static void RotationX(Mat3& out, int32_t angle);
    static void RotationY(Mat3& out, int32_t angle);
    static void RotationZ(Mat3& out, int32_t angle);
};
