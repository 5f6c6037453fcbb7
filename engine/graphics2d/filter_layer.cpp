#include "engine/graphics2d/filter_layer.h"

#include <cstring>

#include "engine/graphics2d/view.h"

namespace {

// The three channels spread over one word, B in bits 0-4, G in 10-15, R in 21-25, so that one
// multiplication by a level of at most 32 scales all of them without carries between fields.
inline uint32_t Spread(uint32_t p) { return ((p & 0xF800u) << 10) | ((p & 0x07E0u) << 5) | (p & 0x001Fu); }
inline uint16_t Pack(uint32_t w) {
    return static_cast<uint16_t>(((w >> 10) & 0xF800u) | ((w >> 5) & 0x07E0u) | (w & 0x001Fu));
}
constexpr uint32_t kFields = 0x03E0FC1Fu;

// Eight pixels at a time, channel by channel in 16-bit lanes: (colour * level + pixel * (32 -
// level)) / 32, which is what the spread word gives per field. Darkening is the colour 0.
using Lanes = uint16_t __attribute__((vector_size(16)));

void FilterRows(const DrawTarget& t, uint16_t colour, uint32_t level) {
    const uint16_t keep = static_cast<uint16_t>(32 - level);
    const uint16_t l = static_cast<uint16_t>(level);
    const uint16_t towardsR = static_cast<uint16_t>((colour >> 11) * l), towardsG = static_cast<uint16_t>(((colour >> 5) & 63) * l),
                   towardsB = static_cast<uint16_t>((colour & 31) * l);
    const uint32_t towards = Spread(colour) * level;
    const Rect& c = t.clip;
    for (int32_t row = c.top; row < c.bottom; ++row) {
        uint16_t* p = t.PixelAt(c.left, row);
        int32_t n = c.right - c.left;
        for (; n >= 8; n -= 8, p += 8) {
            Lanes v;
            std::memcpy(&v, p, sizeof v);
            const Lanes r = ((v >> 11) * keep + towardsR) >> 5;
            const Lanes g = (((v >> 5) & 63) * keep + towardsG) >> 5;
            const Lanes b = ((v & 31) * keep + towardsB) >> 5;
            v = (r << 11) | (g << 5) | b;
            std::memcpy(p, &v, sizeof v);
        }
        for (; n > 0; --n, ++p) *p = Pack(((towards + Spread(*p) * keep) >> 5) & kFields);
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
    FilterRows(t, colour, static_cast<uint32_t>(level));
}
