// Affine texture mapping: u, v and z step linearly along each span (modes 0, 1, 4, 5).
#include "engine/core/cpu_features.h"
#include "engine/render3d/raster_block.h"
#include "engine/render3d/raster_dispatch.h"
#include "engine/render3d/raster_walk.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture.h"

namespace {

// Pixel by pixel, for runs too short for the blocks (and for every run without SIMD).
template <int L, bool Test, bool Saturate>
void AffinePixels(uint16_t* colour, uint16_t* depth, const uint16_t* texels, int32_t n, uint64_t uv, uint64_t duv, uint32_t z,
                  uint32_t dz, const uint64_t* offsets) {
    auto pixel = [&](int32_t i, uint64_t offset) {
        uint32_t d = Saturate ? SaturatedDepth(static_cast<int32_t>(z)) : (z >> 9);
        if constexpr (Test) {
            if (d < depth[i]) {
                depth[i] = static_cast<uint16_t>(d);
                colour[i] = texels[PackedTexelIndex<L>(uv + offset)];
            }
        } else {
            colour[i] = texels[PackedTexelIndex<L>(uv + offset)];
            depth[i] = static_cast<uint16_t>(d);
        }
        uv += duv;
        z += dz;
    };
    int32_t i = 0;
    for (; i + 1 < n; i += 2) {
        pixel(i, offsets[0]);
        pixel(i + 1, offsets[1]);
    }
    if (i < n) pixel(i, offsets[0]);
}

template <int L, bool Test>
[[gnu::always_inline]] inline void AffinePixels(uint16_t* colour, uint16_t* depth, const uint16_t* texels, int32_t n,
                                                int32_t u, int32_t v, int32_t z, int32_t du, int32_t dv, int32_t dz,
                                                DitherOffsets o) {
    const uint64_t offsets[2] = {PackUV(o.first, o.first), PackUV(o.second, o.second)};
    if (DepthRunInRange(z, dz, n)) {
        AffinePixels<L, Test, false>(colour, depth, texels, n, PackUV(u, v), PackUV(du, dv), static_cast<uint32_t>(z),
                                     static_cast<uint32_t>(dz), offsets);
    } else {
        AffinePixels<L, Test, true>(colour, depth, texels, n, PackUV(u, v), PackUV(du, dv), static_cast<uint32_t>(z),
                                    static_cast<uint32_t>(dz), offsets);
    }
}

#if VORN_RASTER_AVX2

// Runs shorter than this go pixel by pixel rather than as one masked block.
constexpr int32_t kShortBlockMinimum = 2;

VORN_AVX2_BEGIN
// `startLanes` and `endLanes` hold x and then u, v and z at the span's ends; the walk keeps them
// in registers, and the row takes its values from their lanes.
template <int L, bool Dither, bool Test>
void AffineRowAvx2(uint16_t* colourRow, uint16_t* depthRow, const uint16_t* texels, int32_t pitch, int32_t row, int32_t x,
                   int32_t n, __m128i startLanes, __m128i endLanes) {
    using Lanes = avx2::SpanLanes<L>;
    uint16_t* colour = colourRow + x;
    uint16_t* depth = depthRow + x;
    // Offsets of blocks starting at even span indices, then at odd ones.
    const int32_t* offsetLanes = avx2::kOffsetLanes.lanes[Dither ? (((row & 1) << 1) | (x & 1)) << 1 : 0];
    if (n == 1) {
        // The start values alone; no steps needed.
        const int32_t o = Dither ? offsetLanes[0] : 0;
        const uint32_t d = SaturatedDepth(_mm_extract_epi32(startLanes, 3));
        if (Test && d >= *depth) return;
        constexpr uint32_t kMask = (1u << L) - 1;
        const uint32_t iu = static_cast<uint32_t>(WrapAdd(_mm_extract_epi32(startLanes, 1), o)) >> 16 & kMask;
        const uint32_t iv = static_cast<uint32_t>(WrapAdd(_mm_extract_epi32(startLanes, 2), o)) >> 16 & kMask;
        *depth = static_cast<uint16_t>(d);
        *colour = texels[iu | iv << L];
        return;
    }
    const __m128i steps = avx2::RecipSteps(startLanes, endLanes, n);
    if (n < kShortBlockMinimum || (n < 8 && x + 8 > pitch && x + n < 8)) {
        const DitherOffsets o = Dither ? DitherOffsets{offsetLanes[0], offsetLanes[1]} : DitherOffsets{0, 0};
        AffinePixels<L, Test>(colour, depth, texels, n, _mm_extract_epi32(startLanes, 1), _mm_extract_epi32(startLanes, 2),
                              _mm_extract_epi32(startLanes, 3), _mm_extract_epi32(steps, 1), _mm_extract_epi32(steps, 2),
                              _mm_extract_epi32(steps, 3), o);
        return;
    }
    const __m256i s = _mm256_castsi128_si256(startLanes), d = _mm256_castsi128_si256(steps);
    const __m256i one = avx2::Splat<1>(), two = avx2::Splat<2>(), three = avx2::Splat<3>();
    const __m256i su = _mm256_permutevar8x32_epi32(s, one), du = _mm256_permutevar8x32_epi32(d, one);
    const __m256i sv = _mm256_permutevar8x32_epi32(s, two), dv = _mm256_permutevar8x32_epi32(d, two);
    const __m256i sz = _mm256_permutevar8x32_epi32(s, three), dz = _mm256_permutevar8x32_epi32(d, three);
    // Pixels j0 .. j0 + 7 of the span.
    auto at = [&](int32_t j0) {
        const __m256i j = _mm256_add_epi32(_mm256_set1_epi32(j0), avx2::LaneRamp());
        __m256i offsets = _mm256_setzero_si256();
        if constexpr (Dither) offsets = _mm256_load_si256(reinterpret_cast<const __m256i*>(offsetLanes + ((j0 & 1) << 3)));
        Lanes l;
        l.u = _mm256_add_epi32(_mm256_add_epi32(su, offsets), _mm256_mullo_epi32(du, j));
        l.v = _mm256_slli_epi32(_mm256_add_epi32(_mm256_add_epi32(sv, offsets), _mm256_mullo_epi32(dv, j)), L);
        l.z = _mm256_add_epi32(sz, _mm256_mullo_epi32(dz, j));
        return l;
    };
    if (n < 8) {
        // One block over the run: it starts with the run, or ends with it where the row ends first.
        const int32_t j0 = x + 8 <= pitch ? 0 : n - 8;
        at(j0).template DrawMasked<Test>(colour + j0, depth + j0, texels, j0 == 0 ? avx2::LanesBelow(n) : avx2::LanesFrom(-j0));
        return;
    }
    // Eight pixels at a time; a run that is not a multiple of eight ends with its last eight
    // pixels again, which draws them with the same values (a second depth test of a pixel fails
    // against its own depth).
    Lanes lanes = at(0);
    const __m256i du8 = _mm256_slli_epi32(du, 3), dv8 = _mm256_slli_epi32(dv, 3 + L), dz8 = _mm256_slli_epi32(dz, 3);
    const intptr_t lastStart = n - 8;
    intptr_t i = 0;
    for (;;) {
        lanes.template Draw<Test>(colour + i, depth + i, texels);
        i += 8;
        if (i > lastStart) break;
        lanes.u = _mm256_add_epi32(lanes.u, du8);
        lanes.v = _mm256_add_epi32(lanes.v, dv8);
        lanes.z = _mm256_add_epi32(lanes.z, dz8);
    }
    if (i == n) return;
    at(static_cast<int32_t>(lastStart)).template Draw<Test>(colour + lastStart, depth + lastStart, texels);
}
VORN_AVX2_END
#endif

template <int L, bool Dither, bool Test, bool Wide>
class AffineSpans {
public:
    static constexpr int kValues = 3;

    AffineSpans(const RasterTarget& target, const uint16_t* texels)
        : colour_(target.colour), depth_(target.depth), texels_(texels), pitch_(target.pitch) {}

    void Corner(const PolygonCorner& c, int32_t* values) const {
        values[0] = c.u;
        values[1] = c.v;
        values[2] = c.vertex->z;
    }

#if VORN_RASTER_AVX2
    static constexpr bool kRowLanes = Wide;

    void RowLanes(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, __m128i start, __m128i end) const {
        AffineRowAvx2<L, Dither, Test>(colour_ + rowOffset, depth_ + rowOffset, texels_, pitch_, row, x, n, start, end);
    }
#endif

    // The SSE2 and plain rows (the AVX2 walk takes RowLanes).
    void Row(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
        int32_t du = RecipStep(start[0], end[0], n);
        int32_t dv = RecipStep(start[1], end[1], n);
        int32_t dz = RecipStep(start[2], end[2], n);
        uint16_t* colour = colour_ + rowOffset + x;
        uint16_t* depth = depth_ + rowOffset + x;
        DitherOffsets o{0, 0};
        if constexpr (Dither) o = SpanDitherOffsets(row & 1, x);
        int32_t u = start[0], v = start[1], z = start[2];
#if VORN_RASTER_SSE2
        if (n >= 8) {
            if (DepthRunInRange(z, dz, n)) {
                DrawRun<L, false, Test>(colour, depth, texels_, n, u, v, z, du, dv, dz, o.first, o.second);
            } else {
                DrawRun<L, true, Test>(colour, depth, texels_, n, u, v, z, du, dv, dz, o.first, o.second);
            }
            return;
        }
#endif
        AffinePixels<L, Test>(colour, depth, texels_, n, u, v, z, du, dv, dz, o);
    }

private:
    uint16_t* colour_;
    uint16_t* depth_;
    const uint16_t* texels_;
    int32_t pitch_;
};

template <bool Dither, bool Test>
void RasterAffineMode(const ScreenPolygon& polygon, const RasterTarget& target) {
    if (!polygon.texture || !target.colour || !target.depth) return;
    WalkTextured<AffineSpans, Dither, Test>(polygon, target);
}

}  // namespace

void RasterAffine(ScreenPolygon& polygon, const RasterTarget& target) { RasterAffineMode<false, false>(polygon, target); }
void RasterAffineDither(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterAffineMode<true, false>(polygon, target);
}
void RasterAffineZ(ScreenPolygon& polygon, const RasterTarget& target) { RasterAffineMode<false, true>(polygon, target); }
void RasterAffineDitherZ(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterAffineMode<true, true>(polygon, target);
}

bool RasterAvx2Available() {
#if VORN_RASTER_AVX2
    return CpuHasAvx2();
#else
    return false;
#endif
}

bool RasterUseAvx2 = RasterAvx2Available();
