// Eight pixels at a time with u, v and z stepping linearly, for the affine spans and the groups
// of the perspective spans: SSE2 lanes where the processor has them (every x86-64 does), the
// same results as the pixel-by-pixel code. Texel addresses take bits 16-23 of u and v, depth
// values are z >> 9 saturated to 0 .. 0xFFFF, and the depth test passes when the value is below
// the stored one.
#pragma once

#include <cstdint>

#include "engine/core/fixed_math.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/raster_simd.h"

#if VORN_RASTER_SSE2
#include <emmintrin.h>
#endif

#if VORN_RASTER_SSE2

// The lanes hold u as it is and v shifted left by L, so that the upper 16 bits of each lane
// carry the texel column (u) or the texel row already in place (v); one and-or gives the texel
// index in the upper half of a lane. Shifts left keep sums exact modulo 2^32, and no index bit
// depends on the bits shifted out.
//
// z lanes come in two forms. Saturating ones hold z and saturate in the pack. Narrow ones hold
// z << 7 and are only used for runs whose every z lies in 0 .. 2^25 (DepthRunInRange): the upper
// half of a lane is then exactly the depth value.
template <int L, bool Saturate>
struct SpanLanes {
    __m128i u0, u1, v0, v1, z0, z1;  // pixels 0-3 in the first register of each pair, 4-7 in the second

    static int32_t VLane(int32_t v) { return WrapShl(v, L); }
    static int32_t ZLane(int32_t z) { return Saturate ? z : WrapShl(z, 7); }

    // Pixels from the start values c and the steps d held as (u, v, z, -) in lanes 0-2;
    // `offsets` are the dither offsets of the eight pixels' u (even and odd lanes alike).
    static SpanLanes FromVectors(__m128i c, __m128i d, __m128i offsets) {
        __m128i c1 = _mm_add_epi32(c, d);
        __m128i c2 = _mm_add_epi32(c1, d);
        __m128i c3 = _mm_add_epi32(c2, d);
        __m128i low01 = _mm_unpacklo_epi32(c, c1);    // u, u', v, v'
        __m128i low23 = _mm_unpacklo_epi32(c2, c3);
        __m128i high01 = _mm_unpackhi_epi32(c, c1);   // z, z', -, -
        __m128i high23 = _mm_unpackhi_epi32(c2, c3);
        __m128i d4 = _mm_slli_epi32(d, 2);
        SpanLanes l;
        l.u0 = _mm_unpacklo_epi64(low01, low23);
        l.v0 = _mm_unpackhi_epi64(low01, low23);
        l.z0 = _mm_unpacklo_epi64(high01, high23);
        l.u1 = _mm_add_epi32(l.u0, _mm_shuffle_epi32(d4, 0x00));
        l.v1 = _mm_add_epi32(l.v0, _mm_shuffle_epi32(d4, 0x55));
        l.z1 = _mm_add_epi32(l.z0, _mm_shuffle_epi32(d4, 0xAA));
        l.u0 = _mm_add_epi32(l.u0, offsets);
        l.u1 = _mm_add_epi32(l.u1, offsets);
        l.v0 = _mm_slli_epi32(_mm_add_epi32(l.v0, offsets), L);
        l.v1 = _mm_slli_epi32(_mm_add_epi32(l.v1, offsets), L);
        if constexpr (!Saturate) {
            l.z0 = _mm_slli_epi32(l.z0, 7);
            l.z1 = _mm_slli_epi32(l.z1, 7);
        }
        return l;
    }

    // The same step added to all eight pixels.
    struct Step {
        __m128i u, v, z;
        // k pixels along a span stepping by (du, dv, dz).
        Step(int32_t du, int32_t dv, int32_t dz, int32_t k)
            : u(_mm_set1_epi32(WrapMul(du, k))), v(_mm_set1_epi32(VLane(WrapMul(dv, k)))), z(_mm_set1_epi32(ZLane(WrapMul(dz, k)))) {}
    };
    void Advance(const Step& s) {
        u0 = _mm_add_epi32(u0, s.u);
        u1 = _mm_add_epi32(u1, s.u);
        v0 = _mm_add_epi32(v0, s.v);
        v1 = _mm_add_epi32(v1, s.v);
        z0 = _mm_add_epi32(z0, s.z);
        z1 = _mm_add_epi32(z1, s.z);
    }
    // Moves the dither offsets one pixel on: even lanes get `odd`, odd lanes `even`.
    void SwapOffsets(int32_t even, int32_t odd) {
        int32_t d = WrapSub(odd, even);
        __m128i delta = _mm_set_epi32(WrapNeg(d), d, WrapNeg(d), d);
        __m128i deltaV = _mm_slli_epi32(delta, L);
        u0 = _mm_add_epi32(u0, delta);
        u1 = _mm_add_epi32(u1, delta);
        v0 = _mm_add_epi32(v0, deltaV);
        v1 = _mm_add_epi32(v1, deltaV);
    }

    // Texel indices in the upper 16 bits of each lane.
    static __m128i TexelIndices(__m128i u, __m128i v) {
        const __m128i uMask = _mm_set1_epi32(static_cast<int32_t>(((1u << L) - 1) << 16));
        const __m128i vMask = _mm_set1_epi32(static_cast<int32_t>(((1u << L) - 1) << (16 + L)));
        return _mm_or_si128(_mm_and_si128(u, uMask), _mm_and_si128(v, vMask));
    }

    // The eight depth values as 16-bit lanes.
    __m128i Depths() const {
        if constexpr (Saturate) {
            // Biased by -0x8000 the signed pack saturates to 0 .. 0xFFFF.
            const __m128i bias = _mm_set1_epi32(0x8000);
            const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
            __m128i d = _mm_packs_epi32(_mm_sub_epi32(_mm_srai_epi32(z0, 9), bias), _mm_sub_epi32(_mm_srai_epi32(z1, 9), bias));
            return _mm_xor_si128(d, flip);
        } else {
            return _mm_packs_epi32(_mm_srai_epi32(z0, 16), _mm_srai_epi32(z1, 16));
        }
    }

    // The eight texels as 16-bit lanes.
    __m128i Texels(const uint16_t* texels) const {
        __m128i i0 = TexelIndices(u0, v0);
        __m128i i1 = TexelIndices(u1, v1);
        __m128i t = _mm_cvtsi32_si128(texels[_mm_extract_epi16(i0, 1)]);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i0, 3)], 1);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i0, 5)], 2);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i0, 7)], 3);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i1, 1)], 4);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i1, 3)], 5);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i1, 5)], 6);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i1, 7)], 7);
        return t;
    }

    template <bool Test>
    void Draw(uint16_t* colour, uint16_t* depth, const uint16_t* texels) const {
        __m128i d = Depths();
        if constexpr (!Test) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), Texels(texels));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), d);
        } else {
            __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
            // Non-zero exactly where the new depth is below the stored one; stored - gain is the
            // smaller of the two.
            __m128i gain = _mm_subs_epu16(stored, d);
            __m128i keep = _mm_cmpeq_epi16(gain, _mm_setzero_si128());
            if (_mm_movemask_epi8(keep) == 0xFFFF) return;
            __m128i t = Texels(texels);
            __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, t)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), _mm_sub_epi16(stored, gain));
        }
    }
};

#include "engine/render3d/raster_run_blocks.h"

// A run of n >= 8 pixels from (u, v, z) by (du, dv, dz), eight at a time.
template <int L, bool Saturate, bool Test>
inline void DrawRun(uint16_t* colour, uint16_t* depth, const uint16_t* texels, int32_t n, int32_t u, int32_t v, int32_t z,
                    int32_t du, int32_t dv, int32_t dz, int32_t even, int32_t odd) {
    using Lanes = SpanLanes<L, Saturate>;
    DrawBlocks<Lanes, Test>(
        Lanes::FromVectors(_mm_setr_epi32(u, v, z, 0), _mm_setr_epi32(du, dv, dz, 0), _mm_setr_epi32(even, odd, even, odd)),
        colour, depth, texels, n, du, dv, dz, even, odd);
}

#endif  // VORN_RASTER_SSE2

#if VORN_RASTER_AVX2
#include <immintrin.h>

VORN_AVX2_BEGIN
namespace avx2 {

// Eight pixels of a span in 32-bit lanes, lane k holding pixel j0 + k: u as it is, v shifted left
// by L as in the SSE2 lanes, z as it is (the pack to 16 bits saturates the depth value).
template <int L>
struct SpanLanes {
    __m256i u, v, z;

    static __m256i Alternate(int32_t even, int32_t odd) { return _mm256_setr_epi32(even, odd, even, odd, even, odd, even, odd); }

    // Pixels j0 .. j0 + 7 of a span from (u, v, z) by (du, dv, dz); even and odd are the dither
    // offsets of the span's even and odd pixels.
    static SpanLanes At(int32_t j0, int32_t u, int32_t v, int32_t z, int32_t du, int32_t dv, int32_t dz, int32_t even,
                        int32_t odd) {
        return At(j0, u, v, z, du, dv, dz, (j0 & 1) ? Alternate(odd, even) : Alternate(even, odd));
    }
    // The same with the lanes' dither offsets given.
    static SpanLanes At(int32_t j0, int32_t u, int32_t v, int32_t z, int32_t du, int32_t dv, int32_t dz, __m256i offsets) {
        const __m256i j = _mm256_add_epi32(_mm256_set1_epi32(j0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        SpanLanes l;
        l.u = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(u), offsets), _mm256_mullo_epi32(_mm256_set1_epi32(du), j));
        l.v = _mm256_slli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(v), offsets), _mm256_mullo_epi32(_mm256_set1_epi32(dv), j)), L);
        l.z = _mm256_add_epi32(_mm256_set1_epi32(z), _mm256_mullo_epi32(_mm256_set1_epi32(dz), j));
        return l;
    }

    // The same step for all eight pixels: k pixels along a span.
    struct Step {
        __m256i u, v, z;
        Step(int32_t du, int32_t dv, int32_t dz, int32_t k)
            : u(_mm256_set1_epi32(WrapMul(du, k))), v(_mm256_set1_epi32(WrapShl(WrapMul(dv, k), L))),
              z(_mm256_set1_epi32(WrapMul(dz, k))) {}
    };
    void Advance(const Step& s) {
        u = _mm256_add_epi32(u, s.u);
        v = _mm256_add_epi32(v, s.v);
        z = _mm256_add_epi32(z, s.z);
    }
    // Moves the dither offsets one pixel on: even lanes get `odd`, odd lanes `even`.
    void SwapOffsets(int32_t even, int32_t odd) {
        int32_t d = WrapSub(odd, even);
        __m256i delta = Alternate(d, WrapNeg(d));
        u = _mm256_add_epi32(u, delta);
        v = _mm256_add_epi32(v, _mm256_slli_epi32(delta, L));
    }

    // The eight texels in the low and the eight depth values in the high 128 bits.
    __m256i TexelsAndDepths(const uint16_t* texels) const {
        const __m256i uMask = Splat<static_cast<int32_t>(((1u << L) - 1) << 16)>();
        const __m256i vMask = Splat<static_cast<int32_t>(((1u << L) - 1) << (16 + L))>();
        __m256i index = _mm256_srli_epi32(_mm256_or_si256(_mm256_and_si256(u, uMask), _mm256_and_si256(v, vMask)), 16);
        // 32-bit loads that end with the texel, so the texel is the upper half; the first texel's
        // load starts in the texture's side word, so no load leaves the texture.
        const int* base = reinterpret_cast<const int*>(reinterpret_cast<const char*>(texels) - 2);
        __m256i t = _mm256_srli_epi32(_mm256_i32gather_epi32(base, index, 2), 16);
        // The unsigned pack saturates z >> 9 to 0 .. 0xFFFF.
        __m256i packed = _mm256_packus_epi32(t, _mm256_srai_epi32(z, 9));
        return _mm256_permute4x64_epi64(packed, 0xD8);
    }

    template <bool Test>
    void Draw(uint16_t* colour, uint16_t* depth, const uint16_t* texels) const {
        __m256i both = TexelsAndDepths(texels);
        __m128i t = _mm256_castsi256_si128(both);
        __m128i d = _mm256_extracti128_si256(both, 1);
        if constexpr (!Test) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), t);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), d);
        } else {
            // The smaller depth is the stored one exactly where the test fails. Blocks that fail
            // whole are rare on the ships, so the block is written back without a test for them.
            __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
            __m128i nearer = _mm_min_epu16(stored, d);
            __m128i keep = _mm_cmpeq_epi16(nearer, stored);
            __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), _mm_blendv_epi8(t, old, keep));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), nearer);
        }
    }

    // Draws only the lanes whose 16-bit mask is all ones; the others are written back unchanged.
    template <bool Test>
    void DrawMasked(uint16_t* colour, uint16_t* depth, const uint16_t* texels, __m128i take) const {
        __m256i both = TexelsAndDepths(texels);
        __m128i t = _mm256_castsi256_si128(both);
        __m128i d = _mm256_extracti128_si256(both, 1);
        __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
        if constexpr (Test) take = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_subs_epu16(stored, d), _mm_setzero_si128()), take);
        __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), _mm_blendv_epi8(old, t, take));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), _mm_blendv_epi8(stored, d, take));
    }
};

#include "engine/render3d/raster_run_blocks.h"

inline __m256i LaneRamp() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// Dither offsets of eight pixels in a row: [row parity][first x odd][first pixel at an odd span
// index] (see SpanDitherOffsets), the even and odd lanes alternating.
struct OffsetLaneTable {
    alignas(32) int32_t lanes[8][8];
};
constexpr OffsetLaneTable MakeOffsetLanes() {
    constexpr int32_t kPairs[4][2] = {{0x4000, 0x2000}, {0x6000, 0x0000}, {0x2000, 0x8000}, {0x4000, 0x6000}};
    OffsetLaneTable t{};
    for (int i = 0; i < 4; ++i)
        for (int swap = 0; swap < 2; ++swap)
            for (int k = 0; k < 8; ++k) t.lanes[2 * i + swap][k] = kPairs[i][(k + swap) & 1];
    return t;
}
constexpr OffsetLaneTable kOffsetLanes = MakeOffsetLanes();

// 16-bit lane masks from a window: lanes k >= m of LanesFrom(m), lanes k < m of LanesBelow(m).
struct LaneMaskWindow {
    alignas(16) int16_t bits[24];
};
constexpr LaneMaskWindow MakeLaneMaskWindow() {
    LaneMaskWindow w{};
    for (int i = 8; i < 16; ++i) w.bits[i] = -1;
    return w;
}
constexpr LaneMaskWindow kLaneMaskWindow = MakeLaneMaskWindow();
inline __m128i LanesFrom(int32_t m) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaneMaskWindow.bits + 8 - m)); }
inline __m128i LanesBelow(int32_t m) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaneMaskWindow.bits + 16 - m)); }

// (to - from) x ReciprocalTable[n] >> 16 for lanes 0-2, as RecipStep gives each: the 64-bit
// products of the even and of the odd lanes, each cut to the 32 bits above its low 16.
inline __m128i RecipSteps(__m128i from, __m128i to, int32_t n) {
    const __m128i d = _mm_sub_epi32(to, from);
    const __m128i r = _mm_set1_epi32(ReciprocalTable[n]);
    const __m128i even = _mm_srli_epi64(_mm_mul_epi32(d, r), 16);
    const __m128i odd = _mm_slli_epi64(_mm_mul_epi32(_mm_srli_epi64(d, 32), r), 16);
    return _mm_blend_epi32(even, odd, 0xA);
}


}  // namespace avx2
VORN_AVX2_END

#endif  // VORN_RASTER_AVX2
