// The passes without texture mapping: the tint pass recolours what lies behind the polygon, the
// flat pass fills one colour with the depth test. Both interpolate z only.
#include "engine/render3d/raster_simd.h"
#include "engine/render3d/raster_walk.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture.h"

#if VORN_RASTER_AVX2
#include <immintrin.h>
#endif

namespace {

class DepthSpans {
public:
    static constexpr int kValues = 1;

    void Corner(const PolygonCorner& c, int32_t* values) const { values[0] = c.vertex->z; }
};

// Pixel by pixel, for runs too short for the blocks (and for every run without SIMD).
inline void TintPixels(uint16_t* colour, const uint16_t* depth, int32_t n, int32_t z, int32_t dz, uint16_t andMask,
                       uint16_t orMask) {
    for (int32_t i = 0; i < n; ++i) {
        if (depth[i] > SaturatedDepth(z)) colour[i] = static_cast<uint16_t>((colour[i] & andMask) | orMask);
        z = WrapAdd(z, dz);
    }
}

// The blocks below draw a run that is not a multiple of their width with a last block that ends
// with the run, so some pixels are tinted twice: (c & a | o) & a | o is c & a | o, and the depth,
// which tint never writes, passes the same way both times.

#if VORN_RASTER_SSE2
// Colours of eight pixels tinted where the stored depth is above the depth values d (8 x 16 bits).
inline __m128i TintBlock(__m128i old, __m128i stored, __m128i d, __m128i andMask, __m128i orMask) {
    __m128i keep = _mm_cmpeq_epi16(_mm_subs_epu16(stored, d), _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(old, _mm_or_si128(andMask, keep)), _mm_andnot_si128(keep, orMask));
}

// A run of n >= 8 pixels, eight at a time.
inline void TintRun(uint16_t* colour, const uint16_t* depth, int32_t n, int32_t z, int32_t dz, uint16_t andMask,
                    uint16_t orMask) {
    const __m128i a = _mm_set1_epi16(static_cast<short>(andMask)), o = _mm_set1_epi16(static_cast<short>(orMask));
    // Biased by -0x8000 the signed pack saturates z >> 9 to 0 .. 0xFFFF.
    const __m128i bias = _mm_set1_epi32(0x8000), flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i step = _mm_set1_epi32(WrapMul(dz, 8));
    auto draw = [&](intptr_t i, __m128i z0, __m128i z1) {
        __m128i d = _mm_packs_epi32(_mm_sub_epi32(_mm_srai_epi32(z0, 9), bias), _mm_sub_epi32(_mm_srai_epi32(z1, 9), bias));
        d = _mm_xor_si128(d, flip);
        __m128i* c = reinterpret_cast<__m128i*>(colour + i);
        _mm_storeu_si128(c, TintBlock(_mm_loadu_si128(c), _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + i)), d, a, o));
    };
    __m128i z0 = _mm_add_epi32(_mm_set1_epi32(z), _mm_setr_epi32(0, dz, WrapMul(dz, 2), WrapMul(dz, 3)));
    __m128i z1 = _mm_add_epi32(z0, _mm_set1_epi32(WrapMul(dz, 4)));
    const intptr_t last = n - 8;
    intptr_t i = 0;
    for (; i < last; i += 8) {
        draw(i, z0, z1);
        z0 = _mm_add_epi32(z0, step);
        z1 = _mm_add_epi32(z1, step);
    }
    const __m128i back = _mm_set1_epi32(WrapMul(dz, static_cast<int32_t>(last - i)));
    draw(last, _mm_add_epi32(z0, back), _mm_add_epi32(z1, back));
}
#endif

#if VORN_RASTER_AVX2
VORN_AVX2_BEGIN
namespace avx2 {

// Depth values of pixels with z in the 32-bit lanes of z0 (first eight) and z1 (next eight), in order.
inline __m256i Depths16(__m256i z0, __m256i z1) {
    // The unsigned pack saturates z >> 9 to 0 .. 0xFFFF; it works within 128-bit halves.
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(_mm256_srai_epi32(z0, 9), _mm256_srai_epi32(z1, 9)), 0xD8);
}

inline __m256i TintBlock16(__m256i old, __m256i stored, __m256i d, __m256i andMask, __m256i orMask) {
    __m256i keep = _mm256_cmpeq_epi16(_mm256_subs_epu16(stored, d), _mm256_setzero_si256());
    return _mm256_or_si256(_mm256_and_si256(old, _mm256_or_si256(andMask, keep)), _mm256_andnot_si256(keep, orMask));
}

// A run of n pixels, 16 at a time. Runs under 16 pixels go as one block over 16 pixels that
// starts with the run, or ends with it where the row ends first, writing back the lanes outside
// the run as they were; `before` and `after` are the pixels the row has on either side of the
// run. Runs that allow neither go pixel by pixel.
inline void TintRow(uint16_t* colour, const uint16_t* depth, int32_t n, int32_t z, int32_t dz, uint16_t andMask,
                    uint16_t orMask, int32_t before, int32_t after) {
    const __m256i a = _mm256_set1_epi16(static_cast<short>(andMask)), o = _mm256_set1_epi16(static_cast<short>(orMask));
    const __m256i ramp = _mm256_mullo_epi32(_mm256_set1_epi32(dz), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i eight = _mm256_set1_epi32(WrapMul(dz, 8));
    if (n < 16) {
        int32_t j0 = 0;
        if (n + after < 16) {
            j0 = n - 16;
            if (-j0 > before) {
                TintPixels(colour, depth, n, z, dz, andMask, orMask);
                return;
            }
        }
        __m256i z0 = _mm256_add_epi32(_mm256_set1_epi32(WrapAdd(z, WrapMul(dz, j0))), ramp);
        __m256i j = _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(j0)),
                                     _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi16(_mm256_setzero_si256(), j),
                                          _mm256_cmpgt_epi16(j, _mm256_set1_epi16(static_cast<short>(n - 1))));
        __m256i* c = reinterpret_cast<__m256i*>(colour + j0);
        __m256i old = _mm256_loadu_si256(c);
        __m256i tinted = TintBlock16(old, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(depth + j0)),
                                     Depths16(z0, _mm256_add_epi32(z0, eight)), a, o);
        _mm256_storeu_si256(c, _mm256_blendv_epi8(tinted, old, outside));
        return;
    }
    const __m256i step = _mm256_set1_epi32(WrapMul(dz, 16));
    __m256i z0 = _mm256_add_epi32(_mm256_set1_epi32(z), ramp);
    __m256i z1 = _mm256_add_epi32(z0, eight);
    auto draw = [&](intptr_t i, __m256i y0, __m256i y1) {
        __m256i* c = reinterpret_cast<__m256i*>(colour + i);
        _mm256_storeu_si256(c, TintBlock16(_mm256_loadu_si256(c), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(depth + i)),
                                           Depths16(y0, y1), a, o));
    };
    const intptr_t last = n - 16;
    intptr_t i = 0;
    for (; i < last; i += 16) {
        draw(i, z0, z1);
        z0 = _mm256_add_epi32(z0, step);
        z1 = _mm256_add_epi32(z1, step);
    }
    const __m256i back = _mm256_set1_epi32(WrapMul(dz, static_cast<int32_t>(last - i)));
    draw(last, _mm256_add_epi32(z0, back), _mm256_add_epi32(z1, back));
}

}  // namespace avx2
VORN_AVX2_END
#endif

template <bool Wide>
class TintSpans : public DepthSpans {
public:
    TintSpans(const RasterTarget& target, uint16_t andMask, uint16_t orMask)
        : colour_(target.colour), depth_(target.depth), pitch_(target.pitch), and_(andMask), or_(orMask) {}

    void Row(int32_t, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
        int32_t dz = RecipStep(start[0], end[0], n);
        uint16_t* colour = colour_ + rowOffset + x;
        const uint16_t* depth = depth_ + rowOffset + x;
        int32_t z = start[0];
#if VORN_RASTER_AVX2
        if constexpr (Wide) {
            avx2::TintRow(colour, depth, n, z, dz, and_, or_, x, pitch_ - x - n);
            return;
        }
#endif
#if VORN_RASTER_SSE2
        if (n >= 8) {
            TintRun(colour, depth, n, z, dz, and_, or_);
            return;
        }
#endif
        TintPixels(colour, depth, n, z, dz, and_, or_);
    }

private:
    uint16_t* colour_;
    const uint16_t* depth_;
    int32_t pitch_;
    uint16_t and_;
    uint16_t or_;
};

template <bool Wide>
void WalkTint(const ScreenPolygon& polygon, const RasterTarget& target) {
    TintSpans<Wide> spans(target, polygon.tintAnd, polygon.tintOr);
    PolygonWalk<TintSpans<Wide>>(polygon, spans).Run(target.pitch);
}

#if VORN_RASTER_AVX2
VORN_AVX2_BEGIN
// The walk and its rows in one AVX2 function, so that no row pays a call.
[[gnu::flatten]] void WalkTintAvx2(const ScreenPolygon& polygon, const RasterTarget& target) { WalkTint<true>(polygon, target); }
VORN_AVX2_END
#endif

class FlatSpans : public DepthSpans {
public:
    FlatSpans(const RasterTarget& target, uint16_t colour) : colour_(target.colour), depth_(target.depth), flat_(colour) {}

    void Row(int32_t, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
        int32_t dz = RecipStep(start[0], end[0], n);
        uint16_t* colour = colour_ + rowOffset + x;
        uint16_t* depth = depth_ + rowOffset + x;
        int32_t z = start[0];
        for (int32_t i = 0; i < n; ++i) {
            uint32_t d = SaturatedDepth(z);
            if (d < depth[i]) {
                depth[i] = static_cast<uint16_t>(d);
                colour[i] = flat_;
            }
            z = WrapAdd(z, dz);
        }
    }

private:
    uint16_t* colour_;
    uint16_t* depth_;
    uint16_t flat_;
};

// With a texture set, the same sides as the textured modes; without one, always.
bool SideAllowsDrawing(const Texture* texture) {
    return !texture || (texture->log2Side >= 5 && texture->log2Side <= 8);
}

}  // namespace

void RasterTint(ScreenPolygon& polygon, const RasterTarget& target) {
    if (!SideAllowsDrawing(polygon.texture) || !target.colour || !target.depth) return;
#if VORN_RASTER_AVX2
    if (RasterUseAvx2) {
        WalkTintAvx2(polygon, target);
        return;
    }
#endif
    WalkTint<false>(polygon, target);
}

void RasterFlatZ(ScreenPolygon& polygon, const RasterTarget& target) {
    if (!SideAllowsDrawing(polygon.texture) || !target.colour || !target.depth) return;
    FlatSpans spans(target, polygon.flatColour);
    PolygonWalk<FlatSpans>(polygon, spans).Run(target.pitch);
}
