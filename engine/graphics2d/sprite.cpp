/*
 * Gives each sprite its own position, frame, alpha, zoom, rotation and animation state over a
 * shared SpriteData, taken from TheSpriteDataCache or built around a bitmap. Loading copies the
 * description's defaults into these fields. Setters change a field only when the value differs,
 * and they call Invalidate before assigning, so the layer marks the rectangle of the old state.
 * The changed byte stops a sprite from being marked twice before the layer's Update clears it and
 * marks the new rectangle. GetRect gives the covering rectangle that both marking and hit testing
 * use. Animate advances the animation fields once per call.
 */
#include "engine/graphics2d/sprite.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/strings.h"
#include "engine/graphics2d/blitters.h"

namespace {

// One degree in the 16.16 rotation units.
constexpr int64_t kDegree = 0x10000;

// Keeps alpha in 0..32: 40 gives 32 and -3 gives 0.
uint8_t ClampAlpha(int32_t a) { return static_cast<uint8_t>(a < 0 ? 0 : a > 32 ? 32 : a); }

// The rectangle is worked out in 64 bits, so a sprite near the int32 limits saturates instead of
// wrapping when cast back.
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

}  // namespace

Sprite::Sprite() { Reset(); }

Sprite::~Sprite() { ReleaseData(); }

void Sprite::ReleaseData() {
    // Data is nulled afterwards, so a second call does nothing. A description goes back to the
    // cache when there is one, which matches how LoadW and WrapBitmap register it.
    if (!data) return;
    if (TheSpriteDataCache)
        TheSpriteDataCache->Release(data);
    else
        delete data;
    data = nullptr;
}

void Sprite::TakeDefaults() {
    // Needs data set. Alpha is capped again because a description built in memory may hold any
    // byte.
    alpha = data->DefAlpha > 32 ? 32 : data->DefAlpha;
    rotation = data->DefRotate;
    flags = data->DefFlags;
    zoom = data->DefZoom;
    Bitmap* image = data->bitmap;
    width = image ? image->width : 0;
    if (data->Stripes == 0) {
        frame = 0;
        height = image ? image->height : 0;
    } else {
        height = data->Stripes;
        // frame is set to -1 first because SetFrame ignores an index equal to the current frame.
        // DefPhase -1 picks a random frame, and an out-of-range DefPhase leaves no frame selected.
        frame = -1;
        SetFrame(data->DefPhase);
    }
}

int32_t Sprite::LoadW(const char16_t* name, bool required, bool separateCopy) {
    // The old description is dropped before the lookup, so a failed load leaves the sprite without
    // data. Without a cache data stays null and 0 is returned.
    ReleaseData();
    if (TheSpriteDataCache)
        data = TheSpriteDataCache->Get(name, separateCopy ? SpriteDataCache::kSeparateCopy : 0, required);
    if (!data) return 0;
    // Reset here because SetFrame only recomputes the offset when the frame changes.
    frameOffset = 0;
    TakeDefaults();
    return 1;
}

int32_t Sprite::Load(const char* name, bool required, bool separateCopy) {
    // Freed also when a fatal report unwinds through the load.
    struct WideName {
        char16_t* text;
        ~WideName() { MemoryManager::Free(text); }
    } wide{NarrowToWideAlloc(name)};
    return LoadW(wide.text, required, separateCopy);
}

void Sprite::WrapBitmap(Bitmap* bitmap) {
    ReleaseData();
    if (!bitmap) return;
    // Stripes equal to the image height makes FrameCount 1. The AddRef balances the Release that
    // SpriteData's destructor makes on TheBitmapCache.
    auto* d = new SpriteData;
    d->bitmap = bitmap;
    d->bitmapCache = TheBitmapCache;
    d->Stripes = bitmap->height;
    data = d;
    if (TheSpriteDataCache) TheSpriteDataCache->AddUnnamed(d);
    if (TheBitmapCache) TheBitmapCache->AddRef(bitmap);
    alpha = 32;
    rotation = 0;
    zoom = 1024;
    frameOffset = 0;
    frame = 0;
    flags = 0;
    x = y = z = 0;
    width = bitmap->width;
    height = bitmap->height;
}

// Animation and queue are cleared, but an existing description's defaults are applied again, not
// the identity values.
void Sprite::Reset() {
    frameOffset = 0;
    if (!data) {
        flags = 0;
        alpha = 32;
        zoom = 1024;
        rotation = 0;
        frame = 0;
    } else {
        TakeDefaults();
    }
    x = y = z = 0;
    animation = -1;
    queuedAnimation = -1;
    delayCounter = 0;
}

void Sprite::SetFrame(int32_t index) {
    if (!data || data->Stripes == 0) return;
    const int32_t count = data->FrameCount();
    if (count <= 0) return;
    // -1 is drawn before the range check, so it always gives a valid frame, but a draw equal to
    // the current frame changes nothing.
    if (index == -1) index = std::rand() % count;
    if (index == frame || index < 0 || index >= count) return;
    frame = index;
    // Frames are stacked vertically, Stripes rows each. For example, width 32, Stripes 16 and
    // frame 3 give 32*16*3 = 1536, the first pixel of row 48.
    frameOffset = data->bitmap->width * data->Stripes * index;
    Invalidate();
}

void Sprite::PlayAnimation(const char* name) {
    const int32_t index = data ? data->FindAnimation(name) : -1;
    // An unknown name also cancels a queued animation or a pending stop.
    if (index < 0) {
        queuedAnimation = -1;
        return;
    }
    const SpriteAnimation* a = data->animations[index];
    // While an animation runs, the new one waits in the queue until Animate reaches the end of the
    // current part.
    if (animation != -1 && animation != -2) {
        queuedAnimation = index;
        queuedDelay = a->delay;
        return;
    }
    animation = index;
    position = 0;
    delayCounter = 0;
    queuedAnimation = -1;
    // Starts at the first part that exists. With no parts at all Animate moves on to phase 3 at
    // once.
    phase = a->intro ? 0 : a->loop ? 1 : 2;
}

// Animate plays the outro, if any, and then switches to -2, which the following call turns into
// -1.
void Sprite::StopAnimation() { queuedAnimation = -2; }

void Sprite::SwitchToQueued() {
    // When Animate reaches phase 3 with nothing queued, this sets -1 and ends the animation.
    animation = queuedAnimation;
    delayCounter = queuedDelay;
    position = 0;
    phase = 0;
    queuedAnimation = -1;
}

void Sprite::Animate() {
    if (animation == -1) return;
    if (animation == -2) {
        animation = -1;
        return;
    }
    if (delayCounter > 0) {
        --delayCounter;
        return;
    }
    // The description may have changed under a running animation.
    if (!data || animation < 0 || animation >= data->animations.Count()) {
        animation = -1;
        return;
    }
    const SpriteAnimation* a = data->animations[animation];
    // These checks fall through missing parts. For example, with no intro and no loop, phase 0
    // runs on to the outro.
    if (phase == 0 && !a->intro) phase = 1;
    if (phase == 1 && !a->loop) phase = 2;
    if (phase == 2 && !a->outro) phase = 3;
    if (phase == 3) {
        SwitchToQueued();
        return;
    }
    const char* letters = phase == 0 ? a->intro : phase == 1 ? a->loop : a->outro;
    const int32_t length = static_cast<int32_t>(std::strlen(letters));
    if (position < length) {
        // 'C' gives frame 2, and '@' gives -1, which SetFrame turns into a random frame. Other
        // letters outside the frame range are ignored.
        SetFrame(static_cast<unsigned char>(letters[position]) - 'A');
        ++position;
    }
    // Checked in the same call that showed the last letter. An intro moves on to the loop and a
    // loop restarts. If something is queued, the outro plays first when it exists. An outro ends
    // in the queued animation or in none.
    if (position >= length) {
        const bool queued = queuedAnimation != -1;
        if (phase == 2) {
            if (queued)
                SwitchToQueued();
            else
                animation = -1;
        } else if (!queued) {
            if (phase == 0) phase = 1;
            position = 0;
        } else if (a->outro) {
            phase = 2;
            position = 0;
        } else {
            SwitchToQueued();
        }
    }
    // Reads the delay of whichever animation is now current, the queued one after a switch. The
    // range check skips -1 and -2.
    if (animation >= 0 && animation < data->animations.Count()) delayCounter = data->animations[animation]->delay;
}

void Sprite::SetPosition(int32_t nx, int32_t ny, int32_t nz) {
    // kKeep leaves that coordinate as it is. When nothing changes, nothing is marked.
    if (nx == kKeep) nx = x;
    if (ny == kKeep) ny = y;
    if (nz == kKeep) nz = z;
    if (nx == x && ny == y && nz == z) return;
    Invalidate();
    x = nx;
    y = ny;
    // Passes the new depth so the layer can move the sprite after the sprites of equal depth
    // before z changes.
    if (nz != z && layer) layer->ReinsertSprite(this, nz);
    z = nz;
}

void Sprite::SetRotation(int32_t value) {
    if (value == rotation) return;
    Invalidate();
    rotation = value;
}

void Sprite::SetAlpha(int32_t value) {
    const uint8_t a = ClampAlpha(value);
    if (a == alpha) return;
    Invalidate();
    alpha = a;
}

void Sprite::SetZoom(int32_t value) {
    if (value == zoom) return;
    // The rectangle at the old zoom must be marked even if a smaller change marked it already.
    changed = 0;
    Invalidate();
    zoom = value;
}

uint32_t Sprite::AddFlags(uint32_t bits) {
    // Marks only when at least one bit is new, and returns the resulting flags either way.
    if ((flags & bits) != bits) {
        Invalidate();
        flags |= bits;
    }
    return flags;
}

int32_t Sprite::AddAlpha(int32_t delta) {
    const uint8_t a = ClampAlpha(static_cast<int32_t>(alpha) + delta);
    if (a == alpha) return 0;
    Invalidate();
    alpha = a;
    return 1;
}

void Sprite::Invalidate() {
    // Without a layer only the flag is set. Once the sprite is in a layer, its Update marks the
    // rectangle.
    if (!layer) {
        changed = 1;
        return;
    }
    if (changed) return;
    layer->InvalidateSprite(this);
    changed = 1;
}

void Sprite::GetRect(Rect& out, int32_t originX, int32_t originY) const {
    using namespace SpriteFlags;
    // zoom 1024 is 1:1, rounded to nearest. Width 100 at zoom 1536 gives (153600+512)>>10 = 150.
    const int64_t zw = (static_cast<int64_t>(zoom) * width + 512) >> 10;
    const int64_t zh = (static_cast<int64_t>(zoom) * height + 512) >> 10;
    const uint32_t mode = flags & kZoomMask;
    int64_t w, h, left, top;
    if (mode == RZ_NONE || mode == RZ_ZOOMED || mode == RZ_HQZOOMED) {
        // Scaled sizes get 2 pixels of margin. Centring adds 1 more before halving, so width 10
        // centred gives w 11 and left = x - originX - 5.
        w = mode == RZ_NONE ? width : zw + 2;
        h = mode == RZ_NONE ? height : zh + 2;
        left = static_cast<int64_t>(x) - originX;
        top = static_cast<int64_t>(y) - originY;
        if ((flags & kHorizontalGrab) == GRAB_RIGHT) {
            left -= w;
        } else if ((flags & kHorizontalGrab) == GRAB_HCENTER) {
            w += 1;
            left -= w / 2;
        }
        if ((flags & kVerticalGrab) == GRAB_BOTTOM) {
            top -= h;
        } else if ((flags & kVerticalGrab) == GRAB_VCENTER) {
            h += 1;
            top -= h / 2;
        }
    } else {
        // For non-negative rotations, a is how far the angle (mod 180 degrees) lies from 90. At 5
        // degrees a is 85, which is over 80, so the 4/3 margin is used. At 30 degrees a is 60, so
        // the 3/2 margin applies with the longer side as width.
        const int64_t q = rotation / (180 * kDegree);
        int64_t a = rotation - q * 180 * kDegree - 90 * kDegree;
        if (a < 0) a = -a;
        int64_t rw = zw;
        if (a > 80 * kDegree) {
            w = 4 * rw / 3 + 3;
            h = 4 * zh / 3 + 2;
        } else {
            if (a <= 70 * kDegree && rw <= zh) rw = zh;
            w = 3 * rw / 2 + 3;
            h = 3 * zh / 2 + 2;
        }
        left = static_cast<int64_t>(x) - originX - w / 2;
        h += 1;
        top = static_cast<int64_t>(y) - originY - h / 2;
    }
    out = Rect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + w), ClampToInt32(top + h)};
    if (mode != RZ_NONE && mode != RZ_ZOOMED && mode != RZ_HQZOOMED) {
        // The estimate above misses corners of long frames at some angles: the box the blitter
        // draws in is always part of the rectangle.
        Rect box = RotoZoomBox(width, height, rotation, zoom, ClampToInt32(static_cast<int64_t>(x) - originX),
                               ClampToInt32(static_cast<int64_t>(y) - originY));
        if (!box.IsEmpty()) {
            out.left = std::min(out.left, box.left);
            out.top = std::min(out.top, box.top);
            out.right = std::max(out.right, box.right);
            out.bottom = std::max(out.bottom, box.bottom);
        }
    }
}

// Right and bottom edges are exclusive. The test uses the covering estimate with its margins, so a
// point just outside the drawn pixels can still hit.
bool Sprite::HitTest(int32_t px, int32_t py, int32_t originX, int32_t originY) const {
    Rect r;
    GetRect(r, originX, originY);
    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}
