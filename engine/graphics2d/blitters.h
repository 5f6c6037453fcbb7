// The blitters put the current frame of a sprite into an RGB565 draw target, inside a clip,
// with the sprite's blend mode: one blitter per zoom mode, and the run-length blitter for
// run-length images. A mode a blitter does not know draws nothing.
#pragma once

#include <cstdint>

#include "engine/core/rect.h"
#include "engine/core/draw_target.h"
#include "engine/graphics2d/layer.h"
#include "engine/graphics2d/sprite.h"

// The sprite is placed at its position less the offset; only pixels with left <= x < right and
// top <= y < bottom change.
struct SpriteClip {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// For sprites drawn outside a sprite layer: without a clip one is built from the layer (or from
// the target's clip without a layer). Run-length images lose their zoom bits for good. Zoom
// mode 0 draws unscaled, RZ_ZOOMED zoomed, RZ_ROTOZOOMED rotated; anything else nothing.
void BlitSprite(const Layer* layer, const DrawTarget& target, Sprite& sprite, const SpriteClip* clip);

// Every blitter clears ALPHA_PIXEL in the sprite for good when the image has no alpha plane.
void BlitSpriteUnscaled(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip);
void BlitSpriteZoomed(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip);
void BlitSpriteZoomedHQ(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip);
// Centred on the sprite's position less the offset.
void BlitSpriteRotoZoomed(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip);
// Run-length images; BlitSpriteUnscaled hands them over.
void BlitRleSprite(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip);

// Sine of an angle in 16.16 degrees, as 16.16, from a table of tenths of a degree.
int32_t SinTenthDegrees(int32_t angle);

// The pixels a rotated and zoomed frame can cover around its centre (cx, cy), before clipping.
Rect RotoZoomBox(int32_t width, int32_t height, int32_t rotation, int32_t zoom, int32_t cx, int32_t cy);
