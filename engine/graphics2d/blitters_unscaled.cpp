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

    // Row pointers held in locals: the row call may write any memory, so fields read through
    // the loop would be read again on every row.
    const intptr_t at = static_cast<intptr_t>(area.y0 - area.top) * frame.stride + (area.x0 - area.left);
    const uint16_t* source = frame.pixels + at;
    const uint8_t* alpha = frame.alpha ? frame.alpha + at : nullptr;
    const intptr_t sourceStride = frame.stride;
    const intptr_t alphaStride = frame.alpha ? sourceStride : 0;
    uint8_t* dest = reinterpret_cast<uint8_t*>(target.PixelAt(area.x0, area.y0));
    const intptr_t destStride = target.yPitch;
    const int32_t width = area.x1 - area.x0;
    for (int32_t rows = area.y1 - area.y0; rows > 0; --rows) {
        blend(reinterpret_cast<uint16_t*>(dest), source, alpha, width, layer);
        dest += destStride;
        source += sourceStride;
        alpha += alphaStride;
    }
}
