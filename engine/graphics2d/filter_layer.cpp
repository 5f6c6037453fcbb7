#include "engine/graphics2d/filter_layer.h"

#include <array>
#include <utility>

#include "engine/graphics2d/view.h"

namespace {

// The three channels spread over one word, B in bits 0-4, G in 10-15, R in 21-25, so that one
// multiplication by a level of at most 32 scales all of them without carries between fields.
inline uint32_t Spread(uint32_t p) { return ((p & 0xF800u) << 10) | ((p & 0x07E0u) << 5) | (p & 0x001Fu); }
inline uint16_t Pack(uint32_t w) {
    return static_cast<uint16_t>(((w >> 10) & 0xF800u) | ((w >> 5) & 0x07E0u) | (w & 0x001Fu));
}
constexpr uint32_t kFields = 0x03E0FC1Fu;

template <uint32_t Level>
void DarkenRows(const DrawTarget& t) {
    const Rect& c = t.clip;
    for (int32_t row = c.top; row < c.bottom; ++row) {
        uint16_t* p = t.PixelAt(c.left, row);
        uint16_t* const end = p + (c.right - c.left);
        for (; p < end; ++p) *p = Pack(((Spread(*p) * (32 - Level)) >> 5) & kFields);
    }
}

using RowFilter = void (*)(const DrawTarget&);

template <size_t... L>
constexpr std::array<RowFilter, sizeof...(L)> MakeDarkeners(std::index_sequence<L...>) {
    return {&DarkenRows<static_cast<uint32_t>(L)>...};
}

// One loop per level; the level is a constant inside each.
constexpr std::array<RowFilter, 33> kDarkeners = MakeDarkeners(std::make_index_sequence<33>{});

void BlendRows(const DrawTarget& t, uint16_t colour, uint32_t level) {
    const uint32_t towards = Spread(colour) * level;
    const uint32_t keep = 32 - level;
    const Rect& c = t.clip;
    for (int32_t row = c.top; row < c.bottom; ++row) {
        uint16_t* p = t.PixelAt(c.left, row);
        uint16_t* const end = p + (c.right - c.left);
        for (; p < end; ++p) *p = Pack(((towards + Spread(*p) * keep) >> 5) & kFields);
    }
}

}  // namespace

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
    if (colour == 0)
        kDarkeners[static_cast<size_t>(level)](t);
    else
        BlendRows(t, colour, static_cast<uint32_t>(level));
}
