#include "engine/graphics2d/background_layer.h"

#include <algorithm>
#include <cstring>

BackgroundLayer::BackgroundLayer() { flags = kScrollRedraws | kFollowsViewSize | kFollowsViewScroll; }

void BackgroundLayer::SetColor(uint16_t rgb565) {
    colour = rgb565;
    Invalidate();
}

void BackgroundLayer::Draw(DrawTarget& t) {
    const Rect& c = t.clip;
    if (c.IsEmpty()) return;
    const size_t count = static_cast<size_t>(c.right - c.left);
    uint8_t* row = reinterpret_cast<uint8_t*>(t.PixelAt(c.left, c.top));
    if (colour != 0) {
        for (int32_t y = c.top; y < c.bottom; ++y, row += t.yPitch) std::fill_n(reinterpret_cast<uint16_t*>(row), count, colour);
        return;
    }
    if (c.left == 0 && c.right == t.yPitch / 2) {
        // Whole frame rows lie back to back: one clear.
        std::memset(row, 0, static_cast<size_t>(c.bottom - c.top) * static_cast<size_t>(t.yPitch));
        return;
    }
    for (int32_t y = c.top; y < c.bottom; ++y, row += t.yPitch) std::memset(row, 0, count * 2);
}
