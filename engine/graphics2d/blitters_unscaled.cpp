// The unscaled blitter: the frame one to one, with every blend mode of the sprite flags.
#include <algorithm>

#include "engine/graphics2d/blitters_rows.h"

void BlitSpriteUnscaled(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip) {
    using namespace SpriteFlags;
    using namespace blit;
    const Bitmap* image = sprite.GetBitmap();
    if (!image) return;
    if (image->IsRle()) {
        BlitRleSprite(target, sprite, clip);
        return;
    }
    uint32_t mode = BlendMode(sprite, image->alpha != nullptr);
    Frame frame;
    if (!GetFrame(sprite, frame)) return;

    Area area = PlaceSprite(sprite, clip, sprite.width, sprite.height);
    area.x1 = static_cast<int32_t>(std::min<int64_t>(area.x1, area.left + frame.width));
    area.y1 = static_cast<int32_t>(std::min<int64_t>(area.y1, area.top + frame.height));
    if (area.Empty()) return;

    const uint32_t layer = std::min<uint32_t>(sprite.alpha, 32);
    if (mode & ALPHA_LAYER) {
        if (layer == 0) return;
        // Opaque layer alpha is no blend; darken with pixel alpha keeps it, having no mode without.
        if (layer == 32 && mode != kDarkenBoth) mode &= ~ALPHA_LAYER;
    }
    if (mode & BLT_DYNAMIC) mode = (mode & ~BLT_DYNAMIC) | DynamicChoice(target, area);
    const RowFunction blend = BlendRowFor(mode);
    if (!blend) return;

    const int32_t srcX = static_cast<int32_t>(area.x0 - area.left), srcY = static_cast<int32_t>(area.y0 - area.top);
    for (int32_t y = area.y0; y < area.y1; ++y) {
        const intptr_t at = static_cast<intptr_t>(srcY + y - area.y0) * frame.stride + srcX;
        blend(target.PixelAt(area.x0, y), frame.pixels + at, frame.alpha ? frame.alpha + at : nullptr,
              area.x1 - area.x0, layer);
    }
}
