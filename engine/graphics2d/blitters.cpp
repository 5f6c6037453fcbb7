// The billboard dispatcher and the set-up that every blitter shares.
#include "engine/graphics2d/blitters.h"

#include <algorithm>

#include "engine/graphics2d/blitters_pixel.h"

namespace blit {

// A frame is a window into a plain image that starts frameOffset pixels in, with the image width
// as its stride. It is refused for run-length or missing images, for sizes that are not positive,
// and for offsets outside the pixels.
bool GetFrame(const Sprite& sprite, Frame& frame) {
    const Bitmap* image = sprite.GetBitmap();
    if (!image || image->IsRle() || !image->pixels || sprite.width <= 0 || sprite.height <= 0) return false;
    const int64_t total = static_cast<int64_t>(image->width) * image->height;
    if (sprite.frameOffset < 0 || sprite.frameOffset >= total) return false;
    frame.pixels = image->pixels + sprite.frameOffset;
    frame.alpha = image->alpha ? image->alpha + sprite.frameOffset : nullptr;
    frame.stride = image->width;
    frame.width = std::min(sprite.width, image->width);
    // A frame height beyond the image (or a last frame cut short) reads only the rows there are.
    frame.height = static_cast<int32_t>(std::min<int64_t>(sprite.height, (total - sprite.frameOffset) / image->width));
    return frame.width > 0 && frame.height > 0;
}

// Clip offsets first turn the sprite position into target coordinates. The grab flags then move
// the box left or up by the full size (right, bottom) or by half of it (centres). x0..y1 is the
// box cut to the clip, all zero when nothing is left.
Area PlaceSprite(const Sprite& sprite, const SpriteClip& clip, int64_t w, int64_t h) {
    using namespace SpriteFlags;
    Area a;
    a.left = static_cast<int64_t>(sprite.x) - clip.offsetX;
    a.top = static_cast<int64_t>(sprite.y) - clip.offsetY;
    if ((sprite.flags & kHorizontalGrab) == GRAB_RIGHT)
        a.left -= w;
    else if ((sprite.flags & kHorizontalGrab) == GRAB_HCENTER)
        a.left -= w / 2;
    if ((sprite.flags & kVerticalGrab) == GRAB_BOTTOM)
        a.top -= h;
    else if ((sprite.flags & kVerticalGrab) == GRAB_VCENTER)
        a.top -= h / 2;
    // The edges are 64-bit so that a position near the 32-bit limit plus the size cannot wrap.
    const int64_t x0 = std::max<int64_t>(a.left, clip.left), x1 = std::min<int64_t>(a.left + w, clip.right);
    const int64_t y0 = std::max<int64_t>(a.top, clip.top), y1 = std::min<int64_t>(a.top + h, clip.bottom);
    if (x0 >= x1 || y0 >= y1) {
        a.x0 = a.y0 = a.x1 = a.y1 = 0;
    } else {
        // Inside the clip, so within 32 bits.
        a.x0 = static_cast<int32_t>(x0);
        a.y0 = static_cast<int32_t>(y0);
        a.x1 = static_cast<int32_t>(x1);
        a.y1 = static_cast<int32_t>(y1);
    }
    return a;
}

// Averages the channels of the target pixels under the area. Backgrounds darker than the middle
// get lightening and lighter ones darkening. For example, white 0xFFFF sums to 748 over three
// channels, about 249 each, so it gets darken.
uint32_t DynamicChoice(const DrawTarget& target, const Area& area) {
    // Eight pixels at a time in 16-bit lanes: one pixel adds at most 748, so a lane holds the
    // sums of 80 of them before it is emptied into the total.
    auto channels = [](uint32_t v) { return ((v >> 8) & 0xF8) + ((v >> 3) & 0xFC) + ((v << 3) & 0xF8); };
    uint64_t sum = 0;
    const int32_t width = area.x1 - area.x0;
    for (int32_t y = area.y0; y < area.y1; ++y) {
        const uint16_t* p = target.PixelAt(area.x0, y);
        int32_t x = 0;
        while (x + 8 <= width) {
            U16x8 lanes = Splat(0);
            for (int32_t k = 0; k < 80 && x + 8 <= width; ++k, x += 8) {
                const U16x8 v = Load8(p + x);
                lanes += ((v >> 8) & 0xF8) + ((v >> 3) & 0xFC) + ((v << 3) & 0xF8);
            }
            for (int32_t lane = 0; lane < 8; ++lane) sum += lanes[lane];
        }
        for (; x < width; ++x) sum += channels(p[x]);
    }
    // Each pixel contributes three channel values to the average.
    const uint64_t count = 3ull * static_cast<uint64_t>(width) * static_cast<uint64_t>(area.y1 - area.y0);
    return sum / count < 128 ? SpriteFlags::BLT_LIGHTEN : SpriteFlags::BLT_DARKEN;
}

// The flag is cleared on the sprite itself, so later draws also see that per-pixel alpha is off.
uint32_t BlendMode(Sprite& sprite, bool imageHasAlpha) {
    if (!imageHasAlpha) sprite.flags &= ~SpriteFlags::ALPHA_PIXEL;
    return sprite.flags & SpriteFlags::kBlendMask;
}

}  // namespace blit

// With no clip given, the layer's rectangle cut to the target's clip becomes the clip. The offsets
// move sprite coordinates from the layer's scrolled space into the target.
void BlitSprite(const Layer* layer, const DrawTarget& target, Sprite& sprite, const SpriteClip* clip) {
    SpriteClip built;
    if (!clip) {
        const Rect& c = target.clip;
        if (layer) {
            built.offsetX = layer->scrollX - layer->x;
            built.offsetY = layer->scrollY - layer->y;
            built.top = std::max(layer->y, c.top);
            built.left = std::max(layer->x, c.left);
            built.right = std::min(layer->x + layer->width, c.right);
            built.bottom = std::min(layer->y + layer->height, c.bottom);
        } else {
            built.top = c.top;
            built.left = c.left;
            built.right = c.right;
            built.bottom = c.bottom;
        }
        clip = &built;
    }
    const Bitmap* image = sprite.GetBitmap();
    if (!image) return;
    // Run-length images are always drawn unscaled; clearing the zoom bits on the sprite keeps it
    // that way on later draws too.
    if (image->IsRle()) sprite.flags &= ~SpriteFlags::kZoomMask;
    switch (sprite.flags & SpriteFlags::kZoomMask) {
        case SpriteFlags::RZ_NONE:
            BlitSpriteUnscaled(target, sprite, *clip);
            break;
        case SpriteFlags::RZ_ZOOMED:
            BlitSpriteZoomed(target, sprite, *clip);
            break;
        case SpriteFlags::RZ_ROTOZOOMED:
            BlitSpriteRotoZoomed(target, sprite, *clip);
            break;
        // Any other zoom value draws nothing.
        default:
            break;
    }
}
