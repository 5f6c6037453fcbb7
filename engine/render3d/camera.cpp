/*
 * Builds a camera's projection and raster target: the centre and 16.16 frustum slopes from the
 * viewport and focal value, a depth buffer over the viewport's rows at the given pitch, and the
 * view matrix from forward and up vectors. SetupProjection frees and reallocates the depth buffer
 * and clears the colour pointer, so a colour buffer has to be given again after it. ClearBuffers
 * fills through Fill16, which takes AVX2 stores when RasterUseAvx2 allows, otherwise SSE2,
 * otherwise std::fill_n, as the build provides.
 */
#include "engine/render3d/camera.h"

#include <algorithm>

#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/raster_simd.h"

#if VORN_RASTER_SSE2
#include <immintrin.h>
#endif

namespace {

// The rasterizers step edges through a table of 1024 reciprocals.
constexpr int32_t kMaxViewportHeight = 1023;

// n values from p on. Vector stores rather than a block fill: the library's `rep stos` costs
// one counted instruction per byte in the instruction-count benchmarks, which then hides the
// rest of the frame.
#if VORN_RASTER_AVX2
VORN_AVX2_BEGIN
void Fill16Avx2(uint16_t* p, int64_t n, uint16_t value) {
    const __m256i v = _mm256_set1_epi16(static_cast<short>(value));
    __m256i* q = reinterpret_cast<__m256i*>(p);
    __m256i* const blocksEnd = q + (n >> 4);  // blocks of sixteen values
    // Eight stores, 128 values, a pass. Example n = 150: one pass writes 128, the block loop one
    // more 16 (up to 144), and the tail store covers 134..149.
    for (int64_t c = n >> 7; c > 0; --c, q += 8) {
        _mm256_storeu_si256(q, v);
        _mm256_storeu_si256(q + 1, v);
        _mm256_storeu_si256(q + 2, v);
        _mm256_storeu_si256(q + 3, v);
        _mm256_storeu_si256(q + 4, v);
        _mm256_storeu_si256(q + 5, v);
        _mm256_storeu_si256(q + 6, v);
        _mm256_storeu_si256(q + 7, v);
    }
    for (; q < blocksEnd; ++q) _mm256_storeu_si256(q, v);
    // Needs n >= 16, which Fill16 checks, so the store starts inside the run.
    if (n & 15) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 16), v);
    // Clears the upper register halves so later SSE code does not pay the AVX-to-SSE transition.
    _mm256_zeroupper();
}
VORN_AVX2_END
#endif

void Fill16(uint16_t* p, int64_t n, uint16_t value) {
#if VORN_RASTER_AVX2
    if (RasterUseAvx2 && n >= 16) {
        Fill16Avx2(p, n, value);
        return;
    }
#endif
#if VORN_RASTER_SSE2
    if (n >= 8) {
        const __m128i v = _mm_set1_epi16(static_cast<short>(value));
        __m128i* q = reinterpret_cast<__m128i*>(p);
        __m128i* const blocksEnd = q + (n >> 3);  // blocks of eight values
        // Written out: the compiler leaves a counted inner loop rolled.
        for (int64_t c = n >> 6; c > 0; --c, q += 8) {
            _mm_storeu_si128(q, v);
            _mm_storeu_si128(q + 1, v);
            _mm_storeu_si128(q + 2, v);
            _mm_storeu_si128(q + 3, v);
            _mm_storeu_si128(q + 4, v);
            _mm_storeu_si128(q + 5, v);
            _mm_storeu_si128(q + 6, v);
            _mm_storeu_si128(q + 7, v);
        }
        for (; q < blocksEnd; ++q) _mm_storeu_si128(q, v);
        // The last few by one store that ends at the end and overlaps values already written.
        if (n & 7) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 8), v);
        return;
    }
#endif
    std::fill_n(p, n, value);
}

}  // namespace

Camera::Camera(int32_t y0, int32_t y1, int32_t x0, int32_t x1, int32_t pitch, int32_t focalValue) {
    viewX0 = static_cast<uint16_t>(x0);
    viewY0 = static_cast<uint16_t>(y0);
    viewX1 = static_cast<uint16_t>(x1);
    viewY1 = static_cast<uint16_t>(y1);
    SetupProjection(pitch, focalValue);
}

Camera::~Camera() { MemoryManager::Free(target.depth); }

void Camera::SetupProjection(int32_t pitch, int32_t focalValue) {
    focal = focalValue;
    cx = WrapAdd(viewX0, viewX1) >> 1;
    cy = WrapAdd(viewY0, viewY1) >> 1;
    // Slopes are 16.16: viewport rows 0..200 give cy = 100 and, with focal 100, kV = (102 << 16) /
    // 1000 = 6684, about 0.102.
    int32_t scale = WrapMul(focal, 10);
    if (scale != 0) {
        kV = static_cast<int32_t>(static_cast<int64_t>(WrapShl(WrapAdd(WrapSub(viewY1, cy), 2), 16)) / scale);
        kH = static_cast<int32_t>(static_cast<int64_t>(WrapShl(WrapAdd(WrapSub(viewX1, cx), 2), 16)) / scale);
    } else {
        kV = kH = 0;
    }
    Prepare();
    target.pitch = pitch;
    // The colour buffer is left unset here; CanDraw refuses to draw until one is given.
    target.colour = nullptr;
    MemoryManager::Free(target.depth);
    target.depth = nullptr;
    // Rows from 0, not viewY0, since the buffers are addressed pitch * y + x: viewY1 = 199 and
    // pitch 320 give 64000 entries, 128000 bytes.
    int64_t entries = (static_cast<int64_t>(viewY1) + 1) * pitch;
    int64_t bytes = entries * static_cast<int64_t>(sizeof(uint16_t));
    // A zero pitch or an oversize buffer leaves depth null, which CanDraw rejects.
    if (pitch > 0 && bytes <= INT32_MAX) target.depth = static_cast<uint16_t*>(MemoryManager::Alloc(static_cast<int32_t>(bytes)));
    target.x0 = viewX0;
    target.y0 = viewY0;
    target.x1 = viewX1;
    target.y1 = viewY1;
}

void Camera::LookAt(const Vec3& forward, const Vec3& up) {
    Vec3 side;
    CrossProduct(side, forward, up);
    const int32_t columns[3][3] = {
        {side.x, side.y, side.z},
        {WrapNeg(up.x), WrapNeg(up.y), WrapNeg(up.z)},
        {forward.x, forward.y, forward.z},
    };
    // Column c of view.m is columns[c], each value shifted up by 14 bits.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) view.m[r][c] = WrapShl(columns[c][r], 14);
}

bool Camera::CanDraw() const {
    const RasterTarget& t = target;
    return t.x0 < t.x1 && t.y0 < t.y1 && t.x1 <= t.pitch && t.y1 - t.y0 <= kMaxViewportHeight &&
           t.colour && t.depth;
}

void Camera::ClearBuffers() {
    const RasterTarget& t = target;
    if (t.x0 >= t.x1 || t.y0 >= t.y1 || t.x1 > t.pitch) return;
    int64_t start = static_cast<int64_t>(t.pitch) * t.y0 + t.x0;
    // One run from the viewport's first pixel to its last, taking in the columns beside it on the
    // rows between: pitch 320, x0 = 10, x1 = 310, y0 = 0, y1 = 2 give start 10 and count 620.
    int64_t count = static_cast<int64_t>(t.pitch) * (t.y1 - 1) + t.x1 - start;
    if (t.depth) Fill16(t.depth + start, count, 0xFFFF);
    if ((flags & kCameraClearColour) && t.colour) {
        // A full-width viewport is one contiguous run; otherwise only the viewport's columns of
        // each row are cleared.
        if (t.x0 == 0 && t.x1 == t.pitch) {
            Fill16(t.colour + start, count, 0);
        } else {
            for (int32_t y = t.y0; y < t.y1; ++y) Fill16(t.colour + static_cast<int64_t>(t.pitch) * y + t.x0, t.x1 - t.x0, 0);
        }
    }
}
