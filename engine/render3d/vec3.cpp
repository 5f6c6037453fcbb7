/*
 * Out-of-line Vec3 operations: component-wise wrapping addition, and conversion to and from the
 * 64-bit Vec3Wide, where narrowing keeps only the low 32 bits.
 */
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
