/*
 * Implements identity, transpose, product and vector transform on the 2.30 fixed-point Mat3, with
 * kUnit30 standing for 1. Each term is a 64-bit product shifted right by 30, and each sum of three
 * terms wraps in 32 bits.
 */
#include "engine/render3d/mat3_ops.h"

#include "engine/core/fixed_math.h"
#include "engine/render3d/fixed_ops.h"

void Mat3SetIdentity(Mat3& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = r == c ? kUnit30 : 0;
}

void Mat3Transpose(Mat3& out, const Mat3& in) {
    // Built in a temporary so that out may be the same matrix as in.
    Mat3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = in.m[c][r];
    out = t;
}

void Mat3Multiply(Mat3& out, const Mat3& a, const Mat3& b) {
    // Built aside, so that an output that aliases an input still gets the product.
    Mat3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = WrapAdd(WrapAdd(MulShift30(b.m[r][0], a.m[0][c]), MulShift30(b.m[r][1], a.m[1][c])),
                                MulShift30(b.m[r][2], a.m[2][c]));
    out = t;
}

void TransformVector(Vec3& v, const Mat3& m) {
    // The components are copied first because v is overwritten one row at a time.
    int32_t x = v.x, y = v.y, z = v.z;
    v.x = WrapAdd(WrapAdd(MulShift30(m.m[0][0], x), MulShift30(m.m[0][1], y)), MulShift30(m.m[0][2], z));
    v.y = WrapAdd(WrapAdd(MulShift30(m.m[1][0], x), MulShift30(m.m[1][1], y)), MulShift30(m.m[1][2], z));
    v.z = WrapAdd(WrapAdd(MulShift30(m.m[2][0], x), MulShift30(m.m[2][1], y)), MulShift30(m.m[2][2], z));
}
