// The polygon walk that all rasterizers share: two edges run down from the top corner, one
// through lower corner indices, one through higher ones, and every row between them becomes a
// span. A span family supplies the values it interpolates and the row routine.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "engine/core/fixed_math.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/polygon.h"
#include "engine/render3d/raster_simd.h"

#if VORN_RASTER_SSE2
#include <emmintrin.h>
#endif

#if VORN_LANDSCAPE
constexpr int32_t kRasterRowLimit = 320;
#else
constexpr int32_t kRasterRowLimit = 240;
#endif

// Edges and spans step through a table of reciprocals of 1 to 1023.
constexpr int32_t kMaxStepCount = 1023;

// (to - from) / n as the table gives it.
inline int32_t RecipStep(int32_t from, int32_t to, int32_t n) {
    return MulShift16(WrapSub(to, from), ReciprocalTable[n]);
}

// Depth value of a 16.16 z; beyond 512 units it saturates instead of wrapping.
inline uint32_t SaturatedDepth(int32_t z) {
    int32_t d = z >> 9;
    if (d < 0) return 0;
    return d > 0xFFFF ? 0xFFFF : static_cast<uint32_t>(d);
}

// True when every z of an n-pixel run from z by dz gives a depth value below 65536 without
// wrapping, so the run needs no saturation.
inline bool DepthRunInRange(int32_t z, int32_t dz, int32_t n) {
    int64_t last = static_cast<int64_t>(z) + static_cast<int64_t>(dz) * (n - 1);
    constexpr int64_t kLimit = int64_t{1} << 25;
    return z >= 0 && z < kLimit && last >= 0 && last < kLimit;
}

// Shifts that bring the highest set bit of a to bit 30, as the cascade of compares against
// 0x8000, 0x800000, 0x8000000, 0x20000000 and 0x40000000 finds them; 31 for 0 and below (only
// a z rounded onto a near plane of 0 can give a 1/z that is not positive).
inline int32_t FastNormShift(int32_t a) {
    if (a <= 0) return 31;
    return std::countl_zero(static_cast<uint32_t>(a)) - 1;
}

// The same steps for a >= 64, where no product shifted by 16 leaves 32 bits (checked for every
// such a), so that the cuts to 32 bits between the steps can go.
inline int32_t WideFixedReciprocal(int32_t a) {
    int64_t y = int64_t{3} << FastNormShift(a);
    int64_t p = (y * a) >> 16;
    int64_t r = y << 5;
    int64_t e = 0x20000 - p;
    r = (r * e) >> 16;
    p = (p * e) >> 16;
    e = 0x20000 - p;
    r = (r * e) >> 16;
    p = (p * e) >> 16;
    e = 0x20000 - p;
    r = (r * e) >> 16;
    p = (p * e) >> 16;
    return static_cast<int32_t>((r * (0x20000 - p)) >> 16);
}

// 2^37 / a by four Newton steps from the seed 3 << NormShift(a).
inline int32_t FastFixedReciprocal(int32_t a) {
    if (a >= 64) return WideFixedReciprocal(a);
    int32_t y = WrapShl(3, static_cast<uint32_t>(FastNormShift(a)));
    int32_t p = MulShift16(y, a);
    int32_t r = MulShift16(y, 0x200000);
    // Written out: a counted loop is left rolled by the compiler, and the last step needs no p.
    int32_t e = WrapSub(0x20000, p);
    r = MulShift16(r, e);
    p = MulShift16(p, e);
    e = WrapSub(0x20000, p);
    r = MulShift16(r, e);
    p = MulShift16(p, e);
    e = WrapSub(0x20000, p);
    r = MulShift16(r, e);
    p = MulShift16(p, e);
    return MulShift16(r, WrapSub(0x20000, p));
}

// Span family interface:
//   static constexpr int kValues;        values interpolated along edges and spans
//   void Corner(const PolygonCorner& c, int32_t* values);
//   void Row(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end);
// Row draws pixels x .. x + n - 1 of the row starting at rowOffset (pixels from the buffers' start),
// running from the start values to the end values.
template <class Spans>
class PolygonWalk {
public:
    static constexpr int K = Spans::kValues;

    PolygonWalk(const ScreenPolygon& polygon, Spans& spans) : polygon_(polygon), spans_(spans) {}

    // With Masked, rows that `drawnRows` leaves out (see RasterTarget) are skipped.
    template <bool Masked = false>
    void Run(int32_t pitch, const uint64_t* drawnRows = nullptr, int32_t y0 = 0);

private:
    // x and the K span values side by side, padded to whole vectors, so that one vector add
    // steps an edge down a row.
    static constexpr int kLanes = (K + 4) & ~3;

    // Families with three values may take a row's edges as vectors (x, then the values):
    //   void RowLanes(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, __m128i start, __m128i end);
    static constexpr bool kRowLanes = [] {
        if constexpr (requires { Spans::kRowLanes; })
            return Spans::kRowLanes && kLanes == 4;
        else
            return false;
    }();

    struct Edge {
        alignas(16) int32_t pos[kLanes];   // x, then the values
        alignas(16) int32_t step[kLanes];  // their steps per row
        int32_t corner = 0;  // the corner the edge runs towards
        int32_t height = 0;  // rows left
        int32_t walked = 0;  // corners this chain has passed
    };

    const ViewVertex& VertexAt(int32_t i) const { return *polygon_.corners[i].vertex; }

    // Sets the edge up from its current corner to the next corner below `row` in direction
    // `dir`, passing over corners at or above the row. False when the chain has no such corner
    // within one round: the polygon is not convex and the walk stops.
    [[gnu::always_inline]] bool StartEdge(Edge& e, int32_t dir, int32_t row) {
        int32_t count = polygon_.count;
        int32_t a = e.corner;
        for (;;) {
            if (++e.walked > count) return false;
            int32_t b = a + dir;
            if (b < 0) b = count - 1;
            if (b >= count) b = 0;
            const ViewVertex& vb = VertexAt(b);
            if (vb.screenY <= row) {
                a = b;
                continue;
            }
            int32_t h = vb.screenY - row;
            if (h > kMaxStepCount) return false;
            int32_t end[kLanes];
            e.pos[0] = WrapShl(VertexAt(a).screenX, 16);
            end[0] = WrapShl(vb.screenX, 16);
            spans_.Corner(polygon_.corners[a], e.pos + 1);
            spans_.Corner(polygon_.corners[b], end + 1);
            // (end - start) / h as RecipStep gives it, written out for every lane.
            const int32_t r = ReciprocalTable[h];
            [&]<int... I>(std::integer_sequence<int, I...>) {
                ((e.step[I] = MulShift16(WrapSub(end[I], e.pos[I]), r)), ...);
            }(std::make_integer_sequence<int, K + 1>{});
            for (int k = K + 1; k < kLanes; ++k) e.pos[k] = e.step[k] = 0;
            e.corner = b;
            e.height = h;
            return true;
        }
    }

    static void Advance(Edge& e) {
#if VORN_RASTER_SSE2
        for (int k = 0; k < kLanes; k += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(e.pos + k);
            _mm_store_si128(p, _mm_add_epi32(_mm_load_si128(p), _mm_load_si128(reinterpret_cast<const __m128i*>(e.step + k))));
        }
#else
        for (int k = 0; k <= K; ++k) e.pos[k] = WrapAdd(e.pos[k], e.step[k]);
#endif
    }

    const ScreenPolygon& polygon_;
    Spans& spans_;
};

template <class Spans>
template <bool Masked>
void PolygonWalk<Spans>::Run(int32_t pitch, const uint64_t* drawnRows, int32_t y0) {
    int32_t count = polygon_.count;
    if (count < 3 || count > kMaxPolygonCorners) return;
    int32_t top = 0;
    int32_t bottomY = VertexAt(0).screenY;
    for (int32_t i = 1; i < count; ++i) {
        const ViewVertex& v = VertexAt(i);
        const ViewVertex& t = VertexAt(top);
        if (v.screenY < t.screenY || (v.screenY == t.screenY && v.screenX < t.screenX)) top = i;
        if (v.screenY > bottomY) bottomY = v.screenY;
    }
    int32_t row = VertexAt(top).screenY;
    if (row == bottomY) return;

    intptr_t rowOffset = static_cast<intptr_t>(row) * pitch;
    Edge left, right;
    left.corner = right.corner = top;
    while (row < bottomY) {
        if (left.height == 0 && !StartEdge(left, -1, row)) return;
        if (right.height == 0 && !StartEdge(right, 1, row)) return;
        int32_t rows = left.height < right.height ? left.height : right.height;
        left.height -= rows;
        right.height -= rows;
#if VORN_RASTER_SSE2
        if constexpr (kRowLanes) {
            // The edges stay in registers while their rows are drawn.
            __m128i l = _mm_load_si128(reinterpret_cast<const __m128i*>(left.pos));
            __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(right.pos));
            const __m128i dl = _mm_load_si128(reinterpret_cast<const __m128i*>(left.step));
            const __m128i dr = _mm_load_si128(reinterpret_cast<const __m128i*>(right.step));
            for (; rows > 0; --rows, ++row) {
                const int32_t lx = _mm_cvtsi128_si32(l), rx = _mm_cvtsi128_si32(r);
                int32_t w = WrapSub(rx, lx) >> 16;
                if (w >= kRasterRowLimit || w <= -kRasterRowLimit) return;
                const uint32_t maskRow = static_cast<uint32_t>(row - y0);
                if (Masked && maskRow < static_cast<uint32_t>(kDrawnRowsLimit) &&
                    !(drawnRows[maskRow >> 6] >> (maskRow & 63) & 1)) {
                    // left out: a later face covers it
                } else if (w > 0) {
                    spans_.RowLanes(row, rowOffset, lx >> 16, w + 1, l, r);
                } else if (w < 0) {
                    spans_.RowLanes(row, rowOffset, rx >> 16, -w, r, l);
                }
                l = _mm_add_epi32(l, dl);
                r = _mm_add_epi32(r, dr);
                rowOffset += pitch;
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(left.pos), l);
            _mm_store_si128(reinterpret_cast<__m128i*>(right.pos), r);
            continue;
        }
#endif
        for (; rows > 0; --rows, ++row) {
            int32_t w = WrapSub(right.pos[0], left.pos[0]) >> 16;
            if (w >= kRasterRowLimit || w <= -kRasterRowLimit) return;
            const uint32_t maskRow = static_cast<uint32_t>(row - y0);
            if (Masked && maskRow < static_cast<uint32_t>(kDrawnRowsLimit) && !(drawnRows[maskRow >> 6] >> (maskRow & 63) & 1)) {
                // left out: a later face covers it
            } else if (w > 0) {
                spans_.Row(row, rowOffset, left.pos[0] >> 16, w + 1, left.pos + 1, right.pos + 1);
            } else if (w < 0) {
                spans_.Row(row, rowOffset, right.pos[0] >> 16, -w, right.pos + 1, left.pos + 1);
            }
            Advance(left);
            Advance(right);
            rowOffset += pitch;
        }
    }
}

// Dithered texel offsets of the first pixel of a span and of the pixels after it (which
// alternate between the two), from the row parity and the span's first pixel x.
struct DitherOffsets {
    int32_t first;
    int32_t second;
};
inline DitherOffsets SpanDitherOffsets(int32_t parity, int32_t x) {
    // f = (x odd ? 0x2000 : 0) + (even row ? 0x4000 : 0); first = parity x 0x2000 + f and
    // second = parity x 0x2000 + (f ^ 0x6000), tabulated.
    static constexpr DitherOffsets kOffsets[4] = {{0x4000, 0x2000}, {0x6000, 0x0000}, {0x2000, 0x8000}, {0x4000, 0x6000}};
    return kOffsets[((parity & 1) << 1) | (x & 1)];
}

// u and v in one 64-bit word for the span loops: the low 24 bits of u in bits 40-63 and those of v
// in bits 0-23. Sums keep both exactly modulo 2^24, which is all a texel address reads (bits 16-23
// and the carries into them); carries out of v collect in bits 24-39, which no address reads and
// which a span of at most 1023 pixels cannot fill.
inline uint64_t PackUV(int32_t u, int32_t v) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(u)) << 40) | (static_cast<uint32_t>(v) & 0xFFFFFFu);
}

// Texel index of packed (u, v) on a texture of side 2^L.
template <int L>
inline uint32_t PackedTexelIndex(uint64_t uv) {
    constexpr uint32_t kMask = (1u << L) - 1;
    uint32_t iu = static_cast<uint32_t>(uv >> 56);
    if constexpr (L < 8) iu &= kMask;
    uint32_t iv = static_cast<uint32_t>(uv >> (16 - L)) & (kMask << L);
    return iu | iv;
}
