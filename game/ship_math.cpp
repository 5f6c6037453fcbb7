/*
 * Composes orientation matrices: Product calls Mat3Multiply with its operands swapped, and
 * YawPitchRoll chains the Y, X and Z rotations through it.
 */
#include "game/ship_math.h"

#include "engine/render3d/mat3_ops.h"

namespace shipmath {

Mat3 Product(const Mat3& a, const Mat3& b) {
    Mat3 out;
    Mat3Multiply(out, b, a);
    return out;
}

Mat3 YawPitchRoll(int32_t yaw, int32_t pitch, int32_t roll) {
    Mat3 ry, rx, rz;
    Mat3::RotationY(ry, yaw);
    Mat3::RotationX(rx, pitch);
    Mat3::RotationZ(rz, roll);
    return Product(Product(ry, rx), rz);
}

}  // namespace shipmath
