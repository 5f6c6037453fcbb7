// The two draws of an Object3D: depth-buffered (faces in file order through the current
// rasterizer) and face-sorted (farthest faces first, for track pieces).
#include <algorithm>
#include <type_traits>

#include "engine/render3d/camera.h"
#include "engine/render3d/clipping.h"
#include "engine/render3d/face_batch.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/object3d.h"
#include "engine/render3d/projection.h"
#include "engine/render3d/raster_simd.h"
#include "engine/render3d/texture.h"

#if VORN_RASTER_AVX2
#include <immintrin.h>
#endif

namespace {

// View x rotation and the object's centre in camera space.
void PlaceInView(const Object3D& object, const Camera& camera, Mat3& m, Vec3& centre) {
    Vec3Wide rel;
    rel.x = static_cast<int64_t>(static_cast<uint64_t>(object.position.x) - static_cast<uint64_t>(camera.position.x));
    rel.y = static_cast<int64_t>(static_cast<uint64_t>(object.position.y) - static_cast<uint64_t>(camera.position.y));
    rel.z = static_cast<int64_t>(static_cast<uint64_t>(object.position.z) - static_cast<uint64_t>(camera.position.z));
    Vec3::Narrow(centre, rel);
    Mat3Multiply(m, object.rotation, camera.view);
    TransformVector(centre, camera.view);
}

// Shift that turns face texture coordinates (1/256 of the side) into 16.16 texels of the
// texture; 32 or more stands for no coordinates (all 0).
uint32_t TexelShift(const Texture* texture, bool textureCoordinates) {
    return textureCoordinates && texture ? texture->log2Side + 8 : 32;
}

void ProjectCorners(ScreenPolygon& polygon, const Camera& camera) {
    for (int32_t c = 0; c < polygon.count; ++c) {
        ViewVertex& v = *polygon.corners[c].vertex;
        if (v.flags & kVertexProjected) continue;
        ProjectPointClamped(camera, v);
        v.flags |= kVertexProjected;
    }
}

// Draws the faces of one object draw through one rasterizer. Faces whose corners were all
// projected with the pool go straight to the duplicate-corner merge and are filled only with the
// corners that remain; the others are filled, clipped (when the object may cross a plane) and
// projected first.
class FacePainter {
public:
    FacePainter(Camera& camera, Rasterizer raster, bool clip, const Texture* texture, uint32_t texelShift,
                uint16_t tintAnd, uint16_t tintOr)
        : camera_(camera), raster_(raster), clip_(clip), shift_(texelShift & 31), mask_(texelShift < 32 ? -1 : 0) {
        for (ScreenPolygon& b : buffers_) {
            b.texture = texture;
            b.tintAnd = tintAnd;
            b.tintOr = tintOr;
        }
    }

    // Faces are cut to the region inside every plane (at most 32); `outside` holds a mask for
    // each pool vertex, bit k set when it lies outside plane k. Both stay the caller's.
    void SetRegion(const ViewPlane* planes, const uint32_t* outside) {
        region_ = planes;
        outside_ = outside;
    }

    // The face must have 3 or 4 corners. Cut: the faces are cut to the region (SetRegion).
    template <bool Cut = false>
    void Draw(const ModelFace& face) {
        if (face.CornerCount() == 4) {
            DrawCorners<4, Cut>(face);
        } else {
            DrawCorners<3, Cut>(face);
        }
    }

private:
    // Loops over the N corners are unrolled: rolled, their counters cost as much as their bodies.
    template <int N, bool Cut>
    void DrawCorners(const ModelFace& face) {
        ViewVertex* v[N];
        uint32_t shared = ~0u;
#pragma GCC unroll 4
        for (int32_t c = 0; c < N; ++c) {
            v[c] = &camera_.pool[face.corners[c].index];
            shared &= v[c]->flags;
        }
        ScreenPolygon& p = *current_;
        p.flatColour = face.colour;
        // Bit k of a vertex's mask: the vertex lies outside region plane k.
        uint32_t crossed = 0;
        if constexpr (Cut) {
            uint32_t all = ~0u;
#pragma GCC unroll 4
            for (int32_t c = 0; c < N; ++c) {
                const uint32_t m = outside_[face.corners[c].index];
                all &= m;
                crossed |= m;
            }
            if (all) return;
        }
        if (!crossed && (shared & kVertexProjected)) {
            uint64_t points[N];
#pragma GCC unroll 4
            for (int32_t c = 0; c < N; ++c) points[c] = ScreenPoint(*v[c]);
            uint32_t kept = KeptCorners(points, N);
            // Fewer than three kept: clearing the two lowest bits leaves nothing.
            uint32_t third = kept & (kept - 1);
            if ((third & (third - 1)) == 0) return;
            const uint32_t shift = shift_;
            const int32_t mask = mask_;
            int32_t count = 0;
#pragma GCC unroll 4
            for (int32_t c = 0; c < N; ++c) {
                if (!(kept >> c & 1)) continue;
                PolygonCorner& corner = p.corners[count++];
                corner.vertex = v[c];
                corner.u = WrapShl(face.corners[c].u, shift) & mask;
                corner.v = WrapShl(face.corners[c].v, shift) & mask;
            }
            p.count = count;
            face_batch::Draw(raster_, p, camera_.target);
            return;
        }
        p.count = N;
        for (int32_t c = 0; c < N; ++c) SetCorner(p.corners[c], face.corners[c], v[c]);
        if constexpr (Cut)
            for (int32_t k = 0; crossed >> k; ++k)
                if ((crossed >> k & 1) && !ClipPolygonToViewPlane(&current_, &other_, camera_, region_[k])) return;
        if (clip_ && !ClipPolygon(&current_, &other_, camera_)) return;
        ProjectCorners(*current_, camera_);
        if (!RemoveDuplicateCorners(*current_)) return;
        face_batch::Draw(raster_, *current_, camera_.target);
    }

    void SetCorner(PolygonCorner& corner, const ModelCorner& m, ViewVertex* vertex) const {
        corner.vertex = vertex;
        corner.u = WrapShl(m.u, shift_) & mask_;
        corner.v = WrapShl(m.v, shift_) & mask_;
    }

    Camera& camera_;
    const ViewPlane* region_ = nullptr;
    const uint32_t* outside_ = nullptr;
    Rasterizer raster_;
    bool clip_;
    uint32_t shift_;
    int32_t mask_;
    ScreenPolygon buffers_[2];
    ScreenPolygon* current_ = &buffers_[0];
    ScreenPolygon* other_ = &buffers_[1];
};

// Row `a` of m times p, as TransformVector forms it.
int32_t RotatedAxis(const Mat3& m, int a, const Vec3& p) {
    return WrapAdd(WrapAdd(MulShift30(m.m[a][0], p.x), MulShift30(m.m[a][1], p.y)), MulShift30(m.m[a][2], p.z));
}

// A world plane in camera space.
ViewPlane InView(const ClipPlane& plane, const Camera& camera) {
    Vec3Wide rel;
    rel.x = static_cast<int64_t>(static_cast<uint64_t>(plane.point.x) - static_cast<uint64_t>(camera.position.x));
    rel.y = static_cast<int64_t>(static_cast<uint64_t>(plane.point.y) - static_cast<uint64_t>(camera.position.y));
    rel.z = static_cast<int64_t>(static_cast<uint64_t>(plane.point.z) - static_cast<uint64_t>(camera.position.z));
    Vec3 at;
    Vec3::Narrow(at, rel);
    ViewPlane out{};
    out.nx = RotatedAxis(camera.view, 0, plane.normal);
    out.ny = RotatedAxis(camera.view, 1, plane.normal);
    out.nz = RotatedAxis(camera.view, 2, plane.normal);
    out.offset = (int64_t{plane.normal.x} * at.x + int64_t{plane.normal.y} * at.y + int64_t{plane.normal.z} * at.z) >> 16;
    return out;
}

bool IsTexturedMode(int32_t mode) { return mode >= 0 && mode <= 7; }

#if VORN_RASTER_AVX2
VORN_AVX2_BEGIN
// Vertices 0 .. count - count % 4 - 1 as TransformVertices does each, four at a time: every
// product in a 64-bit lane, cut to the 32 bits above its low 30 as MulShift30 does, and the sums
// wrapping in 32 bits.
void TransformFours(ViewVertex* pool, const Vec3* vertices, int32_t count, const Mat3& r, const Vec3& c) {
    __m256i m[3][3];
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) m[a][k] = _mm256_set1_epi64x(r.m[a][k]);
    const __m128i centre[3] = {_mm_set1_epi32(c.x), _mm_set1_epi32(c.y), _mm_set1_epi32(c.z)};
    const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m128i step = _mm_set1_epi32(12);
    __m128i at = _mm_setr_epi32(0, 3, 6, 9);  // int32 index of each vertex's x
    const int* base = reinterpret_cast<const int*>(vertices);
    for (int32_t i = 0; i + 4 <= count; i += 4, at = _mm_add_epi32(at, step)) {
        const __m256i p[3] = {_mm256_cvtepu32_epi64(_mm_i32gather_epi32(base, at, 4)),
                              _mm256_cvtepu32_epi64(_mm_i32gather_epi32(base + 1, at, 4)),
                              _mm256_cvtepu32_epi64(_mm_i32gather_epi32(base + 2, at, 4))};
        __m128i out[3];
        for (int a = 0; a < 3; ++a) {
            __m256i sum = _mm256_srli_epi64(_mm256_mul_epi32(m[a][0], p[0]), 30);
            sum = _mm256_add_epi64(sum, _mm256_srli_epi64(_mm256_mul_epi32(m[a][1], p[1]), 30));
            sum = _mm256_add_epi64(sum, _mm256_srli_epi64(_mm256_mul_epi32(m[a][2], p[2]), 30));
            out[a] = _mm_add_epi32(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(sum, low)), centre[a]);
        }
        ViewVertex* v = pool + i;
        v[0].x = _mm_cvtsi128_si32(out[0]);
        v[0].y = _mm_cvtsi128_si32(out[1]);
        v[0].z = _mm_cvtsi128_si32(out[2]);
        v[1].x = _mm_extract_epi32(out[0], 1);
        v[1].y = _mm_extract_epi32(out[1], 1);
        v[1].z = _mm_extract_epi32(out[2], 1);
        v[2].x = _mm_extract_epi32(out[0], 2);
        v[2].y = _mm_extract_epi32(out[1], 2);
        v[2].z = _mm_extract_epi32(out[2], 2);
        v[3].x = _mm_extract_epi32(out[0], 3);
        v[3].y = _mm_extract_epi32(out[1], 3);
        v[3].z = _mm_extract_epi32(out[2], 3);
        v[0].flags = v[1].flags = v[2].flags = v[3].flags = 0;
    }
}
VORN_AVX2_END
#endif

// Faces from the parser have 3 or 4 corners; anything else is not drawn.
bool HasDrawableCorners(const ModelFace& face) { return face.CornerCount() == 3 || face.CornerCount() == 4; }

}  // namespace

bool Object3D::TransformVertices(Camera& camera, const Mat3& m, const ModelInstance& instance) {
    const Model& model = *instance.model;
    // An object too big for the pool draws nothing.
    if (model.vertexCount > kVertexPoolSize) return false;
    // The rotation and centre in locals: the pool writes could alias them, and reloading them
    // for every vertex costs as much as the products.
    const Mat3 r = m;
    const Vec3 c = centre;
    int32_t i = 0;
#if VORN_RASTER_AVX2
    if (RasterUseAvx2) {
        TransformFours(camera.pool, model.vertices, model.vertexCount, r, c);
        i = model.vertexCount & ~3;
    }
#endif
    for (; i < model.vertexCount; ++i) {
        const Vec3& p = model.vertices[i];
        ViewVertex& v = camera.pool[i];
        v.x = WrapAdd(RotatedAxis(r, 0, p), c.x);
        v.y = WrapAdd(RotatedAxis(r, 1, p), c.y);
        v.z = WrapAdd(RotatedAxis(r, 2, p), c.z);
        v.flags = 0;
    }
    camera.poolCount = model.vertexCount;
    return true;
}

void Object3D::DrawMesh(Camera& camera) {
    camera.nearZ = nearZ;
    drawn = 1;
    Mat3 m;
    PlaceInView(*this, camera, m, centre);
    if (centre.z > maxDepth) return;
    ModelInstance* instance = PickLevel(centre.z);
    if (!instance || !instance->model || !currentRasterizer || !camera.CanDraw()) return;
    if (!SphereInFrustum(centre, WrapNeg(radius), camera)) return;
    bool inside = SphereInFrustum(centre, radius, camera);
    if (!TransformVertices(camera, m, *instance)) return;

    const Model& model = *instance->model;
    const Texture* texture = instance->texture;
    bool textured = IsTexturedMode(renderMode);
    if (textured && !texture) return;
    uint32_t texelShift = TexelShift(texture, (renderMode & kRenderFlat) == 0);
    // Corners inside every plane are projected here, once per vertex.
    if (inside) {
        ProjectPoolVertices(camera);
    } else {
        ClassifyPoolVertices(camera);
        ProjectInsideVertices(camera);
    }
    FacePainter painter(camera, currentRasterizer, !inside, texture, texelShift, tintAnd, tintOr);
    static_assert(kMaxClipPlanes <= 32, "a vertex's planes are bits of one word");
    ViewPlane region[kMaxClipPlanes];
    uint32_t outside[kVertexPoolSize];
    // Only the planes that pass through the object's sphere can cut it.
    int32_t regionCount = 0;
    for (int32_t k = 0; clipPlanes && k < std::min(clipPlaneCount, kMaxClipPlanes); ++k) {
        const ClipPlane& c = clipPlanes[k];
        const Vec3 at{WrapSub(static_cast<int32_t>(position.x), c.point.x), WrapSub(static_cast<int32_t>(position.y), c.point.y),
                      WrapSub(static_cast<int32_t>(position.z), c.point.z)};
        const int64_t d = (int64_t{c.normal.x} * at.x + int64_t{c.normal.y} * at.y + int64_t{c.normal.z} * at.z) >> 16;
        if (d <= -int64_t{radius}) return;
        if (d < radius) region[regionCount++] = InView(c, camera);
    }
    if (regionCount) {
        for (int32_t i = 0; i < model.vertexCount; ++i) {
            uint32_t m = 0;
            for (int32_t k = 0; k < regionCount; ++k)
                m |= static_cast<uint32_t>(PlaneDistance(region[k], camera.pool[i]) < 0) << k;
            outside[i] = m;
        }
        painter.SetRegion(region, outside);
    }
    auto drawFaces = [&](auto cut) {
        for (int32_t f = 0; f < model.faceCount; ++f) {
            const ModelFace& face = model.faces[f];
            if (!HasDrawableCorners(face)) continue;
            if (!doubleSided) {
                const ViewVertex& p0 = camera.pool[face.corners[0].index];
                const ViewVertex& p1 = camera.pool[face.corners[1].index];
                const ViewVertex& p2 = camera.pool[face.corners[2].index];
                if (Determinant3(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z) >= 0) continue;
            }
            painter.Draw<decltype(cut)::value>(face);
        }
    };
    if (regionCount) {
        drawFaces(std::true_type{});
    } else {
        drawFaces(std::false_type{});
    }
}

void Object3D::DrawMeshBackToFront(Camera& camera) {
    camera.nearZ = nearZ;
    drawn = 1;
    Mat3 m;
    PlaceInView(*this, camera, m, centre);
    if (centre.z > maxDepth) return;
    ModelInstance* instance = PickLevel(centre.z);
    Rasterizer rasterizer = rasterizers[renderMode];
    if (!instance || !instance->model || !rasterizer || !camera.CanDraw()) return;
    const Model& model = *instance->model;
    // Sort records are made with the models; a model swapped in behind the object's back that
    // needs more draws nothing rather than allocating here.
    if (model.faceCount > sortCapacity_) return;
    if (!TransformVertices(camera, m, *instance)) return;

    FaceSortRecord* records = sortRecords_;
    int32_t count = 0;
    for (int32_t f = 0; f < model.faceCount; ++f) {
        const ModelFace& face = model.faces[f];
        if (!HasDrawableCorners(face)) continue;
        int32_t key = camera.pool[face.corners[0].index].z;
        for (int c = 1; c < 3; ++c) {
            int32_t z = camera.pool[face.corners[c].index].z;
            if (z > key) key = z;
        }
        records[count++] = FaceSortRecord{f, key < 0 ? 0u : static_cast<uint32_t>(key)};
    }
    SortFacesBackToFront(records, records + sortCapacity_, count);

    // Corners inside every plane are projected here, once per vertex.
    ClassifyPoolVertices(camera);
    ProjectInsideVertices(camera);
    const Texture* texture = instance->texture;
    FacePainter painter(camera, rasterizer, true, texture, TexelShift(texture, true), tintAnd, tintOr);
    for (int32_t r = 0; r < count; ++r) {
        const ModelFace& face = model.faces[records[r].face];
        const ViewVertex& p0 = camera.pool[face.corners[0].index];
        const ViewVertex& p1 = camera.pool[face.corners[1].index];
        const ViewVertex& p2 = camera.pool[face.corners[2].index];
        Vec3 a0{p0.x, p0.y, p0.z};
        Vec3 e1, e2, n;
        SubtractVector(e1, p1.x, p1.y, p1.z, p0.x, p0.y, p0.z);
        SubtractVector(e2, p2.x, p2.y, p2.z, p0.x, p0.y, p0.z);
        CrossProduct(n, e1, e2);
        if (DotProduct(n, a0) >= 0) continue;
        painter.Draw(face);
    }
}

void SortFacesBackToFront(FaceSortRecord* records, FaceSortRecord* scratch, int32_t count) {
    // Bottom-up merge sort: the same order as sorting by each key bit in turn from the lowest,
    // set bits first, at a fraction of the passes.
    // Runs of eight are sorted in place first (a stable insertion sort), which is cheaper than
    // the three merge passes it saves.
    constexpr int32_t kRun = 8;
    for (int32_t lo = 0; lo < count; lo += kRun) {
        int32_t hi = lo + kRun < count ? lo + kRun : count;
        for (int32_t i = lo + 1; i < hi; ++i) {
            FaceSortRecord r = records[i];
            int32_t j = i;
            for (; j > lo && r.key > records[j - 1].key; --j) records[j] = records[j - 1];
            records[j] = r;
        }
    }
    FaceSortRecord* from = records;
    FaceSortRecord* to = scratch;
    for (int32_t width = kRun; width < count; width *= 2) {
        for (int32_t lo = 0; lo < count; lo += 2 * width) {
            int32_t mid = lo + width < count ? lo + width : count;
            int32_t hi = lo + 2 * width < count ? lo + 2 * width : count;
            int32_t i = lo, j = mid, k = lo;
            // Runs already in order, or with the right one wholly first (strictly larger keys),
            // as face keys along a track piece often are, are copied without comparing.
            if (j < hi && from[j].key > from[mid - 1].key && !(from[hi - 1].key > from[lo].key)) {
                while (i < mid && j < hi) to[k++] = from[j].key > from[i].key ? from[j++] : from[i++];
            } else if (j < hi && from[hi - 1].key > from[lo].key) {
                while (j < hi) to[k++] = from[j++];
            }
            while (i < mid) to[k++] = from[i++];
            while (j < hi) to[k++] = from[j++];
        }
        FaceSortRecord* swap = from;
        from = to;
        to = swap;
    }
    if (from != records)
        for (int32_t i = 0; i < count; ++i) records[i] = from[i];
}
