/*
 * Owns the sprites of one layer and keeps them in a list ordered by depth (Insert keyed by z),
 * which is also the drawing order. Marking works in two steps. InvalidateSprite sends the sprite's
 * current rectangle to the owner, which covers the area it leaves. Update sends the rectangles of
 * sprites whose changed flag is set and clears it, which covers where they are now. Both steps are
 * skipped while the whole layer is dirty. Draw crosses the layer's area with the target's clip,
 * skips hidden sprites, culls 1:1 sprites with MissesClip and hands the rest to the blitter for
 * their zoom mode.
 */
#include "engine/graphics2d/sprite_layer.h"

#include <algorithm>

#include "engine/graphics2d/blitters.h"
#include "engine/graphics2d/view.h"

namespace {

// True when the unscaled blitter would place the sprite wholly outside the clip. Most sprites of
// a layer lie away from a small dirty rectangle; this spares them the blitter's set-up.
inline bool MissesClip(const Sprite& s, uint32_t flags, const SpriteClip& clip) {
    using namespace SpriteFlags;
    // Zoom and the extra centring pixel of GetRect are not counted. Right and bottom are
    // exclusive: a sprite whose left edge equals clip.right misses.
    const int64_t w = s.width, h = s.height;
    int64_t left = static_cast<int64_t>(s.x) - clip.offsetX;
    int64_t top = static_cast<int64_t>(s.y) - clip.offsetY;
    // With no anchor bits the position is the top-left corner.
    if (flags & (kHorizontalGrab | kVerticalGrab)) {
        if ((flags & kHorizontalGrab) == GRAB_RIGHT)
            left -= w;
        else if ((flags & kHorizontalGrab) == GRAB_HCENTER)
            left -= w / 2;
        if ((flags & kVerticalGrab) == GRAB_BOTTOM)
            top -= h;
        else if ((flags & kVerticalGrab) == GRAB_VCENTER)
            top -= h / 2;
    }
    return left >= clip.right || left + w <= clip.left || top >= clip.bottom || top + h <= clip.top;
}

}  // namespace

SpriteLayer::SpriteLayer() { flags = kScrollRedraws | kFollowsViewSize | kFollowsViewScroll; }

SpriteLayer::~SpriteLayer() { sprites.DeleteAll(); }

void SpriteLayer::AddSprite(Sprite* sprite, int32_t sx, int32_t sy, int32_t sz, int32_t frame, uint32_t setFlags,
                            uint32_t clearFlags) {
    if (!sprite) return;
    // Fields are set directly, so the setters mark nothing. The frame is set while the sprite has
    // no layer, so it only sets changed. Frame 0 keeps the current frame.
    sprite->x = sx;
    sprite->y = sy;
    sprite->z = sz;
    if (frame != 0) sprite->SetFrame(frame);
    sprite->layer = this;
    // A bit in both masks ends up cleared.
    sprite->flags = (sprite->flags | setFlags) & ~clearFlags;
    sprites.Insert(sprite, static_cast<uint32_t>(sz));
    InvalidateSprite(sprite);
}

Sprite* SpriteLayer::CreateSprite(const char16_t* name, int32_t sx, int32_t sy, int32_t sz, int32_t frame,
                                  uint32_t setFlags, uint32_t clearFlags) {
    Sprite* sprite = new Sprite();
    // Loaded as required, so a missing file ends the program. changed = 1 leaves marking the new
    // rectangle to the next Update.
    sprite->LoadW(name, true);
    sprite->changed = 1;
    sprite->x = sx;
    sprite->y = sy;
    sprite->z = sz;
    if (frame != 0) sprite->SetFrame(frame);
    sprite->layer = this;
    sprite->flags = (sprite->flags | setFlags) & ~clearFlags;
    sprites.Insert(sprite, static_cast<uint32_t>(sz));
    return sprite;
}

void SpriteLayer::DeleteSprite(Sprite* sprite) {
    if (!sprite) return;
    // Marked before removal so the area the sprite covered is redrawn.
    InvalidateSprite(sprite);
    sprites.Remove(sprite);
    delete sprite;
}

void SpriteLayer::RemoveSprite(Sprite* sprite) {
    if (!sprite) return;
    InvalidateSprite(sprite);
    sprites.Remove(sprite);
    // The caller owns the sprite now. With no layer, later setters only set changed.
    sprite->layer = nullptr;
}

void SpriteLayer::Clear() {
    // Few sprites are marked one by one. From kClearWholeFrom sprites up, the whole layer is
    // marked instead.
    if (sprites.Count() < kClearWholeFrom) {
        for (int32_t i = 0; i < sprites.Count(); ++i) InvalidateSprite(sprites[i]);
    } else {
        Invalidate();
    }
    sprites.DeleteAll();
}

void SpriteLayer::InvalidateSprite(Sprite* sprite) {
    if (wholeLayerDirty || !owner) return;
    Rect r;
    sprite->GetRect(r, OriginX(), OriginY());
    owner->InvalidateRect(r);
}

void SpriteLayer::ReinsertSprite(Sprite* sprite, int32_t z) {
    // A sprite not in the list is not inserted.
    if (sprites.Remove(sprite)) sprites.Insert(sprite, static_cast<uint32_t>(z));
}

void SpriteLayer::Update() {
    if (wholeLayerDirty) {
        // The whole layer is marked already.
        wholeLayerDirty = 0;
        // Flags are cleared so that changes made before this update do not get marked again on the
        // next one.
        for (int32_t i = 0; i < sprites.Count(); ++i) sprites[i]->changed = 0;
        return;
    }
    for (int32_t i = 0; i < sprites.Count(); ++i) {
        Sprite* sprite = sprites[i];
        if (!sprite->changed) continue;
        if (owner) {
            Rect r;
            sprite->GetRect(r, OriginX(), OriginY());
            owner->InvalidateRect(r);
        }
        sprite->changed = 0;
    }
}

void SpriteLayer::Draw(DrawTarget& t) {
    using namespace SpriteFlags;
    // The layer's own area intersected with the target's clip. Sprite positions are taken relative
    // to the origin.
    const SpriteClip clip{OriginX(),
                          OriginY(),
                          std::max(y, t.clip.top),
                          std::max(x, t.clip.left),
                          std::min(x + width, t.clip.right),
                          std::min(y + height, t.clip.bottom)};
    for (int32_t i = 0; i < sprites.Count(); ++i) {
        Sprite& s = *sprites[i];
        const uint32_t f = s.flags;
        if (f & INVISIBLE) continue;
        // Layer alpha 0 draws nothing.
        if ((f & ALPHA_LAYER) && s.alpha == 0) continue;
        const uint32_t zoomMode = f & kZoomMask;
        if (zoomMode == RZ_NONE) {
            // The common case first; no other branch below takes it.
            if (!MissesClip(s, f, clip)) BlitSpriteUnscaled(t, s, clip);
        } else if ((f & (RZ_ZOOMED | RZ_HQZOOMED)) && s.zoom == 1024) {
            if (!MissesClip(s, f, clip)) BlitSpriteUnscaled(t, s, clip);
        } else if ((f & RZ_ROTOZOOMED) && s.zoom == 1024 && s.rotation == 0) {
            // Drawn unscaled about its centre, as the rotating blitter would place it; only the
            // anchor is lent for the call (the blitter may change other bits for good).
            constexpr uint32_t anchor = GRAB_BOTTOM | GRAB_RIGHT | GRAB_HCENTER | GRAB_VCENTER;
            if (MissesClip(s, (f & ~anchor) | GRAB_CENTER, clip)) continue;
            s.flags = (f & ~anchor) | GRAB_CENTER;
            BlitSpriteUnscaled(t, s, clip);
            s.flags = (s.flags & ~anchor) | (f & anchor);
        } else {
            // Reached only for a real zoom or a rotation.
            switch (zoomMode) {
                case RZ_ZOOMED:
                    BlitSpriteZoomed(t, s, clip);
                    break;
                case RZ_ROTOZOOMED:
                    BlitSpriteRotoZoomed(t, s, clip);
                    break;
                case RZ_HQZOOMED:
                    BlitSpriteZoomedHQ(t, s, clip);
                    break;
                default:
                    break;  // no blitter for a mixed zoom mode
            }
        }
    }
}

void PreloadSprite(const char16_t* name) {
    // Loads an optional description through a temporary sprite whose destructor gives the
    // reference back. A missing file returns quietly.
    Sprite sprite;
    sprite.LoadW(name, false);
}
