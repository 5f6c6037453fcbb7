/*
 * Fills its area with one RGB565 colour: the constructor sets the layer to redraw on scroll and to
 * follow its view's size and scroll, SetColor stores the colour and marks the layer, and Draw
 * fills only the target's clip.
 */
#include "engine/graphics2d/background_layer.h"

#include "engine/graphics2d/blitters_rows.h"

BackgroundLayer::BackgroundLayer() { flags = kScrollRedraws | kFollowsViewSize | kFollowsViewScroll; }

void BackgroundLayer::SetColor(uint16_t rgb565) {
    colour = rgb565;
    Invalidate();
}

void BackgroundLayer::Draw(DrawTarget& t) {
    const Rect& c = t.clip;
    if (c.IsEmpty()) return;
    const int32_t count = c.right - c.left;
    uint8_t* row = reinterpret_cast<uint8_t*>(t.PixelAt(c.left, c.top));
    // Rows of the whole frame lie back to back: one fill.
    if (c.left == 0 && c.right == t.yPitch / 2) {
        blit::FillSpan(reinterpret_cast<uint16_t*>(row), colour, count * (c.bottom - c.top));
        return;
    }
    for (int32_t y = c.top; y < c.bottom; ++y, row += t.yPitch) blit::FillSpan(reinterpret_cast<uint16_t*>(row), colour, count);
}
