#include "engine/render3d/vec3.h"

#include "engine/render3d/fixed_ops.h"

void Vec3::Add(Vec3& a, const Vec3& b) {
    a.x = WrapAdd(a.x, b.x);
    a.y = WrapAdd(a.y, b.y);
    a.z = WrapAdd(a.z, b.z);
}

void Vec3::Widen(Vec3Wide& out, const Vec3& v) {
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
}

void Vec3::Narrow(Vec3& out, const Vec3Wide& w) {
    out.x = static_cast<int32_t>(w.x);
    out.y = static_cast<int32_t>(w.y);
    out.z = static_cast<int32_t>(w.z);
}

Vec3& SubtractVector(Vec3& out, int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz) {
    out.x = WrapSub(ax, bx);
    out.y = WrapSub(ay, by);
    out.z = WrapSub(az, bz);
    return out;
}

int32_t DotProduct(const Vec3& a, const Vec3& b) {
    return WrapAdd(WrapAdd(MulShift16(a.x, b.x), MulShift16(a.y, b.y)), MulShift16(a.z, b.z));
}

Vec3& CrossProduct(Vec3& out, const Vec3& a, const Vec3& b) {
    int32_t x = WrapSub(MulShift16(a.y, b.z), MulShift16(a.z, b.y));
    int32_t y = WrapSub(MulShift16(a.z, b.x), MulShift16(a.x, b.z));
    int32_t z = WrapSub(MulShift16(a.x, b.y), MulShift16(a.y, b.x));
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}

int32_t Determinant3(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz, int32_t cx, int32_t cy,
                     int32_t cz) {
    int32_t tx = WrapSub(MulShift16(by, cz), MulShift16(bz, cy));
    int32_t ty = WrapSub(MulShift16(bz, cx), MulShift16(bx, cz));
    int32_t tz = WrapSub(MulShift16(bx, cy), MulShift16(by, cx));
    return WrapAdd(WrapAdd(MulShift16(ax, tx), MulShift16(ay, ty)), MulShift16(az, tz));
}
