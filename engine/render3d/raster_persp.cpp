// Perspective-correct texture mapping (modes 2, 3, 6, 7): 1/z, u/z and v/z step linearly; z, u
// and v are recovered exactly once per 8 pixels and stepped linearly in between.
#include "engine/render3d/raster_block.h"
#include "engine/render3d/raster_walk.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture.h"

int32_t NormShift(int32_t a) { return FastNormShift(a); }

int32_t FixedReciprocal(int32_t a) { return FastFixedReciprocal(a); }

namespace {

struct Exact {
    int32_t z;
    int32_t u;
    int32_t v;
};

inline Exact Evaluate(int32_t invZ, int32_t uOverZ, int32_t vOverZ) {
    int32_t z = FastFixedReciprocal(invZ);
    return {z, MulShift16(uOverZ >> 5, z), MulShift16(vOverZ >> 5, z)};
}

template <int L, bool Dither, bool Test>
class PerspectiveSpans {
public:
    static constexpr int kValues = 3;
    static constexpr bool kDither = Dither;

    PerspectiveSpans(const RasterTarget& target, const uint16_t* texels)
        : colour_(target.colour), depth_(target.depth), texels_(texels) {}

    void Corner(const PolygonCorner& c, int32_t* values) const {
        values[0] = c.invZ;
        values[1] = c.uOverZ;
        values[2] = c.vOverZ;
    }

    void Row(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
        int32_t r = ReciprocalTable[n];
        int32_t dIz = MulShift16(WrapSub(end[0], start[0]), r);
        int32_t dUz = MulShift16(WrapSub(end[1], start[1]), r);
        int32_t dVz = MulShift16(WrapSub(end[2], start[2]), r);
        int32_t iz = start[0], uz = start[1], vz = start[2];
        DitherOffsets o{0, 0};
        if constexpr (Dither) o = SpanDitherOffsets(row & 1, x);
        const uint64_t offsets[2] = {PackUV(o.first, o.first), PackUV(o.second, o.second)};
        uint16_t* colour = colour_ + rowOffset + x;
        uint16_t* depth = depth_ + rowOffset + x;
        auto advance = [&](int32_t steps) {
            iz = WrapAdd(iz, WrapMul(dIz, steps));
            uz = WrapAdd(uz, WrapMul(dUz, steps));
            vz = WrapAdd(vz, WrapMul(dVz, steps));
        };
        auto exactPixel = [&](int32_t i, const Exact& e) {
            Plot(colour + i, depth + i, SaturatedDepth(e.z), PackUV(e.u, e.v) + offsets[i & 1]);
            advance(1);
        };

        int32_t i = 0;
        // Pairs start on 4-byte boundaries of the colour row: a pixel at an odd index goes alone.
        if (n > 0 && ((rowOffset + x) & 1)) {
            exactPixel(i, Evaluate(iz, uz, vz));
            ++i;
        }
        int32_t groups = (n - i) >> 3;
        if (groups > 0) {
            Exact cur = Evaluate(iz, uz, vz);
            Exact ahead = cur;
#if VORN_RASTER_SSE2
            // (u, v, z) of the group's first pixel in lanes 0-2; groups after the first start where
            // the previous one's steps lead, not at the exact values.
            __m128i c = _mm_setr_epi32(cur.u, cur.v, cur.z, 0);
            __m128i offsets = (i & 1) ? _mm_setr_epi32(o.second, o.first, o.second, o.first)
                                      : _mm_setr_epi32(o.first, o.second, o.first, o.second);
            for (; groups > 0; --groups) {
                advance(8);
                ahead = Evaluate(iz, uz, vz);
                __m128i d = _mm_srai_epi32(_mm_sub_epi32(_mm_setr_epi32(ahead.u, ahead.v, ahead.z, 0), c), 3);
                SpanLanes<L, true>::FromVectors(c, d, offsets).template Draw<Test>(colour + i, depth + i, texels_);
                c = _mm_add_epi32(c, _mm_slli_epi32(d, 3));
                i += 8;
            }
#else
            for (; groups > 0; --groups) {
                ahead = Evaluate(WrapAdd(iz, WrapMul(dIz, 8)), WrapAdd(uz, WrapMul(dUz, 8)),
                                       WrapAdd(vz, WrapMul(dVz, 8)));
                int32_t dz = WrapSub(ahead.z, cur.z) >> 3;
                int32_t du = WrapSub(ahead.u, cur.u) >> 3;
                int32_t dv = WrapSub(ahead.v, cur.v) >> 3;
                Group(colour + i, depth + i, cur, dz, du, dv, offsets, i & 1);
                cur.z = WrapAdd(cur.z, WrapMul(dz, 8));
                cur.u = WrapAdd(cur.u, WrapMul(du, 8));
                cur.v = WrapAdd(cur.v, WrapMul(dv, 8));
                advance(8);
                i += 8;
            }
#endif
            // The pixel after the last group is where that group's end was evaluated.
            if (i < n) {
                exactPixel(i, ahead);
                ++i;
            }
        }
        for (; i < n; ++i) exactPixel(i, Evaluate(iz, uz, vz));
    }

private:
    void Plot(uint16_t* colour, uint16_t* depth, uint32_t d, uint64_t uv) const {
        if constexpr (Test) {
            if (d < *depth) {
                *depth = static_cast<uint16_t>(d);
                *colour = texels_[PackedTexelIndex<L>(uv)];
            }
        } else {
            *colour = texels_[PackedTexelIndex<L>(uv)];
            *depth = static_cast<uint16_t>(d);
        }
    }

#if !VORN_RASTER_SSE2
    // Eight pixels with z, u and v stepped linearly; `phase` is the span index parity of the
    // first, which picks its dither offset.
    void Group(uint16_t* colour, uint16_t* depth, const Exact& cur, int32_t dz, int32_t du, int32_t dv,
               const uint64_t* offsets, int32_t phase) const {
        uint64_t uv = PackUV(cur.u, cur.v);
        uint64_t duv = PackUV(du, dv);
        uint32_t z = static_cast<uint32_t>(cur.z);
        uint64_t first = offsets[phase];
        uint64_t second = offsets[phase ^ 1];
        if (DepthRunInRange(cur.z, dz, 8)) {
            for (int j = 0; j < 8; j += 2) {
                Plot(colour + j, depth + j, z >> 9, uv + first);
                uv += duv;
                z += static_cast<uint32_t>(dz);
                Plot(colour + j + 1, depth + j + 1, z >> 9, uv + second);
                uv += duv;
                z += static_cast<uint32_t>(dz);
            }
        } else {
            for (int j = 0; j < 8; ++j) {
                Plot(colour + j, depth + j, SaturatedDepth(static_cast<int32_t>(z)), uv + ((j & 1) ? second : first));
                uv += duv;
                z += static_cast<uint32_t>(dz);
            }
        }
    }

#endif

    uint16_t* colour_;
    uint16_t* depth_;
    const uint16_t* texels_;
};

// 1/z = 2^37 / z, u/z and v/z of every corner, kept in the polygon.
void PrepareCorners(ScreenPolygon& polygon) {
    for (int32_t i = 0; i < polygon.count; ++i) {
        PolygonCorner& c = polygon.corners[i];
        // A corner can only reach z <= 0 through rounding at a near plane of 0.
        int32_t z = c.vertex->z > 0 ? c.vertex->z : 1;
        c.invZ = static_cast<int32_t>((int64_t{1} << 37) / z);
        c.uOverZ = MulShift16(c.invZ, c.u);
        c.vOverZ = MulShift16(c.invZ, c.v);
    }
}

template <int L, bool Dither, bool Test>
void Walk(const ScreenPolygon& polygon, const RasterTarget& target) {
    PerspectiveSpans<L, Dither, Test> spans(target, polygon.texture->Texels());
    PolygonWalk<PerspectiveSpans<L, Dither, Test>>(polygon, spans).Run(target.pitch);
}

template <bool Dither, bool Test>
void RasterPerspectiveMode(ScreenPolygon& polygon, const RasterTarget& target) {
    if (polygon.count < 3 || polygon.count > kMaxPolygonCorners) return;
    PrepareCorners(polygon);
    if (!polygon.texture || !target.colour || !target.depth) return;
    switch (polygon.texture->log2Side) {
    case 5: Walk<5, Dither, Test>(polygon, target); break;
    case 6: Walk<6, Dither, Test>(polygon, target); break;
    case 7: Walk<7, Dither, Test>(polygon, target); break;
    case 8: Walk<8, Dither, Test>(polygon, target); break;
    default: break;  // other sides are not drawn
    }
}

}  // namespace

void RasterPerspective(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<false, false>(polygon, target);
}
void RasterPerspectiveDither(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<true, false>(polygon, target);
}
void RasterPerspectiveZ(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<false, true>(polygon, target);
}
void RasterPerspectiveDitherZ(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<true, true>(polygon, target);
}
