#include "device/doubled_present.h"

#include <algorithm>
#include <cstring>

#include "engine/core/cpu_features.h"

#if defined(__SSE2__)
#include <immintrin.h>
#define VORN_DOUBLED_SSE2 1
#else
#define VORN_DOUBLED_SSE2 0
#endif

#if VORN_DOUBLED_SSE2 && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORN_DOUBLED_AVX2 1
#else
#define VORN_DOUBLED_AVX2 0
#endif

namespace {

inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// One frame pixel as its 2 x 2 screen pixels with d at the top left. With an x stride of 2 the
// two pixels of a screen row are one 32-bit word.
inline void WritePixel(uint8_t* d, uint16_t p, ptrdiff_t xs, ptrdiff_t ys) {
    if (xs == 2) {
        const uint32_t pair = static_cast<uint32_t>(p) << 16 | p;
        Store32(d, pair);
        Store32(d + ys, pair);
    } else {
        Store16(d, p);
        Store16(d + xs, p);
        Store16(d + ys, p);
        Store16(d + xs + ys, p);
    }
}

}  // namespace

void WriteDoubledRectPlain(const uint16_t* frame, const uint16_t* shadow, int32_t frameWidth, const Rect& r,
                           const DoubledTarget& to) {
    uint8_t* first = to.first;
    for (int32_t fy = r.top; fy < r.bottom; ++fy, first += to.rowStep) {
        const ptrdiff_t at = static_cast<ptrdiff_t>(fy) * frameWidth + r.left;
        uint8_t* d = first;
        for (int32_t i = 0; i < r.Width(); ++i, d += to.step) {
            const uint16_t p = frame[at + i];
            if (shadow && p == shadow[at + i]) continue;
            WritePixel(d, p, to.xStride, to.yStride);
        }
    }
}

#if VORN_DOUBLED_SSE2

// The kernels are inlined into one entry point per instruction set.
#define VORN_KERNEL inline __attribute__((always_inline))

namespace {
namespace sse2 {
#define VORN_KERNELS_WIDE 0
#include "device/doubled_present_kernels.inc"
#undef VORN_KERNELS_WIDE
}  // namespace sse2
}  // namespace

#if VORN_DOUBLED_AVX2
// The same kernels in three-operand encodings, with the rows in 32-byte blocks.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace {
namespace avx2 {
#define VORN_KERNELS_WIDE 1
#include "device/doubled_present_kernels.inc"
#undef VORN_KERNELS_WIDE
}  // namespace avx2
}  // namespace
#pragma GCC pop_options
#endif

#endif  // VORN_DOUBLED_SSE2

bool DoubledAvx2Available() {
#if VORN_DOUBLED_AVX2
    return CpuHasAvx2();
#else
    return false;
#endif
}

bool DoubledUseAvx2 = DoubledAvx2Available();

bool WriteDoubledRect(const uint16_t* frame, uint16_t* shadow, int32_t frameWidth, const Rect& r,
                      const DoubledTarget& to) {
    if (r.IsEmpty()) return shadow != nullptr;
    bool refreshed = false;
#if VORN_DOUBLED_AVX2
    if (DoubledUseAvx2 && avx2::WriteFast(frame, shadow, frameWidth, r, to, refreshed)) return refreshed;
#endif
#if VORN_DOUBLED_SSE2
    if (sse2::WriteFast(frame, shadow, frameWidth, r, to, refreshed)) return refreshed;
#endif
    WriteDoubledRectPlain(frame, shadow, frameWidth, r, to);
    return false;
}
