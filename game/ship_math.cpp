#include "game/ship_math.h"

#include "engine/render3d/mat3_ops.h"

namespace shipmath {

int32_t VectorLength(const Vec3& v) {
    uint64_t sum = static_cast<uint64_t>(static_cast<int64_t>(v.x) * v.x) +
                   static_cast<uint64_t>(static_cast<int64_t>(v.y) * v.y) +
                   static_cast<uint64_t>(static_cast<int64_t>(v.z) * v.z);
    uint64_t shifted = sum >> 16;
    if (shifted < (1ull << 31)) return FixedSqrt(static_cast<int32_t>(shifted));
    // Two bits of the square for each bit of the root, until the square fits.
    int k = 0;
    while ((shifted >> (2 * k)) >= (1ull << 31)) ++k;
    int64_t root = static_cast<int64_t>(FixedSqrt(static_cast<int32_t>(shifted >> (2 * k)))) << k;
    return root > INT32_MAX ? INT32_MAX : static_cast<int32_t>(root);
}

bool AngleBetweenVectors(const Vec3& a, const Vec3& b, int32_t& angle, int32_t& dot) {
    int32_t la = VectorLength(a);
    int32_t lb = VectorLength(b);
    if (la == 0 || lb == 0) return false;
    Vec3 ua = DivideVector(a, la);
    Vec3 ub = DivideVector(b, lb);
    int32_t d = DotProduct(ua, ub);
    dot = d;
    if (d == 0) {
        angle = 1024;
        return true;
    }
    int32_t magnitude = d < 0 ? (d == INT32_MIN ? INT32_MAX : -d) : d;
    if (magnitude > 65536) magnitude = 65536;
    int32_t index = magnitude >> 6;
    int32_t a0 = index >= 1024 ? 0 : (ArcCosTable[index] >> 16);
    angle = d > 0 ? a0 : 2048 - a0;
    return true;
}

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
