// Perspective-correct texture mapping (modes 2, 3, 6, 7): 1/z, u/z and v/z step linearly; z, u
// and v are recovered exactly once per 8 pixels and stepped linearly in between.
#include "engine/render3d/raster_block.h"
#include "engine/render3d/raster_dispatch.h"
#include "engine/render3d/raster_recip_avx2.h"
#include "engine/render3d/raster_walk.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture.h"

int32_t NormShift(int32_t a) { return FastNormShift(a); }

int32_t FixedReciprocal(int32_t a) { return FastFixedReciprocal(a); }

namespace {

struct Exact {
    int32_t z;
    int32_t u;
    int32_t v;
};

inline Exact Evaluate(int32_t invZ, int32_t uOverZ, int32_t vOverZ) {
    int32_t z = FastFixedReciprocal(invZ);
    return {z, MulShift16(uOverZ >> 5, z), MulShift16(vOverZ >> 5, z)};
}

// One exactly evaluated pixel; `offset` is its packed dither offset.
template <int L, bool Test>
inline void PlotExact(uint16_t* colour, uint16_t* depth, const uint16_t* texels, const Exact& e, uint64_t offset) {
    uint32_t d = SaturatedDepth(e.z);
    uint16_t texel = texels[PackedTexelIndex<L>(PackUV(e.u, e.v) + offset)];
    if constexpr (Test) {
        if (d < *depth) {
            *depth = static_cast<uint16_t>(d);
            *colour = texel;
        }
    } else {
        *colour = texel;
        *depth = static_cast<uint16_t>(d);
    }
}

#if VORN_RASTER_AVX2
VORN_AVX2_BEGIN
using avx2::kOffsetLanes;
using avx2::LaneRamp;
using avx2::LanesBelow;
using avx2::LanesFrom;

// Points along a span: pixel j has start + j x step, as stepping there pixel by pixel gives.
struct SpanPoints {
    __m128i start, step;  // (1/z, u/z, v/z, -)

    // z, u and v at the pixels in the lanes of j.
    avx2::ExactLanes Evaluate(__m256i j) const {
        const __m256i s = _mm256_castsi128_si256(start), d = _mm256_castsi128_si256(step);
        const __m256i one = avx2::Splat<1>(), two = avx2::Splat<2>();
        return avx2::EvaluateEight(
            _mm256_add_epi32(_mm256_broadcastd_epi32(start), _mm256_mullo_epi32(_mm256_broadcastd_epi32(step), j)),
            _mm256_add_epi32(_mm256_permutevar8x32_epi32(s, one), _mm256_mullo_epi32(_mm256_permutevar8x32_epi32(d, one), j)),
            _mm256_add_epi32(_mm256_permutevar8x32_epi32(s, two), _mm256_mullo_epi32(_mm256_permutevar8x32_epi32(d, two), j)));
    }
};


// Lanes of a span that fits one batch of exact points, by the odd first pixel i0 and the group
// count g (1 .. 7): the points' span indices (lanes 0 .. g the groups' ends, the lanes after
// them the pixels after the groups, the last lane the odd first pixel), and for the end block
// over the span's last eight pixels, by i0 and m = g + (pixels after the groups), the batch lane
// each of its lanes takes (lane 0 the odd first pixel's).
struct OneBatchLanes {
    alignas(32) int32_t points[2][8][8];
    alignas(32) int32_t endFrom[2][9][8];
};
constexpr OneBatchLanes MakeOneBatchLanes() {
    OneBatchLanes t{};
    for (int i0 = 0; i0 < 2; ++i0) {
        for (int g = 1; g < 8; ++g)
            for (int k = 0; k < 8; ++k)
                t.points[i0][g][k] = i0 && k == 7 ? 0 : k <= g ? i0 + 8 * k : i0 + 8 * g + (k - g);
        // Block lane k is pixel n - 8 + k; pixel tail + q sits in batch lane g + q, and
        // n - tail = m - g, so the lane is m - 8 + k.
        for (int m = 0; m < 9; ++m)
            for (int k = 0; k < 8; ++k) t.endFrom[i0][m][k] = i0 && k == 0 ? 7 : (m - 8 + k) & 7;
    }
    return t;
}
constexpr OneBatchLanes kOneBatchLanes = MakeOneBatchLanes();

// Group starts and steps from the exact values g at the groups' ends (g0: the first group's start
// in every lane); lane k describes group k. Both are stored shifted left by `shift`.
inline void SplitGroups(__m256i g, __m256i g0, int32_t* start, int32_t* step, int shift) {
    __m256i c = _mm256_sub_epi32(g, _mm256_and_si256(_mm256_sub_epi32(g, g0), avx2::Splat<7>()));
    __m256i next = _mm256_permutevar8x32_epi32(g, _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 7));
    __m256i d = _mm256_srai_epi32(_mm256_sub_epi32(next, c), 3);
    _mm256_store_si256(reinterpret_cast<__m256i*>(start), _mm256_slli_epi32(c, shift));
    _mm256_store_si256(reinterpret_cast<__m256i*>(step), _mm256_slli_epi32(d, shift));
}

// The exact values of a span's first group start, in every lane.
struct GroupOrigin {
    __m256i z, u, v;
};

// Group k starts where the steps of the groups before lead: each group moves on by eight times
// (end - start) >> 3, which drops the low three bits of the difference, so the start is the exact
// value g_k less (g_k - g_0) mod 8. Every group's start and step are then independent of the
// others, and a batch of eight evaluated points gives seven groups: `count` groups from the one
// starting at pixel `at`. The first batch also sets the origin. v goes into the lanes shifted
// left by L (see avx2::SpanLanes), so its starts, steps and offsets are shifted once here.
template <int L, bool Test, bool First>
[[gnu::always_inline]] inline void DrawGroups(const avx2::ExactLanes& g, GroupOrigin& origin, int32_t at, int32_t count,
                                              uint16_t* colour, uint16_t* depth, const uint16_t* texels, __m256i offsets) {
    if constexpr (First) {
        origin.z = _mm256_permutevar8x32_epi32(g.z, _mm256_setzero_si256());
        origin.u = _mm256_permutevar8x32_epi32(g.u, _mm256_setzero_si256());
        origin.v = _mm256_permutevar8x32_epi32(g.v, _mm256_setzero_si256());
    }
    // One array, so that the loop reaches every start and step from one base.
    alignas(32) int32_t split[6][8];
    int32_t *cz = split[0], *cu = split[1], *cv = split[2], *dz = split[3], *du = split[4], *dv = split[5];
    SplitGroups(g.z, origin.z, cz, dz, 0);
    SplitGroups(g.u, origin.u, cu, du, 0);
    SplitGroups(g.v, origin.v, cv, dv, L);
    const __m256i offsetsV = _mm256_slli_epi32(offsets, L);
    const __m256i j = LaneRamp();
    colour += at;
    depth += at;
    for (int32_t k = 0; k < count; ++k, colour += 8, depth += 8) {
        avx2::SpanLanes<L> lanes;
        lanes.u = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(cu[k]), offsets), _mm256_mullo_epi32(_mm256_set1_epi32(du[k]), j));
        lanes.v = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(cv[k]), offsetsV), _mm256_mullo_epi32(_mm256_set1_epi32(dv[k]), j));
        lanes.z = _mm256_add_epi32(_mm256_set1_epi32(cz[k]), _mm256_mullo_epi32(_mm256_set1_epi32(dz[k]), j));
        lanes.template Draw<Test>(colour, depth, texels);
    }
}

template <int L, bool Test, bool First>
[[gnu::always_inline]] inline void DrawGroupBatch(const SpanPoints& points, GroupOrigin& origin, int32_t at, int32_t count,
                                                  uint16_t* colour, uint16_t* depth, const uint16_t* texels, __m256i offsets) {
    avx2::ExactLanes g = points.Evaluate(_mm256_add_epi32(_mm256_set1_epi32(at), _mm256_slli_epi32(LaneRamp(), 3)));
    DrawGroups<L, Test, First>(g, origin, at, count, colour, depth, texels, offsets);
}

// Everything comes in registers, so that the row keeps its points and origin out of memory.
template <int L, bool Test>
[[gnu::noinline, gnu::flatten]] void DrawLaterGroupBatch(__m128i first, __m128i step, __m256i originZ, __m256i originU, __m256i originV,
                                           int32_t at, int32_t count, uint16_t* colour, uint16_t* depth, const uint16_t* texels,
                                           __m256i offsets) {
    GroupOrigin origin{originZ, originU, originV};
    DrawGroupBatch<L, Test, false>(SpanPoints{first, step}, origin, at, count, colour, depth, texels, offsets);
}

// Exactly evaluated pixels b .. b + 7 in the lanes of e with their dither offsets, drawn where
// `take` is set; the other lanes keep what is there. With `withFirst` lane 0 holds pixel 0
// instead (b > 0 then), which is drawn as well. With `Overdrawn` every lane is written: the
// lanes outside `take` are group pixels that the groups, drawn afterwards, paint over (modes
// without depth test only).
template <int L, bool Test, bool Overdrawn = false>
[[gnu::always_inline]] inline void DrawExactBlock(const avx2::ExactLanes& e, int32_t b, __m128i take, bool withFirst,
                                                  __m256i offsets, uint16_t* colour, uint16_t* depth,
                                                  const uint16_t* texels) {
    avx2::SpanLanes<L> lanes;
    lanes.u = _mm256_add_epi32(e.u, offsets);
    lanes.v = _mm256_slli_epi32(_mm256_add_epi32(e.v, offsets), L);
    lanes.z = e.z;
    const __m256i both = lanes.TexelsAndDepths(texels);
    const __m128i t = _mm256_castsi256_si128(both);
    const __m128i d = _mm256_extracti128_si256(both, 1);
    if constexpr (Overdrawn) {
        static_assert(!Test);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + b), t);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depth + b), d);
    } else {
        const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + b));
        if constexpr (Test) take = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_subs_epu16(stored, d), _mm_setzero_si128()), take);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + b), _mm_blendv_epi8(old, t, take));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depth + b), _mm_blendv_epi8(stored, d, take));
    }
    if (withFirst) {
        const uint16_t d0 = static_cast<uint16_t>(_mm_extract_epi16(d, 0));
        if (!Test || d0 < *depth) {
            *depth = d0;
            *colour = static_cast<uint16_t>(_mm_extract_epi16(t, 0));
        }
    }
}

// The same span rules as the SSE2 row: every point that is evaluated exactly there is evaluated
// here, eight at a time (the groups' ends and the pixels after the last group, in one batch where
// they fit), and the groups step linearly between them. The exact pixels at the end go out as one
// block, the odd first pixel in that block's first lane.
// `startLanes` and `endLanes` hold x and then 1/z, u/z and v/z at the span's ends.
template <int L, bool Dither, bool Test>
[[gnu::flatten]] void PerspectiveRowAvx2(uint16_t* colour, uint16_t* depth, const uint16_t* texels, int32_t pitch,
                                         int32_t row, int32_t x, bool oddStart, int32_t n, __m128i startLanes,
                                         __m128i endLanes) {
    const __m128i first = _mm_srli_si128(startLanes, 4);
    const __m128i step = avx2::RecipSteps(first, _mm_srli_si128(endLanes, 4), n);
    const SpanPoints points{first, step};
    // Offsets of blocks starting at even and at odd span indices.
    __m256i evenOffsets = _mm256_setzero_si256(), oddOffsets = _mm256_setzero_si256();
    if constexpr (Dither) {
        const int32_t* lanes = kOffsetLanes.lanes[(((row & 1) << 1) | (x & 1)) << 1];
        evenOffsets = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
        oddOffsets = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes + 8));
    }
    colour += x;
    depth += x;
    // Pairs start on 4-byte boundaries of the colour row: a pixel at an odd index goes alone.
    const int32_t i0 = oddStart ? 1 : 0;
    const int32_t groups = (n - i0) >> 3;
    const int32_t tail = i0 + 8 * groups;  // first pixel after the groups
    const int32_t after = n - tail;         // pixels from `tail` on; the first is the last group's end
    const __m256i lane = LaneRamp();

    if (groups == 0) {
        // Every pixel is exact, at most eight. The block starts with the span, or ends with it
        // where the row ends first.
        const int32_t b = n >= 8 || x + 8 > pitch ? n - 8 : 0;
        if (x + b < 0) {  // rows narrower than a block
            alignas(16) int32_t start[4], end[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(start), first);
            _mm_store_si128(reinterpret_cast<__m128i*>(end), _mm_srli_si128(endLanes, 4));
            const int32_t dIz = RecipStep(start[0], end[0], n);
            const int32_t dUz = RecipStep(start[1], end[1], n);
            const int32_t dVz = RecipStep(start[2], end[2], n);
            DitherOffsets o{0, 0};
            if constexpr (Dither) o = SpanDitherOffsets(row & 1, x);
            for (int32_t j = 0; j < n; ++j) {
                const int32_t offset = (j & 1) ? o.second : o.first;
                const Exact e = Evaluate(WrapAdd(start[0], WrapMul(dIz, j)), WrapAdd(start[1], WrapMul(dUz, j)),
                                         WrapAdd(start[2], WrapMul(dVz, j)));
                PlotExact<L, Test>(colour + j, depth + j, texels, e, PackUV(offset, offset));
            }
            return;
        }
        const avx2::ExactLanes e = points.Evaluate(_mm256_add_epi32(_mm256_set1_epi32(b), lane));
        DrawExactBlock<L, Test>(e, b, b < 0 ? LanesFrom(-b) : LanesBelow(n), false, (b & 1) ? oddOffsets : evenOffsets,
                                colour, depth, texels);
        return;
    }

    const __m256i groupOffsets = i0 ? oddOffsets : evenOffsets;
    // The block of the exact pixels at the end ends with the span (which is longer than eight
    // here), so its first lane is a group pixel, drawn already: that lane takes the odd first pixel.
    const int32_t b = n - 8;
    __m256i blockOffsets = (b & 1) ? oddOffsets : evenOffsets;
    if (i0) blockOffsets = _mm256_blend_epi32(blockOffsets, evenOffsets, 0x01);
    if (groups + (after > 0 ? after - 1 : 0) + i0 < 8) {
        // Every point fits one batch: lanes 0 .. groups hold the groups' ends, the lanes after them
        // the pixels after `tail`, and the last lane the odd first pixel.
        const avx2::ExactLanes e =
            points.Evaluate(_mm256_load_si256(reinterpret_cast<const __m256i*>(kOneBatchLanes.points[i0][groups])));
        auto endBlock = [&]<bool Overdrawn>() {
            const __m256i from =
                _mm256_load_si256(reinterpret_cast<const __m256i*>(kOneBatchLanes.endFrom[i0][groups + after]));
            const avx2::ExactLanes block{_mm256_permutevar8x32_epi32(e.z, from), _mm256_permutevar8x32_epi32(e.u, from),
                                         _mm256_permutevar8x32_epi32(e.v, from)};
            DrawExactBlock<L, Test, Overdrawn>(block, b, LanesFrom(8 - after), i0, blockOffsets, colour, depth, texels);
        };
        // Without depth test the end block goes first, whole, and the groups paint over its
        // first lanes.
        if constexpr (!Test) {
            if (after > 0 || i0) endBlock.template operator()<true>();
        }
        GroupOrigin origin;
        DrawGroups<L, Test, true>(e, origin, i0, groups, colour, depth, texels, groupOffsets);
        if constexpr (Test) {
            if (after > 0 || i0) endBlock.template operator()<false>();
        }
        return;
    }
    // Groups after the first seven (spans of 64 pixels and more) go batch by batch out of line,
    // which keeps the common case free of an outer loop.
    auto endBlock = [&]<bool Overdrawn>() {
        __m256i j = _mm256_add_epi32(_mm256_set1_epi32(b), lane);
        if (i0) j = _mm256_blend_epi32(j, _mm256_setzero_si256(), 0x01);
        DrawExactBlock<L, Test, Overdrawn>(points.Evaluate(j), b, LanesFrom(8 - after), i0, blockOffsets, colour, depth, texels);
    };
    if constexpr (!Test) {
        if (after > 0 || i0) endBlock.template operator()<true>();
    }
    GroupOrigin origin;
    DrawGroupBatch<L, Test, true>(points, origin, i0, groups < 7 ? groups : 7, colour, depth, texels, groupOffsets);
    for (int32_t k0 = 7; k0 < groups; k0 += 7)
        DrawLaterGroupBatch<L, Test>(first, step, origin.z, origin.u, origin.v, i0 + 8 * k0, groups - k0 < 7 ? groups - k0 : 7,
                                     colour, depth, texels, groupOffsets);
    if constexpr (Test) {
        if (after > 0 || i0) endBlock.template operator()<false>();
    }
}
VORN_AVX2_END
#endif

template <int L, bool Dither, bool Test, bool Wide>
class PerspectiveSpans {
public:
    static constexpr int kValues = 3;

    PerspectiveSpans(const RasterTarget& target, const uint16_t* texels)
        : colour_(target.colour), depth_(target.depth), texels_(texels), pitch_(target.pitch) {}

    void Corner(const PolygonCorner& c, int32_t* values) const {
        values[0] = c.invZ;
        values[1] = c.uOverZ;
        values[2] = c.vOverZ;
    }

#if VORN_RASTER_AVX2
    static constexpr bool kRowLanes = Wide;

    void RowLanes(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, __m128i start, __m128i end) const {
        PerspectiveRowAvx2<L, Dither, Test>(colour_ + rowOffset, depth_ + rowOffset, texels_, pitch_, row, x,
                                            ((rowOffset + x) & 1) != 0, n, start, end);
    }
#endif

    void Row(int32_t row, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
        int32_t dIz = RecipStep(start[0], end[0], n);
        int32_t dUz = RecipStep(start[1], end[1], n);
        int32_t dVz = RecipStep(start[2], end[2], n);
        int32_t iz = start[0], uz = start[1], vz = start[2];
        DitherOffsets o{0, 0};
        if constexpr (Dither) o = SpanDitherOffsets(row & 1, x);
        const uint64_t offsets[2] = {PackUV(o.first, o.first), PackUV(o.second, o.second)};
        uint16_t* colour = colour_ + rowOffset + x;
        uint16_t* depth = depth_ + rowOffset + x;
        auto advance = [&](int32_t steps) {
            iz = WrapAdd(iz, WrapMul(dIz, steps));
            uz = WrapAdd(uz, WrapMul(dUz, steps));
            vz = WrapAdd(vz, WrapMul(dVz, steps));
        };
        auto exactPixel = [&](int32_t i, const Exact& e) {
            Plot(colour + i, depth + i, SaturatedDepth(e.z), PackUV(e.u, e.v) + offsets[i & 1]);
            advance(1);
        };

        int32_t i = 0;
        // Pairs start on 4-byte boundaries of the colour row: a pixel at an odd index goes alone.
        if (n > 0 && ((rowOffset + x) & 1)) {
            exactPixel(i, Evaluate(iz, uz, vz));
            ++i;
        }
        int32_t groups = (n - i) >> 3;
        if (groups > 0) {
            Exact cur = Evaluate(iz, uz, vz);
            Exact ahead = cur;
#if VORN_RASTER_SSE2
            // (u, v, z) of the group's first pixel in lanes 0-2; groups after the first start where
            // the previous one's steps lead, not at the exact values.
            __m128i c = _mm_setr_epi32(cur.u, cur.v, cur.z, 0);
            __m128i offsets = (i & 1) ? _mm_setr_epi32(o.second, o.first, o.second, o.first)
                                      : _mm_setr_epi32(o.first, o.second, o.first, o.second);
            for (; groups > 0; --groups) {
                advance(8);
                ahead = Evaluate(iz, uz, vz);
                __m128i d = _mm_srai_epi32(_mm_sub_epi32(_mm_setr_epi32(ahead.u, ahead.v, ahead.z, 0), c), 3);
                SpanLanes<L, true>::FromVectors(c, d, offsets).template Draw<Test>(colour + i, depth + i, texels_);
                c = _mm_add_epi32(c, _mm_slli_epi32(d, 3));
                i += 8;
            }
#else
            for (; groups > 0; --groups) {
                ahead = Evaluate(WrapAdd(iz, WrapMul(dIz, 8)), WrapAdd(uz, WrapMul(dUz, 8)),
                                       WrapAdd(vz, WrapMul(dVz, 8)));
                int32_t dz = WrapSub(ahead.z, cur.z) >> 3;
                int32_t du = WrapSub(ahead.u, cur.u) >> 3;
                int32_t dv = WrapSub(ahead.v, cur.v) >> 3;
                Group(colour + i, depth + i, cur, dz, du, dv, offsets, i & 1);
                cur.z = WrapAdd(cur.z, WrapMul(dz, 8));
                cur.u = WrapAdd(cur.u, WrapMul(du, 8));
                cur.v = WrapAdd(cur.v, WrapMul(dv, 8));
                advance(8);
                i += 8;
            }
#endif
            // The pixel after the last group is where that group's end was evaluated.
            if (i < n) {
                exactPixel(i, ahead);
                ++i;
            }
        }
        for (; i < n; ++i) exactPixel(i, Evaluate(iz, uz, vz));
    }

private:
    void Plot(uint16_t* colour, uint16_t* depth, uint32_t d, uint64_t uv) const {
        if constexpr (Test) {
            if (d < *depth) {
                *depth = static_cast<uint16_t>(d);
                *colour = texels_[PackedTexelIndex<L>(uv)];
            }
        } else {
            *colour = texels_[PackedTexelIndex<L>(uv)];
            *depth = static_cast<uint16_t>(d);
        }
    }

#if !VORN_RASTER_SSE2
    // Eight pixels with z, u and v stepped linearly; `phase` is the span index parity of the
    // first, which picks its dither offset.
    void Group(uint16_t* colour, uint16_t* depth, const Exact& cur, int32_t dz, int32_t du, int32_t dv,
               const uint64_t* offsets, int32_t phase) const {
        uint64_t uv = PackUV(cur.u, cur.v);
        uint64_t duv = PackUV(du, dv);
        uint32_t z = static_cast<uint32_t>(cur.z);
        uint64_t first = offsets[phase];
        uint64_t second = offsets[phase ^ 1];
        if (DepthRunInRange(cur.z, dz, 8)) {
            for (int j = 0; j < 8; j += 2) {
                Plot(colour + j, depth + j, z >> 9, uv + first);
                uv += duv;
                z += static_cast<uint32_t>(dz);
                Plot(colour + j + 1, depth + j + 1, z >> 9, uv + second);
                uv += duv;
                z += static_cast<uint32_t>(dz);
            }
        } else {
            for (int j = 0; j < 8; ++j) {
                Plot(colour + j, depth + j, SaturatedDepth(static_cast<int32_t>(z)), uv + ((j & 1) ? second : first));
                uv += duv;
                z += static_cast<uint32_t>(dz);
            }
        }
    }

#endif

    uint16_t* colour_;
    uint16_t* depth_;
    const uint16_t* texels_;
    int32_t pitch_;
};

// 1/z = 2^37 / z, u/z and v/z of every corner, kept in the polygon.
void PrepareCorners(ScreenPolygon& polygon) {
    for (int32_t i = 0; i < polygon.count; ++i) {
        PolygonCorner& c = polygon.corners[i];
        // A corner can only reach z <= 0 through rounding at a near plane of 0.
        int32_t z = c.vertex->z > 0 ? c.vertex->z : 1;
        c.invZ = static_cast<int32_t>((int64_t{1} << 37) / z);
        c.uOverZ = MulShift16(c.invZ, c.u);
        c.vOverZ = MulShift16(c.invZ, c.v);
    }
}

template <bool Dither, bool Test>
void RasterPerspectiveMode(ScreenPolygon& polygon, const RasterTarget& target) {
    if (polygon.count < 3 || polygon.count > kMaxPolygonCorners) return;
    PrepareCorners(polygon);
    if (!polygon.texture || !target.colour || !target.depth) return;
    WalkTextured<PerspectiveSpans, Dither, Test>(polygon, target);
}

}  // namespace

void RasterPerspective(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<false, false>(polygon, target);
}
void RasterPerspectiveDither(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<true, false>(polygon, target);
}
void RasterPerspectiveZ(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<false, true>(polygon, target);
}
void RasterPerspectiveDitherZ(ScreenPolygon& polygon, const RasterTarget& target) {
    RasterPerspectiveMode<true, true>(polygon, target);
}
