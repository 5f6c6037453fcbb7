#include "engine/graphics2d/filter_layer.h"

#include <cstring>

#include "engine/core/cpu_features.h"
#include "engine/graphics2d/view.h"

namespace {

// The three channels spread over one word, B in bits 0-4, G in 10-15, R in 21-25, so that one
// multiplication by a level of at most 32 scales all of them without carries between fields.
inline uint32_t Spread(uint32_t p) { return ((p & 0xF800u) << 10) | ((p & 0x07E0u) << 5) | (p & 0x001Fu); }
inline uint16_t Pack(uint32_t w) {
    return static_cast<uint16_t>(((w >> 10) & 0xF800u) | ((w >> 5) & 0x07E0u) | (w & 0x001Fu));
}
constexpr uint32_t kFields = 0x03E0FC1Fu;

// Eight pixels at a time (sixteen on the AVX2 path), channel by channel in 16-bit lanes:
// (colour * level + pixel * (32 - level)) / 32, which is what the spread word gives per field.
// Darkening is the colour 0.
struct Blend {
    uint16_t keep, towardsR, towardsG, towardsB;
    uint32_t towards;
};

// The blend's factors in every lane, so that the loops keep them in registers.
template <typename V>
struct BlendLanes {
    V keep, towardsR, towardsG, towardsB;
    explicit BlendLanes(const Blend& b) {
        keep = b.keep - V{};
        towardsR = b.towardsR - V{};
        towardsG = b.towardsG - V{};
        towardsB = b.towardsB - V{};
    }
};

template <typename V>
inline __attribute__((always_inline)) void BlendAt(uint16_t* p, const BlendLanes<V>& b) {
    V v;
    std::memcpy(&v, p, sizeof v);
    const V r = ((v >> 11) * b.keep + b.towardsR) >> 5;
    const V g = (((v >> 5) & 63) * b.keep + b.towardsG) >> 5;
    const V bl = ((v & 31) * b.keep + b.towardsB) >> 5;
    v = (r << 11) | (g << 5) | bl;
    std::memcpy(p, &v, sizeof v);
}

using Lanes = uint16_t __attribute__((vector_size(16)));

void FilterRow(uint16_t* p, int32_t n, const Blend& b) {
    const BlendLanes<Lanes> lanes(b);
    for (; n >= 8; n -= 8, p += 8) BlendAt(p, lanes);
    for (; n > 0; --n, ++p) *p = Pack(((b.towards + Spread(*p) * b.keep) >> 5) & kFields);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORN_FILTER_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
using WideLanes = uint16_t __attribute__((vector_size(32)));

// Thirty-two pixels a step; rows that follow each other in memory (a clip as wide as the
// target) go as one run.
void FilterRowsAvx2(const DrawTarget& t, const Blend& b) {
    const BlendLanes<WideLanes> lanes(b);
    const Rect& c = t.clip;
    const int32_t width = c.right - c.left;
    int32_t rows = c.bottom - c.top, run = width;
    if (t.xPitch == 2 && t.yPitch == 2 * width) {
        run = width * rows;
        rows = 1;
    }
    for (int32_t row = 0; row < rows; ++row) {
        uint16_t* p = t.PixelAt(c.left, c.top + row);
        int32_t n = run;
        for (; n >= 32; n -= 32, p += 32) {
            BlendAt(p, lanes);
            BlendAt(p + 16, lanes);
        }
        if (n >= 16) {
            BlendAt(p, lanes);
            n -= 16;
            p += 16;
        }
        if (n > 0) FilterRow(p, n, b);
    }
}
#pragma GCC pop_options
#else
#define VORN_FILTER_AVX2 0
#endif

bool FilterAvx2Available() {
#if VORN_FILTER_AVX2
    return CpuHasAvx2();
#else
    return false;
#endif
}

void FilterRows(const DrawTarget& t, uint16_t colour, uint32_t level) {
    const uint16_t l = static_cast<uint16_t>(level);
    const Blend b{static_cast<uint16_t>(32 - level), static_cast<uint16_t>((colour >> 11) * l),
                  static_cast<uint16_t>(((colour >> 5) & 63) * l), static_cast<uint16_t>((colour & 31) * l),
                  Spread(colour) * level};
#if VORN_FILTER_AVX2
    if (FilterUseAvx2) {
        FilterRowsAvx2(t, b);
        return;
    }
#endif
    const Rect& c = t.clip;
    for (int32_t row = c.top; row < c.bottom; ++row) FilterRow(t.PixelAt(c.left, row), c.right - c.left, b);
}

}  // namespace

bool FilterUseAvx2 = FilterAvx2Available();

uint16_t FilterPixel(uint16_t pixel, uint16_t colour, int32_t level) {
    if (level < 0 || level > 32) return pixel;
    const uint32_t l = static_cast<uint32_t>(level);
    return Pack(((Spread(colour) * l + Spread(pixel) * (32 - l)) >> 5) & kFields);
}

FilterLayer::FilterLayer() { flags = kScrollRedraws | kFollowsViewSize | kFollowsViewScroll; }

void FilterLayer::SetColor(uint16_t rgb565) {
    colour = rgb565;
    if (owner) owner->InvalidateAll();
}

void FilterLayer::SetLevel(int32_t value) {
    level = value;
    if (owner) owner->InvalidateAll();
}

void FilterLayer::Draw(DrawTarget& t) {
    if (width == 0 || height == 0 || level == 0) return;
    // Out of range draws nothing for both kinds: a blend past 32 would carry between channels.
    if (level < 0 || level > 32 || t.clip.IsEmpty()) return;
    FilterRows(t, colour, static_cast<uint32_t>(level));
}
