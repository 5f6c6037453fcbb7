#include "engine/graphics2d/blitters_rows.h"

#include <cstring>

#include "engine/core/cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif

namespace blit {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORN_BLIT_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace {

typedef uint16_t U16x16 __attribute__((vector_size(32)));
typedef int16_t S16x16 __attribute__((vector_size(32)));

// The alpha-mix and key modes sixteen pixels at a time, by the same per-lane rules as BlendRow.
template <uint32_t M>
inline __attribute__((always_inline)) void Block16(uint16_t* d, const uint16_t* s, const uint8_t* pa,
                                                   const U16x16& vl, const U16x16& keep) {
    constexpr bool kKeyed = (M & 0x10) != 0, kLayer = (M & 1) != 0, kPixel = (M & 2) != 0;
    U16x16 vs, vd;
    std::memcpy(&vs, s, sizeof vs);
    std::memcpy(&vd, d, sizeof vd);
    U16x16 out = vs, leave = keep;
    if constexpr (kLayer || kPixel) {
        U16x16 a = vl;
        if constexpr (kPixel) {
            const __m128i a8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa));
            a = reinterpret_cast<U16x16>(_mm256_cvtepu8_epi16(a8));
            if constexpr (kLayer) a = (a * vl) >> 5;
        }
        // Each channel d + ((s - d) * a >> 5), rounded down: for a in 0..32 the same as
        // (s * a + d * (32 - a)) >> 5, added to d in place (no channel leaves its field). Green's
        // product would not fit 16 bits in place, so it is taken as the high half of (s - d) << 5
        // times a << 6.
        const S16x16 sa = reinterpret_cast<S16x16>(a);
        const S16x16 r = reinterpret_cast<S16x16>((vs >> 11) - (vd >> 11)) * sa >> 5;
        const S16x16 b = reinterpret_cast<S16x16>((vs & 31) - (vd & 31)) * sa >> 5;
        const U16x16 g = reinterpret_cast<U16x16>(
            _mm256_mulhi_epi16(reinterpret_cast<__m256i>((vs & 0x7E0) - (vd & 0x7E0)), reinterpret_cast<__m256i>(a << 6)));
        out = vd + (reinterpret_cast<U16x16>(r) << 11) + (g << 5) + reinterpret_cast<U16x16>(b);
    }
    if constexpr (kKeyed) leave |= reinterpret_cast<U16x16>(vs == 0xF81F);
    out = (vd & leave) | (out & ~leave);
    std::memcpy(d, &out, sizeof out);
}

// Rows under sixteen pixels go to the eight-pixel kernel (inlined: sprites' rows are often
// short); longer ones end with one block over their last sixteen pixels that keeps the lanes
// already drawn.
template <uint32_t M>
[[gnu::flatten]] void BlendRowAvx2(uint16_t* d, const uint16_t* s, const uint8_t* pa, int32_t n, uint32_t layer) {
    if (n < 16) {
        BlendRow<M>(d, s, pa, n, layer);
        return;
    }
    constexpr bool kPixel = (M & 2) != 0;
    const U16x16 vl = static_cast<uint16_t>(layer) - U16x16{};
    const U16x16 none{};
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) Block16<M>(d + i, s + i, kPixel ? pa + i : pa, vl, none);
    if (i < n) {
        const U16x16 lanes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        const U16x16 drawn = reinterpret_cast<U16x16>(lanes < static_cast<uint16_t>(i - (n - 16)));
        Block16<M>(d + n - 16, s + n - 16, kPixel ? pa + n - 16 : pa, vl, drawn);
    }
}

// Copy and fill in 32-byte moves, the last one ending on the row's last pixel; rows under
// sixteen pixels go to the eight-pixel kernels.
void CopyRowAvx2(uint16_t* d, const uint16_t* s, const uint8_t*, int32_t n, uint32_t) {
    if (n < 16) {
        CopyRow(d, s, n);
        return;
    }
    U16x16 a, b;
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::memcpy(&a, s + i, sizeof a);
        std::memcpy(&b, s + i + 16, sizeof b);
        std::memcpy(d + i, &a, sizeof a);
        std::memcpy(d + i + 16, &b, sizeof b);
    }
    if (i + 16 <= n) {
        std::memcpy(&a, s + i, sizeof a);
        std::memcpy(d + i, &a, sizeof a);
        i += 16;
    }
    if (i < n) {
        std::memcpy(&a, s + n - 16, sizeof a);
        std::memcpy(d + n - 16, &a, sizeof a);
    }
}

void FillRowAvx2(uint16_t* d, uint16_t colour, int32_t n) {
    if (n < 16) {
        FillRow(d, colour, n);
        return;
    }
    const U16x16 v = colour - U16x16{};
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::memcpy(d + i, &v, sizeof v);
        std::memcpy(d + i + 16, &v, sizeof v);
    }
    if (i + 16 <= n) {
        std::memcpy(d + i, &v, sizeof v);
        i += 16;
    }
    if (i < n) std::memcpy(d + n - 16, &v, sizeof v);
}

// Sixteen gathered pixels at a time: 32-bit loads at row + column (readBefore: row + column - 1),
// each pixel taken from the half that holds it; the rest as one block over the last sixteen (or
// eight) columns.
void GatherRowAvx2(uint16_t* out, const uint16_t* row, const int32_t* columns, int32_t n, bool readBefore) {
    const int* base = reinterpret_cast<const int*>(readBefore ? row - 1 : row);
    const __m256i pick = readBefore ? _mm256_setr_epi8(2, 3, 6, 7, 10, 11, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1,
                                                       2, 3, 6, 7, 10, 11, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1)
                                    : _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1,
                                                       0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
    auto eight = [&](const int32_t* c) {
        const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
        return _mm256_shuffle_epi8(_mm256_i32gather_epi32(base, i, 2), pick);
    };
    auto sixteen = [&](int32_t k) {
        const __m256i both = _mm256_unpacklo_epi64(eight(columns + k), eight(columns + k + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute4x64_epi64(both, 0xD8));
    };
    if (n < 16) {
        auto half = [&](int32_t k) {
            const __m256i p = _mm256_permute4x64_epi64(eight(columns + k), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_castsi256_si128(p));
        };
        half(0);
        if (n > 8) half(n - 8);
        return;
    }
    int32_t k = 0;
    for (; k + 16 <= n; k += 16) sixteen(k);
    if (k < n) sixteen(n - 16);
}

}  // namespace
#pragma GCC pop_options
#else
#define VORN_BLIT_AVX2 0
#endif

bool BlitAvx2Available() {
#if VORN_BLIT_AVX2
    return CpuHasAvx2();
#else
    return false;
#endif
}

bool BlitUseAvx2 = BlitAvx2Available();

void FillSpan(uint16_t* d, uint16_t colour, int32_t n) {
#if VORN_BLIT_AVX2
    if (BlitUseAvx2) {
        FillRowAvx2(d, colour, n);
        return;
    }
#endif
    FillRow(d, colour, n);
}

void GatherRow(uint16_t* out, const uint16_t* row, const int32_t* columns, int32_t n, bool readBefore) {
#if VORN_BLIT_AVX2
    if (BlitUseAvx2 && n >= 8) {
        GatherRowAvx2(out, row, columns, n, readBefore);
        return;
    }
#endif
    (void)readBefore;
    for (int32_t k = 0; k < n; ++k) out[k] = row[columns[k]];
}

RowFunction BlendRowFor(uint32_t mode) {
#if VORN_BLIT_AVX2
    if (BlitUseAvx2) {
        switch (mode) {
            case kCopy: return CopyRowAvx2;
            case kLayerAlpha: return BlendRowAvx2<kLayerAlpha>;
            case kPixelAlpha: return BlendRowAvx2<kPixelAlpha>;
            case kBothAlpha: return BlendRowAvx2<kBothAlpha>;
            case kKey: return BlendRowAvx2<kKey>;
            case kKeyLayerAlpha: return BlendRowAvx2<kKeyLayerAlpha>;
            case kKeyPixelAlpha: return BlendRowAvx2<kKeyPixelAlpha>;
            case kKeyBothAlpha: return BlendRowAvx2<kKeyBothAlpha>;
            default: break;
        }
    }
#endif
    switch (mode) {
        case kCopy: return BlendRow<kCopy>;
        case kLayerAlpha: return BlendRow<kLayerAlpha>;
        case kPixelAlpha: return BlendRow<kPixelAlpha>;
        case kBothAlpha: return BlendRow<kBothAlpha>;
        case kKey: return BlendRow<kKey>;
        case kKeyLayerAlpha: return BlendRow<kKeyLayerAlpha>;
        case kKeyPixelAlpha: return BlendRow<kKeyPixelAlpha>;
        case kKeyBothAlpha: return BlendRow<kKeyBothAlpha>;
        case kKeySemi: return BlendRow<kKeySemi>;
        case kLighten: return BlendRow<kLighten>;
        case kLightenLayer: return BlendRow<kLightenLayer>;
        case kLightenKey: return BlendRow<kLightenKey>;
        case kDarken: return BlendRow<kDarken>;
        case kDarkenLayer: return BlendRow<kDarkenLayer>;
        case kDarkenBoth: return BlendRow<kDarkenBoth>;
        case kDarkenKey: return BlendRow<kDarkenKey>;
        default: return nullptr;
    }
}

}  // namespace blit
