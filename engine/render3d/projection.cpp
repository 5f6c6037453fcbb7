/*
 * Turns camera-space pool vertices into screen points: each axis becomes centre + (value × 10 +
 * 2048) / (z >> 4). The clamped form then pins the point into the target's clip rectangle. The two
 * pool passes both add kVertexProjected to what they project: one takes only vertices flagged
 * inside the frustum, the other takes all of them.
 */
#include "engine/render3d/projection.h"

#include "engine/render3d/fixed_ops.h"

namespace {

int32_t ProjectAxis(int32_t centre, int32_t value, int32_t q) {
    // Example: x = 0x10000 and z = 0x10000 give q = 4096 and numerator 657408, which divides to
    // 160 pixels from the centre (the division truncates).
    int32_t numerator = WrapAdd(WrapMul(value, 10), 2048);
    // In 64 bits, so that the one quotient that does not fit (INT32_MIN / -1) wraps instead of trapping.
    return WrapAdd(centre, static_cast<int32_t>(static_cast<int64_t>(numerator) / q));
}

int32_t Depth(const ViewVertex& v) {
    // Points this close to the eye only reach here through rounding or a near plane of 0.
    int32_t q = v.z >> 4;
    // A z from 0 to 15 shifts to 0, and 1 stands in for it so the division never divides by zero.
    return q == 0 ? 1 : q;
}

void Project(const Camera& camera, ViewVertex& vertex) {
    int32_t q = Depth(vertex);
    vertex.screenX = ProjectAxis(camera.cx, vertex.x, q);
    vertex.screenY = ProjectAxis(camera.cy, vertex.y, q);
}

[[gnu::always_inline]] inline void ProjectClamped(const Camera& camera, ViewVertex& vertex) {
    Project(camera, vertex);
    const RasterTarget& t = camera.target;
    // Since x1 and y1 are exclusive, the largest pixel allowed is x1 - 1 (or y1 - 1).
    if (vertex.screenX >= t.x1) {
        vertex.screenX = t.x1 - 1;
    } else if (vertex.screenX < t.x0) {
        vertex.screenX = t.x0;
    }
    if (vertex.screenY >= t.y1) {
        vertex.screenY = t.y1 - 1;
    } else if (vertex.screenY < t.y0) {
        vertex.screenY = t.y0;
    }
}

}  // namespace

void ProjectPoint(const Camera& camera, ViewVertex& vertex) { Project(camera, vertex); }

void ProjectPointClamped(const Camera& camera, ViewVertex& vertex) { ProjectClamped(camera, vertex); }

void ProjectInsideVertices(Camera& camera) {
    for (int32_t i = 0; i < camera.poolCount; ++i) {
        ViewVertex& v = camera.pool[i];
        // Vertices without the flag keep their earlier screen values and flags.
        if (!(v.flags & kVertexInFrustum)) continue;
        ProjectClamped(camera, v);
        v.flags |= kVertexProjected;
    }
}

void ProjectPoolVertices(Camera& camera) {
    for (int32_t i = 0; i < camera.poolCount; ++i) {
        ViewVertex& v = camera.pool[i];
        ProjectClamped(camera, v);
        v.flags |= kVertexProjected;
    }
}
