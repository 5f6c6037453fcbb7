// Exact z, u and v of eight span points at once for the AVX2 perspective spans: lane k is what
// the scalar evaluation gives for 1/z, u/z and v/z in lane k, that is
//     z = FastFixedReciprocal(invZ), u = MulShift16(uOverZ >> 5, z), v = MulShift16(vOverZ >> 5, z).
#pragma once

#include <cstdint>

#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/raster_simd.h"
#include "engine/render3d/raster_walk.h"

#if VORN_RASTER_AVX2
#include <immintrin.h>

VORN_AVX2_BEGIN
namespace avx2 {

struct ExactLanes {
    __m256i z, u, v;  // eight 32-bit lanes each
};

// z of the lanes whose 1/z is below 64 (the 32-bit cuts of the scalar steps matter there) from
// the scalar routine; the other lanes keep theirs. Such lanes come from a near plane at 0, and
// from points past a span's ends that a batch evaluates without drawing them.
[[gnu::noinline, gnu::cold]] inline __m256i SmallReciprocals(__m256i z, __m256i invZ) {
    alignas(32) int32_t a[8];
    alignas(32) int32_t r[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(a), invZ);
    _mm256_store_si256(reinterpret_cast<__m256i*>(r), z);
    for (int k = 0; k < 8; ++k)
        if (a[k] < 64) r[k] = FastFixedReciprocal(a[k]);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(r));
}

// One Newton step r + (r * d) >> 16 for 0 <= r < 2^32 (wrapping to 32 bits) and 0 <= d < 2^16
// held in both halves of each lane. With r = rh * 2^16 + rl the shifted product is rh * d +
// hi(rl * d): the unsigned high halves give hi(rl * d) + hi(rh * d) << 16, the low halves
// lo(rh * d) in the upper half.
inline __m256i RecipStep(__m256i r, __m256i dd) {
    __m256i hi = _mm256_mulhi_epu16(r, dd);
    __m256i lo = _mm256_srli_epi32(_mm256_mullo_epi16(r, dd), 16);
    return _mm256_add_epi32(_mm256_add_epi32(r, hi), lo);
}

// MulShift16 lane by lane: the signed 64-bit products of the even and of the odd lanes, bits
// 16-47 of each put back in place. bOdd holds b's odd lanes in the even positions.
inline __m256i MulShift16Lanes(__m256i a, __m256i b, __m256i bOdd) {
    __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(a, b), 16);
    __m256i odd = _mm256_slli_epi64(_mm256_mul_epi32(_mm256_srli_epi64(a, 32), bOdd), 16);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

// For 1/z = a >= 64 the reciprocal is WideFixedReciprocal, whose steps, written with
// d_k = 0x10000 - p_k, are
//     e_k = 0x10000 + d_k,  r_{k+1} = (r_k * e_k) >> 16 = r_k + (r_k * d_k) >> 16,
//     p_{k+1} = (0x100000000 - d_k^2) >> 16, so d_{k+1} = ceil(d_k^2 / 2^16),
// from p_0 = (3a << s) >> 16 and r_0 = 96 << s, s = NormShift(a) in 0 .. 24. Bounds:
// a << s lies in [2^30, 2^31), so p_0 in [49152, 98303] and d_0 in [-32767, 16384]; then
// d_1 <= 16384, d_2 <= 4096, d_3 <= 256, and with r_0 <= 1.5 * 2^30, e_0 <= 1.25 * 2^16 we get
// r_1 <= 1.875 * 2^30 (below 2^31 for the float truncation) and r_2, r_3 < 2.5 * 2^30 (below
// 2^32 for RecipStep).
inline ExactLanes EvaluateEight(__m256i invZ, __m256i uOverZ, __m256i vOverZ) {
    const __m256i a = invZ;
    // floor(log2 a) is the exponent of a as a float once the bit below the leading one is
    // cleared: the value is then below 1.5 times its leading bit and cannot round up to the next
    // power of two. NormShift = 30 - floor(log2 a) = 157 - biased exponent.
    // The same float is below 64 exactly when a is (a <= 0 gives 0 or a negative float).
    __m256 f = _mm256_cvtepi32_ps(_mm256_andnot_si256(_mm256_srli_epi32(a, 1), a));
    __m256 small = _mm256_cmp_ps(f, _mm256_castsi256_ps(Splat<0x42800000>()), _CMP_LT_OQ);  // 64.0f
    __m256i s = _mm256_sub_epi32(Splat<157>(), _mm256_srli_epi32(_mm256_castps_si256(f), 23));
    // n = a << s < 2^31, so (3n) >> 16 = 3 * (n >> 16) + (3 * (n & 0xFFFF)) >> 16, with n >> 16
    // below 2^15 for the signed 16-bit multiply-add.
    __m256i n = _mm256_sllv_epi32(a, s);
    __m256i p0 = _mm256_add_epi32(_mm256_madd_epi16(n, Splat<(3 << 16)>()), _mm256_mulhi_epu16(n, Splat<3>()));
    // r_1 = (96 << s) * e_0 >> 16 = floor(3 * e_0 * 2^(s - 11)): 3 * e_0 < 2^18 and the scale is a
    // power of two times 1.5, so the float product is exact and truncation is the floor.
    __m256 scale = _mm256_castsi256_ps(_mm256_add_epi32(_mm256_slli_epi32(s, 23), Splat<(117 << 23) | 0x400000>()));
    __m256 e0 = _mm256_cvtepi32_ps(_mm256_sub_epi32(Splat<0x20000>(), p0));
    __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(e0, scale));
    // c = -d in both 16-bit halves: p_0 mod 2^16 as a signed 16-bit value is p_0 - 2^16. Then
    // c_{k+1} = (d_k * c_k) >> 16 = floor(-d_k^2 / 2^16) = -d_{k+1} with signed 16-bit operands.
    const __m256i zero = _mm256_setzero_si256();
    __m256i c = _mm256_shuffle_epi8(p0, _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4,
                                                          5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13));
    __m256i d = _mm256_sub_epi16(zero, c);
    c = _mm256_mulhi_epi16(d, c);
    d = _mm256_sub_epi16(zero, c);
    r = RecipStep(r, d);
    c = _mm256_mulhi_epi16(d, c);
    d = _mm256_sub_epi16(zero, c);
    r = RecipStep(r, d);
    c = _mm256_mulhi_epi16(d, c);
    d = _mm256_sub_epi16(zero, c);
    __m256i z = RecipStep(r, d);
    // Lanes below 64 computed nonsense above (no traps: the float exceptions are masked).
    if (!_mm256_testz_ps(small, small)) [[unlikely]]
        z = SmallReciprocals(z, a);

    __m256i zOdd = _mm256_srli_epi64(z, 32);
    return {z, MulShift16Lanes(_mm256_srai_epi32(uOverZ, 5), z, zOdd), MulShift16Lanes(_mm256_srai_epi32(vOverZ, 5), z, zOdd)};
}

}  // namespace avx2
VORN_AVX2_END

#endif  // VORN_RASTER_AVX2
