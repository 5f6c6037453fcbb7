/*
 * Tests camera-space vertices against the five frustum planes and clips screen polygons one plane
 * at a time through ClipToPlane, fed with the plane's tests as inlined callables, function
 * pointers or ViewPlane lambdas. Each cut takes new vertices from the camera's pool and writes
 * into the spare polygon, then swaps the two pointers, so *current always holds the latest result
 * and *other the buffer for the next plane. Vertices keep their frustum verdict in their flags, so
 * a corner shared by faces is tested once. Spheres are tested against the same planes, and corners
 * are merged by projected pixel.
 */
#include "engine/render3d/clipping.h"

#include "engine/render3d/fixed_ops.h"

bool NearPlaneInside(const ViewVertex& p, int32_t k) { return p.z > k; }
// Each k is a 16.16 slope or the near distance; a point is inside right and left while -kH z < x <
// kH z, and likewise for y with kV.
bool RightPlaneInside(const ViewVertex& p, int32_t k) { return p.x < MulShift16(p.z, k); }
bool LeftPlaneInside(const ViewVertex& p, int32_t k) { return p.x > MulShift16(WrapNeg(k), p.z); }
bool BottomPlaneInside(const ViewVertex& p, int32_t k) { return p.y < MulShift16(p.z, k); }
bool TopPlaneInside(const ViewVertex& p, int32_t k) { return p.y > MulShift16(WrapNeg(k), p.z); }

namespace {

// (num << 16) / den, kept within the edge: fixed-point rounding can leave den at 0 or make it so
// small that the new vertex would land far beyond the outside end.
int32_t EdgeParameter(int32_t num, int32_t den) {
    // A zero change gives 0, and the result is clamped to 0..65536 so the new vertex stays between
    // the two corners.
    if (den == 0) return 0;
    int64_t t = (static_cast<int64_t>(num) * 65536) / den;
    if (t < 0) return 0;
    if (t > 65536) return 65536;
    return static_cast<int32_t>(t);
}

}  // namespace

// Example: a.z = 24576, b.z = 0, k = 8192 give (-16384 << 16) / -24576 = 43690, two thirds along
// the edge, where z comes close to 8192.
int32_t NearPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k) {
    return EdgeParameter(WrapSub(k, a.z), d.z);
}

int32_t RightPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k) {
    // The inside corner's signed distance from the plane over the edge's change of it, signs
    // arranged so the quotient is positive along the edge; here the distance is x - kH z.
    return EdgeParameter(WrapSub(a.x, MulShift16(a.z, k)), WrapSub(MulShift16(d.z, k), d.x));
}

int32_t LeftPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k) {
    return EdgeParameter(WrapNeg(WrapAdd(MulShift16(a.z, k), a.x)), WrapAdd(MulShift16(d.z, k), d.x));
}

int32_t BottomPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k) {
    return EdgeParameter(WrapSub(a.y, MulShift16(k, a.z)), WrapSub(MulShift16(d.z, k), d.y));
}

int32_t TopPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k) {
    return EdgeParameter(WrapNeg(WrapAdd(MulShift16(k, a.z), a.y)), WrapAdd(MulShift16(d.z, k), d.y));
}

namespace {

// The corner where the edge from the inside corner `in` to the outside corner `out` crosses the
// plane, on a new pool vertex.
template <class Intersect>
void CutEdge(Camera& camera, const PolygonCorner& in, const PolygonCorner& out, PolygonCorner& result,
             Intersect intersect, int32_t k) {
    const ViewVertex& a = *in.vertex;
    const ViewVertex& b = *out.vertex;
    ViewVertex d;
    d.x = WrapSub(b.x, a.x);
    d.y = WrapSub(b.y, a.y);
    d.z = WrapSub(b.z, a.z);
    int32_t t = intersect(a, d, k);
    ViewVertex& v = camera.pool[camera.poolCount++];
    v.x = WrapAdd(a.x, MulShift16(d.x, t));
    v.y = WrapAdd(a.y, MulShift16(d.y, t));
    v.z = WrapAdd(a.z, MulShift16(d.z, t));
    // Cleared flags make VertexInFrustum test the new vertex afresh rather than read a previous
    // use of this pool slot.
    v.flags = 0;
    result.vertex = &v;
    // Texture coordinates are cut at the same fraction as the position.
    result.u = WrapAdd(in.u, MulShift16(WrapSub(out.u, in.u), t));
    result.v = WrapAdd(in.v, MulShift16(WrapSub(out.v, in.v), t));
}

// ClipPolygonToPlane with the plane's tests as callables, so that ClipPolygon's own planes are
// inlined rather than called through pointers for every corner.
template <class Intersect, class Inside>
int32_t ClipToPlane(ScreenPolygon** current, ScreenPolygon** other, Camera& camera, Intersect intersect, Inside inside,
                    int32_t k) {
    ScreenPolygon& src = **current;
    int32_t count = src.count;
    if (count < 1 || count > kMaxPolygonCorners) return 0;

    bool firstInside = inside(*src.corners[0].vertex, k);
    bool previous = firstInside;
    int32_t exit = -1;
    int32_t entry = -1;
    // Goes round to corner 0 again, taking the first inside-to-outside change as exit and the
    // first outside-to-inside one as entry.
    for (int32_t i = 1; i <= count; ++i) {
        bool in = inside(*src.corners[i % count].vertex, k);
        if (in == previous) continue;
        if (!in && exit < 0) exit = i;
        if (in && entry < 0) entry = i;
        previous = in;
    }
    // No corner inside gives 0; every corner inside leaves the polygon unchanged and gives 1.
    if (!firstInside && entry < 0) return 0;
    if (exit < 0) return 1;

    // Example: four corners in, in, out, out give exit 2 and entry 4; exit becomes 6, n = 2, and
    // the result is corners 0, 1, the cut on edge 1-2, then the cut on edge 3-0.
    if (exit < entry) exit += count;
    int32_t n = exit - entry;
    // A convex polygon gains one corner per plane; anything else, or a full pool, is dropped.
    if (n + 2 > kMaxPolygonCorners || camera.poolCount + 2 > kVertexPoolSize) return 0;

    ScreenPolygon& dst = **other;
    for (int32_t i = 0; i < n; ++i) dst.corners[i] = src.corners[(entry + i) % count];
    dst.count = n + 2;
    CutEdge(camera, dst.corners[n - 1], src.corners[exit % count], dst.corners[n], intersect, k);
    CutEdge(camera, dst.corners[0], src.corners[entry - 1], dst.corners[n + 1], intersect, k);
    dst.flatColour = src.flatColour;

    // The caller's pointers now name the clipped polygon as current and the old one as the spare
    // for the next plane.
    ScreenPolygon* swap = *current;
    *current = *other;
    *other = swap;
    return 1;
}

// One of ClipPolygon's planes, its tests known at compile time.
template <PlaneIntersect Intersect, PlaneInside Inside>
int32_t ClipToFixedPlane(ScreenPolygon** current, ScreenPolygon** other, Camera& camera, int32_t k) {
    return ClipToPlane(
        current, other, camera, [](const ViewVertex& a, const ViewVertex& d, int32_t n) { return Intersect(a, d, n); },
        [](const ViewVertex& p, int32_t n) { return Inside(p, n); }, k);
}

}  // namespace

int32_t ClipPolygonToPlane(ScreenPolygon** current, ScreenPolygon** other, Camera& camera, PlaneIntersect intersect,
                           PlaneInside inside, int32_t k) {
    return ClipToPlane(current, other, camera, intersect, inside, k);
}

int32_t ClipPolygonToViewPlane(ScreenPolygon** current, ScreenPolygon** other, Camera& camera, const ViewPlane& plane) {
    auto inside = [&plane](const ViewVertex& p, int32_t) { return PlaneDistance(plane, p) >= 0; };
    auto intersect = [&plane](const ViewVertex& a, const ViewVertex& d, int32_t) {
        const int64_t from = PlaneDistance(plane, a);
        const int64_t along = (int64_t{plane.nx} * d.x + int64_t{plane.ny} * d.y + int64_t{plane.nz} * d.z) >> 16;
        if (along == 0) return 0;
        // The fraction where the distance, changing by along over the whole edge, reaches 0,
        // clamped into the edge.
        const int64_t t = -from * 65536 / along;
        return static_cast<int32_t>(t < 0 ? 0 : t > 65536 ? 65536 : t);
    };
    return ClipToPlane(current, other, camera, intersect, inside, 0);
}

namespace {

bool InsideFrustum(const ViewVertex& p, const Camera& camera) {
    return NearPlaneInside(p, camera.nearZ) && RightPlaneInside(p, camera.kH) && LeftPlaneInside(p, camera.kH) &&
           BottomPlaneInside(p, camera.kV) && TopPlaneInside(p, camera.kV);
}

// Faces share their corners, so each pool vertex is tested once.
bool VertexInFrustum(ViewVertex& p, const Camera& camera) {
    if (!(p.flags & kVertexFrustumKnown))
        p.flags |= kVertexFrustumKnown | (InsideFrustum(p, camera) ? kVertexInFrustum : 0u);
    return (p.flags & kVertexInFrustum) != 0;
}

}  // namespace

void ClassifyPoolVertices(Camera& camera) {
    for (int32_t i = 0; i < camera.poolCount; ++i) {
        ViewVertex& p = camera.pool[i];
        p.flags |= kVertexFrustumKnown | (InsideFrustum(p, camera) ? kVertexInFrustum : 0u);
    }
}

int32_t ClipPolygon(ScreenPolygon** current, ScreenPolygon** other, Camera& camera) {
    // A polygon inside every plane passes each of them unchanged.
    const ScreenPolygon& polygon = **current;
    // A count out of range skips the shortcut; ClipToPlane then gives 0 for it.
    bool inside = polygon.count >= 1 && polygon.count <= kMaxPolygonCorners;
    for (int32_t i = 0; inside && i < polygon.count; ++i) inside = VertexInFrustum(*polygon.corners[i].vertex, camera);
    if (inside) return 1;
    // The && stops at the first plane that leaves nothing; each later plane works on whatever the
    // one before left in *current.
    return ClipToFixedPlane<NearPlaneIntersect, NearPlaneInside>(current, other, camera, camera.nearZ) &&
           ClipToFixedPlane<RightPlaneIntersect, RightPlaneInside>(current, other, camera, camera.kH) &&
           ClipToFixedPlane<LeftPlaneIntersect, LeftPlaneInside>(current, other, camera, camera.kH) &&
           ClipToFixedPlane<BottomPlaneIntersect, BottomPlaneInside>(current, other, camera, camera.kV) &&
           ClipToFixedPlane<TopPlaneIntersect, TopPlaneInside>(current, other, camera, camera.kV);
}

bool SphereInFrustum(const Vec3& c, int32_t r, const Camera& camera) {
    // Near plane first, then the right one written out: x + r must stay under kH z.
    if (!(WrapSub(c.z, r) > camera.nearZ)) return false;
    if (!(MulShift16(c.z, camera.kH) > WrapAdd(c.x, r))) return false;
    ViewVertex p;
    p.x = WrapSub(c.x, r);
    p.y = c.y;
    p.z = c.z;
    if (!LeftPlaneInside(p, camera.kH)) return false;
    p.x = c.x;
    p.y = WrapAdd(c.y, r);
    if (!BottomPlaneInside(p, camera.kV)) return false;
    p.y = WrapSub(c.y, r);
    return TopPlaneInside(p, camera.kV);
}

namespace {

bool SamePixel(const PolygonCorner& a, const PolygonCorner& b) {
    return a.vertex->screenX == b.vertex->screenX && a.vertex->screenY == b.vertex->screenY;
}

}  // namespace

bool RemoveDuplicateCorners(ScreenPolygon& polygon) {
    PolygonCorner* c = polygon.corners;
    // Example: pixels A, A, B, C: c[1] is dropped, giving A, B, C, and the next pass compares B
    // with C.
    for (int32_t i = 0; i + 1 < polygon.count; ++i) {
        if (!SamePixel(c[i], c[i + 1])) continue;
        for (int32_t j = i + 1; j + 1 < polygon.count; ++j) c[j] = c[j + 1];
        --polygon.count;
    }
    // The closing edge: a last corner on the first one's pixel goes too; fewer than three left
    // means nothing to fill.
    if (polygon.count > 1 && SamePixel(c[polygon.count - 1], c[0])) --polygon.count;
    return polygon.count > 2;
}
