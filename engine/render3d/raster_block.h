// Eight pixels at a time with u, v and z stepping linearly, for the affine spans and the groups
// of the perspective spans: SSE2 lanes where the processor has them (every x86-64 does), the
// same results as the pixel-by-pixel code. Texel addresses take bits 16-23 of u and v, depth
// values are z >> 9 saturated to 0 .. 0xFFFF, and the depth test passes when the value is below
// the stored one.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(VORN_NO_SIMD)
#include <emmintrin.h>
#define VORN_RASTER_SSE2 1
#else
#define VORN_RASTER_SSE2 0
#endif

#if VORN_RASTER_SSE2

// Four lanes base, base + step, base + 2 step, base + 3 step (32-bit wrap-around).
inline __m128i LaneRamp(int32_t base, int32_t step) {
    const __m128i odd = _mm_set_epi32(-1, 0, -1, 0);
    const __m128i high = _mm_set_epi32(-1, -1, 0, 0);
    __m128i s = _mm_set1_epi32(step);
    __m128i ramp = _mm_add_epi32(_mm_and_si128(s, odd), _mm_and_si128(_mm_add_epi32(s, s), high));
    return _mm_add_epi32(ramp, _mm_set1_epi32(base));
}

// u, v and z of eight pixels: lanes 0-3 in the first register of each pair, 4-7 in the second.
struct Lanes8 {
    __m128i u0, u1, v0, v1, z0, z1;

    // Pixels from (u, v, z) by (du, dv, dz); `offsets` (even lanes, odd lanes) is added to u and v.
    static Lanes8 Start(int32_t u, int32_t v, int32_t z, int32_t du, int32_t dv, int32_t dz, __m128i offsets) {
        Lanes8 l;
        l.u0 = _mm_add_epi32(LaneRamp(u, du), offsets);
        l.u1 = _mm_add_epi32(l.u0, _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 4u)));
        l.v0 = _mm_add_epi32(LaneRamp(v, dv), offsets);
        l.v1 = _mm_add_epi32(l.v0, _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 4u)));
        l.z0 = LaneRamp(z, dz);
        l.z1 = _mm_add_epi32(l.z0, _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dz) * 4u)));
        return l;
    }
    void Advance(__m128i su, __m128i sv, __m128i sz) {
        u0 = _mm_add_epi32(u0, su);
        u1 = _mm_add_epi32(u1, su);
        v0 = _mm_add_epi32(v0, sv);
        v1 = _mm_add_epi32(v1, sv);
        z0 = _mm_add_epi32(z0, sz);
        z1 = _mm_add_epi32(z1, sz);
    }
};

// Dither offsets as lanes: `first` for even pixels, `second` for odd ones.
inline __m128i OffsetLanes(int32_t first, int32_t second) { return _mm_set_epi32(second, first, second, first); }

template <int L>
inline __m128i TexelIndexLanes(__m128i u, __m128i v) {
    const __m128i mask = _mm_set1_epi32((1 << L) - 1);
    const __m128i rowMask = _mm_set1_epi32(((1 << L) - 1) << L);
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(u, 16), mask), _mm_and_si128(_mm_srli_epi32(v, 16 - L), rowMask));
}

// Depth values of eight pixels as 16-bit lanes biased by -0x8000, so that a signed compare
// orders them as unsigned numbers; the signed pack saturates beyond 0 .. 0xFFFF for free.
inline __m128i BiasedDepthLanes(__m128i z0, __m128i z1) {
    const __m128i bias = _mm_set1_epi32(0x8000);
    return _mm_packs_epi32(_mm_sub_epi32(_mm_srai_epi32(z0, 9), bias), _mm_sub_epi32(_mm_srai_epi32(z1, 9), bias));
}

template <int L, bool Test>
inline void DrawLanes8(uint16_t* colour, uint16_t* depth, const uint16_t* texels, const Lanes8& l) {
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i i0 = TexelIndexLanes<L>(l.u0, l.v0);
    __m128i i1 = TexelIndexLanes<L>(l.u1, l.v1);
    __m128i d = BiasedDepthLanes(l.z0, l.z1);
    if constexpr (!Test) {
        colour[0] = texels[_mm_cvtsi128_si32(i0)];
        colour[1] = texels[_mm_extract_epi16(i0, 2)];
        colour[2] = texels[_mm_extract_epi16(i0, 4)];
        colour[3] = texels[_mm_extract_epi16(i0, 6)];
        colour[4] = texels[_mm_cvtsi128_si32(i1)];
        colour[5] = texels[_mm_extract_epi16(i1, 2)];
        colour[6] = texels[_mm_extract_epi16(i1, 4)];
        colour[7] = texels[_mm_extract_epi16(i1, 6)];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depth), _mm_xor_si128(d, flip));
    } else {
        __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
        __m128i pass = _mm_cmpgt_epi16(_mm_xor_si128(stored, flip), d);
        int passed = _mm_movemask_epi8(pass);
        if (passed == 0) return;
        __m128i t = _mm_cvtsi32_si128(texels[_mm_cvtsi128_si32(i0)]);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i0, 2)], 1);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i0, 4)], 2);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i0, 6)], 3);
        t = _mm_insert_epi16(t, texels[_mm_cvtsi128_si32(i1)], 4);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i1, 2)], 5);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i1, 4)], 6);
        t = _mm_insert_epi16(t, texels[_mm_extract_epi16(i1, 6)], 7);
        __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), _mm_or_si128(_mm_and_si128(pass, t), _mm_andnot_si128(pass, old)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depth),
                         _mm_or_si128(_mm_and_si128(pass, _mm_xor_si128(d, flip)), _mm_andnot_si128(pass, stored)));
    }
}

#endif  // VORN_RASTER_SSE2
