// Frustum culling of whole objects and clipping of polygons against the five frustum planes of
// the camera (near, right, left, bottom, top), with new vertices taken from the camera's pool;
// and the merge of corners that project to the same pixel.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render3d/camera.h"
#include "engine/render3d/polygon.h"
#include "engine/render3d/vec3.h"

// Inside tests of a point against one plane; k is the near distance, kH or kV.
bool NearPlaneInside(const ViewVertex& p, int32_t k);
bool RightPlaneInside(const ViewVertex& p, int32_t k);
bool LeftPlaneInside(const ViewVertex& p, int32_t k);
bool BottomPlaneInside(const ViewVertex& p, int32_t k);
bool TopPlaneInside(const ViewVertex& p, int32_t k);

// Where the edge from a (inside) along d crosses the plane: 16.16, 0 at a, 65536 at a + d.
int32_t NearPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t RightPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t LeftPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t BottomPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t TopPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);

using PlaneInside = bool (*)(const ViewVertex&, int32_t);
using PlaneIntersect = int32_t (*)(const ViewVertex&, const ViewVertex&, int32_t);

// Clips *current against one plane into *other and swaps the pointers when it changed
// anything. 0 when nothing is left (every corner outside, or no room in the pool or the polygon).
int32_t ClipPolygonToPlane(ScreenPolygon** current, ScreenPolygon** other, Camera& camera, PlaneIntersect intersect,
                           PlaneInside inside, int32_t k);
// A plane of camera space: p is inside when (nx p.x + ny p.y + nz p.z) / 65536 >= offset, with
// n a 16.16 unit vector and the offset in 16.16 units.
struct ViewPlane {
    int32_t nx, ny, nz;
    int64_t offset;
};
// How far p lies inside the plane (negative outside), 16.16.
inline int64_t PlaneDistance(const ViewPlane& plane, const ViewVertex& p) {
    return ((int64_t{plane.nx} * p.x + int64_t{plane.ny} * p.y + int64_t{plane.nz} * p.z) >> 16) - plane.offset;
}
// ClipPolygonToPlane against a ViewPlane.
int32_t ClipPolygonToViewPlane(ScreenPolygon** current, ScreenPolygon** other, Camera& camera, const ViewPlane& plane);
// All five planes in order; 0 as soon as one leaves nothing.
int32_t ClipPolygon(ScreenPolygon** current, ScreenPolygon** other, Camera& camera);

// Marks every pool vertex inside or outside the five planes, as ClipPolygon would find it.
void ClassifyPoolVertices(Camera& camera);

// With r = -radius: true unless the sphere lies wholly outside; with r = +radius: true when it
// lies wholly inside. The centre is offset along the axes, not the plane normals.
bool SphereInFrustum(const Vec3& centre, int32_t r, const Camera& camera);

// Removes a corner that lands on the same pixel as the one before it (the corner that slides
// into its place is not compared again), then the last corner when it equals the first.
// True when more than 2 corners remain.
bool RemoveDuplicateCorners(ScreenPolygon& polygon);

// Screen point of a projected vertex as one word (x in the low half), for comparing corners.
inline uint64_t ScreenPoint(const ViewVertex& v) {
    static_assert(offsetof(ViewVertex, screenY) == offsetof(ViewVertex, screenX) + sizeof(int32_t));
    uint64_t point;
    std::memcpy(&point, reinterpret_cast<const unsigned char*>(&v) + offsetof(ViewVertex, screenX), sizeof point);
    return point;
}

// Bit c set for each of `count` (at most 31) corners at `points` that RemoveDuplicateCorners
// keeps, so that a face can be filled with only those. Corner 0 always stays; dropping corner
// j + 1 for equalling corner j moves the next comparison on to the pair after it.
inline uint32_t KeptCorners(const uint64_t* points, int32_t count) {
    uint32_t kept = (1u << count) - 1;
    uint32_t dropped = 0;  // whether the last comparison dropped a corner
#pragma GCC unroll 4
    for (int32_t j = 0; j + 1 < count; ++j) {
        dropped = static_cast<uint32_t>(points[j] == points[j + 1]) & (dropped ^ 1u);
        kept &= ~(dropped << (j + 1));
    }
    int32_t last = std::bit_width(kept) - 1;
    if (last > 0 && points[last] == points[0]) kept &= ~(1u << last);
    return kept;
}
