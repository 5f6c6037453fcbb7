// The rotated and zoomed blitter: every destination pixel of the frame's box maps back into the
// frame through the inverse rotation and is drawn when it lands inside. The inside stretch of
// each row is worked out exactly rather than searched pixel by pixel.
#include <algorithm>
#include <cmath>

#include "engine/graphics2d/blitters_pixel.h"
#include "engine/graphics2d/blitters_rows.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define VORN_ROTOZOOM_AVX2 1
#else
#define VORN_ROTOZOOM_AVX2 0
#endif

namespace {

using namespace blit;

constexpr int32_t kDegree = 0x10000;

struct SineTable {
    int16_t entry[3600];
    SineTable() {
        for (int32_t i = 0; i < 3600; ++i)
            entry[i] = static_cast<int16_t>(std::trunc(std::sin(i * 3.14159265358979323846 / 1800.0) * 16384.0));
        // The four exact halves, rounded the way the table has always held them.
        entry[300] = 8192;
        entry[1500] = 8192;
        entry[2100] = -8191;
        entry[3300] = -8191;
    }
};

const SineTable& Sines() {
    static const SineTable table;
    return table;
}

int32_t AddDegrees(int32_t angle, int32_t degrees) {
    return static_cast<int32_t>(static_cast<uint32_t>(angle) + static_cast<uint32_t>(degrees) * kDegree);
}

int64_t Truncate16(int64_t v) { return v / 65536; }

int64_t FloorDiv(int64_t x, int64_t y) {  // y > 0
    return x >= 0 ? x / y : -((-x + y - 1) / y);
}
int64_t CeilDiv(int64_t x, int64_t y) { return -FloorDiv(-x, y); }

// The steps k in [lo, hi) at which -half < trunc(u0 + k step) < half, i.e. -edge < u < edge.
void InsideSteps(int64_t u0, int64_t step, int64_t edge, int64_t& lo, int64_t& hi) {
    if (step > 0) {
        lo = FloorDiv(-edge - u0, step) + 1;
        hi = CeilDiv(edge - u0, step);
    } else if (step < 0) {
        lo = FloorDiv(u0 - edge, -step) + 1;
        hi = CeilDiv(u0 + edge, -step);
    } else if (-edge < u0 && u0 < edge) {
        lo = INT64_MIN;
        hi = INT64_MAX;
    } else {
        lo = hi = 0;
    }
}

// The first step at which u changes sign (0 or more); never when it does not.
int64_t SignChange(int64_t u0, int64_t step) {
    if (step > 0) return u0 < 0 ? CeilDiv(-u0, step) : INT64_MAX;
    if (step < 0) return u0 >= 0 ? FloorDiv(u0, -step) + 1 : INT64_MAX;
    return INT64_MAX;
}

typedef uint32_t U32x4 __attribute__((vector_size(16)));

inline U32x4 Splat4(uint32_t v) { return U32x4{v, v, v, v}; }

// What the stretches of one blit share: the frame, and the steps of one and of four pixels.
struct Stepper {
    const uint16_t* pixels;
    uint32_t stride;
    uint32_t stepU, stepV;
    U32x4 laneU, laneV;  // 0, 1, 2 and 3 steps
    U32x4 stepU4, stepV4;
    U32x4 madd;  // narrow frames: column times 1 plus row times the stride, per 32-bit lane

    Stepper(const Frame& frame, int64_t a, int64_t c)
        : pixels(frame.pixels),
          stride(static_cast<uint32_t>(frame.stride)),
          stepU(static_cast<uint32_t>(a)),
          stepV(static_cast<uint32_t>(c)) {
        laneU = U32x4{0, stepU, 2 * stepU, 3 * stepU};
        laneV = U32x4{0, stepV, 2 * stepV, 3 * stepV};
        stepU4 = Splat4(4 * stepU);
        stepV4 = Splat4(4 * stepV);
        madd = Splat4(1 | stride << 16);
    }

    // Source indices of four points from their biased coordinates (column and row in the high halves).
    template <bool kNarrow>
    U32x4 Index(U32x4 u, U32x4 v) const {
#if defined(__SSE2__)
        if constexpr (kNarrow) {
            typedef short S16x8 __attribute__((vector_size(16)));
            const U32x4 pairs = (v & 0xFFFF0000u) | (u >> 16);
            return reinterpret_cast<U32x4>(
                __builtin_ia32_pmaddwd128(reinterpret_cast<S16x8>(pairs), reinterpret_cast<S16x8>(madd)));
        }
#endif
        return (v >> 16) * Splat4(stride) + (u >> 16);
    }
};

// Draws count pixels from the point u, v inside the frame, over which neither changes sign. With
// the rounding toward zero folded into a bias, both biased coordinates are positive and below
// 2^32; four pixels' source indices are formed at a time in 32-bit lanes (the last group uses
// only its first lanes; 16-bit products when the frame is narrow).
template <bool kLighten, bool kNarrow>
void DrawRun(uint16_t* d, int32_t count, const Stepper& st, int64_t u, int64_t v, int32_t hw, int32_t hh) {
    const uint32_t ub = static_cast<uint32_t>(u + static_cast<int64_t>(hw) * 65536 + (u < 0 ? 65535 : 0));
    const uint32_t vb = static_cast<uint32_t>(v + static_cast<int64_t>(hh) * 65536 + (v < 0 ? 65535 : 0));
    // Unsigned lanes wrap, and every lane that is read lies inside the frame, where the sums are exact.
    U32x4 us = Splat4(ub) + st.laneU, vs = Splat4(vb) + st.laneV;
    const uint16_t* pixels = st.pixels;
    auto put = [d](int32_t k, uint16_t s) {
        if constexpr (kLighten) {
            if (s) d[k] = SatAdd(s, d[k]);
        } else {
            if (s != kKeyColour) d[k] = s;
        }
    };
    uint32_t index[4];
    int32_t k = 0;
    for (; k + 4 <= count; k += 4, us += st.stepU4, vs += st.stepV4) {
        const U32x4 i4 = st.Index<kNarrow>(us, vs);
        std::memcpy(index, &i4, sizeof index);
        put(k, pixels[index[0]]);
        put(k + 1, pixels[index[1]]);
        put(k + 2, pixels[index[2]]);
        put(k + 3, pixels[index[3]]);
    }
    if (k < count) {
        const U32x4 i4 = st.Index<kNarrow>(us, vs);
        std::memcpy(index, &i4, sizeof index);
        for (int32_t lane = 0; k < count; ++k, ++lane) put(k, pixels[index[lane]]);
    }
}

// The same for frames too large for 32-bit sums: one pixel at a time.
template <bool kLighten>
void DrawRunWide(uint16_t* d, int32_t count, const Frame& frame, int64_t u, int64_t v, int64_t a, int64_t c,
                 int32_t hw, int32_t hh) {
    for (int32_t k = 0; k < count; ++k, u += a, v += c) {
        const uint16_t s = frame.pixels[(Truncate16(v) + hh) * frame.stride + Truncate16(u) + hw];
        if constexpr (kLighten) {
            if (s) d[k] = SatAdd(s, d[k]);
        } else {
            if (s != kKeyColour) d[k] = s;
        }
    }
}

#if VORN_ROTOZOOM_AVX2
#pragma GCC push_options
#pragma GCC target("avx2")

// Draws count (8 or more) colour-keyed pixels from the point u, v inside the frame, eight at a
// time in 32-bit lanes. Each lane rounds its coordinates toward zero itself, so the row needs no
// cut where u or v changes sign; the texels are gathered by 32-bit loads ending on each texel
// (the frame's first texel, which has nothing before it, is taken as it is); the last block
// lies over the row's last eight pixels, drawing some of them again with the same texels.
void DrawKeyRowAvx2(uint16_t* d, int32_t count, const Frame& frame, int64_t u, int64_t v, int64_t a, int64_t c,
                    int32_t hw, int32_t hh) {
    const int32_t centre = hh * frame.stride + hw;
    const int* base = reinterpret_cast<const int*>(frame.pixels + centre - 1);
    const __m256i firstTexel = _mm256_set1_epi32(-centre);
    const __m256i firstPair = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(frame.pixels[0]) << 16));
    const __m256i madd = _mm256_set1_epi32(1 | frame.stride << 16);
    const __m256i low = _mm256_set1_epi32(0xFFFF), high = _mm256_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m128i key = _mm_set1_epi16(static_cast<int16_t>(kKeyColour));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i laneU = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(a)));
    const __m256i laneV = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(c)));
    // Rounding toward zero: negative coordinates take 65535 more before the shift.
    auto towardZero = [&](__m256i x) { return _mm256_add_epi32(x, _mm256_and_si256(_mm256_srai_epi32(x, 31), low)); };
    // Eight pixels from k; key-colour texels leave theirs as they are.
    auto block = [&](int32_t k) {
        // Unsigned lanes wrap, and every lane lies inside the frame, where the sums are exact.
        const __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u + k * a)), laneU);
        const __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v + k * c)), laneV);
        const __m256i tu = _mm256_srli_epi32(towardZero(us), 16);
        const __m256i tv = _mm256_and_si256(towardZero(vs), high);
        const __m256i at = _mm256_madd_epi16(_mm256_or_si256(tv, tu), madd);
        const __m256i got = _mm256_mask_i32gather_epi32(firstPair, base, at, _mm256_cmpgt_epi32(at, firstTexel), 2);
        const __m256i texels = _mm256_srli_epi32(got, 16);
        const __m128i s = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(texels, texels), 0x08));
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_blendv_epi8(s, old, _mm_cmpeq_epi16(s, key)));
    };
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) block(k);
    if (k < count) block(count - 8);
}

#pragma GCC pop_options
#endif

}  // namespace

int32_t SinTenthDegrees(int32_t angle) {
    const int32_t t = angle >> 8;
    const int16_t* e = Sines().entry;
    if (t >= 0) return e[((t * 10) >> 8) % 3600] * 4;
    const int32_t i = static_cast<int32_t>(((-static_cast<int64_t>(t)) * 10 >> 8) % 3600);
    return i == 0 ? 0 : e[3600 - i] * 4;
}

Rect RotoZoomBox(int32_t width, int32_t height, int32_t rotation, int32_t zoom, int32_t cx, int32_t cy) {
    if (zoom <= 0 || width <= 0 || height <= 0) return Rect{};
    const __int128 c = SinTenthDegrees(AddDegrees(rotation, 90));
    const __int128 s = SinTenthDegrees(rotation);
    const int64_t xs[2] = {-(width / 2), width - width / 2};
    const int64_t ys[2] = {-(height / 2), height - height / 2};
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (int64_t px : xs) {
        for (int64_t py : ys) {
            const int64_t tx = static_cast<int64_t>((px * c - py * s) * zoom / 1024);
            const int64_t ty = static_cast<int64_t>((px * s + py * c) * zoom / 1024);
            minX = std::min(minX, tx);
            maxX = std::max(maxX, tx);
            minY = std::min(minY, ty);
            maxY = std::max(maxY, ty);
        }
    }
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return Rect{clamp(cx + Truncate16(minX)), clamp(cy + Truncate16(minY)), clamp(cx + Truncate16(maxX)),
                clamp(cy + Truncate16(maxY))};
}

void BlitSpriteRotoZoomed(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip) {
    const Bitmap* image = sprite.GetBitmap();
    if (!image || image->IsRle()) return;
    const uint32_t mode = BlendMode(sprite, image->alpha != nullptr);
    if (mode != kKey && mode != kLighten) return;
    Frame frame;
    if (sprite.zoom <= 0 || !GetFrame(sprite, frame)) return;
    const int32_t hw = frame.width / 2, hh = frame.height / 2;
    if (hw == 0 || hh == 0) return;

    const int64_t cx = static_cast<int64_t>(sprite.x) - clip.offsetX;
    const int64_t cy = static_cast<int64_t>(sprite.y) - clip.offsetY;
    if (cx < INT32_MIN || cx > INT32_MAX || cy < INT32_MIN || cy > INT32_MAX) return;
    Rect box = RotoZoomBox(frame.width, frame.height, sprite.rotation, sprite.zoom, static_cast<int32_t>(cx),
                           static_cast<int32_t>(cy));
    box = IntersectRect(box, Rect{clip.left, clip.top, clip.right, clip.bottom});
    if (box.IsEmpty()) return;

    const int64_t inverse = (0x4000000u / static_cast<uint32_t>(sprite.zoom)) >> 8;
    const int64_t a = (SinTenthDegrees(AddDegrees(sprite.rotation, 90)) / 256) * inverse;
    const int64_t b = (SinTenthDegrees(AddDegrees(sprite.rotation, 180)) / 256) * inverse;
    const int64_t c = (SinTenthDegrees(sprite.rotation) / 256) * inverse;
    const int64_t d = a;

    // Inside: -hw < trunc(u) < hw, which for whole hw is -hw * 65536 < u < hw * 65536. Each row
    // draws the one stretch of its box inside the frame, cut where u or v changes sign.
    const int64_t uEdge = static_cast<int64_t>(hw) * 65536, vEdge = static_cast<int64_t>(hh) * 65536;
    // 32-bit lanes need half sides below 32767 and indices below 2^32; 16-bit products need the
    // stride and the rows below 32768.
    const bool wide = hw >= 32767 || hh >= 32767 || static_cast<int64_t>(frame.stride) * frame.height > 0xFFFFFFFF;
    const bool narrow = frame.stride < 32768 && frame.height < 32768;
    void (*run)(uint16_t*, int32_t, const Stepper&, int64_t, int64_t, int32_t, int32_t) =
        mode == kKey ? (narrow ? DrawRun<false, true> : DrawRun<false, false>)
                     : (narrow ? DrawRun<true, true> : DrawRun<true, false>);
    const Stepper stepper(frame, a, c);
#if VORN_ROTOZOOM_AVX2
    const bool keyRows = mode == kKey && !wide && narrow && BlitUseAvx2;
#else
    const bool keyRows = false;
#endif
    const int32_t n = box.right - box.left;
    int64_t rowU = a * (box.left - cx) + b * (box.top - cy);
    int64_t rowV = c * (box.left - cx) + d * (box.top - cy);
    for (int32_t y = box.top; y < box.bottom; ++y, rowU += b, rowV += d) {
        int64_t uLo, uHi, vLo, vHi;
        InsideSteps(rowU, a, uEdge, uLo, uHi);
        InsideSteps(rowV, c, vEdge, vLo, vHi);
        const int64_t first = std::max<int64_t>({uLo, vLo, 0});
        const int64_t end = std::min<int64_t>({uHi, vHi, n});
        if (first >= end) continue;
#if VORN_ROTOZOOM_AVX2
        if (keyRows && end - first >= 8) {
            DrawKeyRowAvx2(target.PixelAt(box.left, y) + first, static_cast<int32_t>(end - first), frame,
                           rowU + first * a, rowV + first * c, a, c, hw, hh);
            continue;
        }
#endif
        int64_t cut1 = SignChange(rowU, a), cut2 = SignChange(rowV, c);
        if (cut2 < cut1) std::swap(cut1, cut2);
        uint16_t* dest = target.PixelAt(box.left, y);
        for (int64_t k = first; k < end;) {
            const int64_t stop = cut1 > k ? std::min(cut1, end) : cut2 > k ? std::min(cut2, end) : end;
            const int32_t count = static_cast<int32_t>(stop - k);
            const int64_t u = rowU + k * a, v = rowV + k * c;
            if (wide) {
                if (mode == kKey)
                    DrawRunWide<false>(dest + k, count, frame, u, v, a, c, hw, hh);
                else
                    DrawRunWide<true>(dest + k, count, frame, u, v, a, c, hw, hh);
            } else {
                run(dest + k, count, stepper, u, v, hw, hh);
            }
            k = stop;
        }
    }
}
