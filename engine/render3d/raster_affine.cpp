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
constexpr int32_t kShortBlockMinimum = 3;

VORN_AVX2_BEGIN
template <int L, bool Dither, bool Test>
void AffineRowAvx2(uint16_t* colourRow, uint16_t* depthRow, const uint16_t* texels, int32_t pitch, int32_t row, int32_t x,
                   int32_t n, const int32_t* start, const int32_t* end) {
    // The three steps in one vector: on rows this short the set-up outweighs the pixels.
    const __m128i first = avx2::LoadThree(start);
    const __m128i steps = avx2::RecipSteps(first, avx2::LoadThree(end), n);
    const int32_t du = _mm_cvtsi128_si32(steps), dv = _mm_extract_epi32(steps, 1), dz = _mm_extract_epi32(steps, 2);
    uint16_t* colour = colourRow + x;
    uint16_t* depth = depthRow + x;
    DitherOffsets o{0, 0};
    if constexpr (Dither) o = SpanDitherOffsets(row & 1, x);
    if (n >= 8) {
        using Lanes = avx2::SpanLanes<L>;
        const Lanes head = Lanes::At(0, first, steps, Lanes::Alternate(o.first, o.second));
        if (n > 16) {
            avx2::DrawBlocks<Lanes, Test>(head, colour, depth, texels, n, du, dv, dz, o.first, o.second);
            return;
        }
        // Two blocks, the second over the last eight pixels, as the block loop ends a run.
        head.template Draw<Test>(colour, depth, texels);
        if (n == 8) return;
        const int32_t j0 = n - 8;
        const __m256i offsets = (j0 & 1) ? Lanes::Alternate(o.second, o.first) : Lanes::Alternate(o.first, o.second);
        Lanes::At(j0, first, steps, offsets).template Draw<Test>(colour + j0, depth + j0, texels);
        return;
    }
    if (n >= kShortBlockMinimum) {
        // The block starts with the run, or ends with it where the row ends first.
        int32_t j0 = x + 8 <= pitch ? 0 : n - 8;
        if (x + j0 >= 0) {
            avx2::DrawShortRun<L, Test>(colour, depth, texels, n, j0, first, steps, o.first, o.second);
            return;
        }
    }
    AffinePixels<L, Test>(colour, depth, texels, n, start[0], start[1], start[2], du, dv, dz, o);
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

    void Row(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
#if VORN_RASTER_AVX2
        if constexpr (Wide) {
            AffineRowAvx2<L, Dither, Test>(colour_ + rowOffset, depth_ + rowOffset, texels_, pitch_, row, x, n, start, end);
            return;
        }
#endif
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
