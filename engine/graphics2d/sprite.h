// One positioned, animated instance of a shared sprite description.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/core/rect.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/graphics2d/sprite_flags.h"

class Sprite;

// What a sprite needs from the layer that holds it; the sprite layer implements it.
class SpriteContainer {
public:
    // Marks the sprite's current rectangle dirty.
    virtual void InvalidateSprite(Sprite* sprite) = 0;
    // Takes the sprite out of the depth order and puts it back under depth z, after the sprites
    // of equal depth.
    virtual void ReinsertSprite(Sprite* sprite, int32_t z) = 0;

protected:
    ~SpriteContainer() = default;
};

class Sprite : public Managed {
public:
    // Passed for a coordinate of SetPosition: keep it.
    static constexpr int32_t kKeep = 87654321;

    Sprite();
    // Gives the description back to the SpriteDataCache.
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Takes the description from the SpriteDataCache (a copy of its own when asked for). 0 when
    // an optional file is missing; a missing required one ends the program.
    int32_t LoadW(const char16_t* name, bool required, bool separateCopy = false);
    int32_t Load(const char* name, bool required, bool separateCopy = false);
    // Shows a bitmap through an unnamed one-frame description; the sprite ends up owning the
    // bitmap's reference (an image of no cache goes with the sprite).
    void WrapBitmap(Bitmap* bitmap);
    void Reset();

    // -1: a random frame. Out-of-range frames are ignored.
    void SetFrame(int32_t index);
    // One animation step; the owner calls it once per update.
    void Animate();
    void PlayAnimation(const char* name);
    void StopAnimation();

    void SetPosition(int32_t x, int32_t y, int32_t z);
    void SetRotation(int32_t rotation);
    void SetAlpha(int32_t alpha);
    void SetZoom(int32_t zoom);
    uint32_t AddFlags(uint32_t bits);
    // Replaces the flags without marking anything.
    void SetFlags(uint32_t value) { flags = value; }
    // Alpha + delta within 0..32; 1 when that changed it.
    int32_t AddAlpha(int32_t delta);

    // The rectangle the sprite may cover, in layer coordinates less the origin.
    void GetRect(Rect& out, int32_t originX, int32_t originY) const;
    bool HitTest(int32_t px, int32_t py, int32_t originX, int32_t originY) const;
    // Marks the current rectangle once until the layer looks again.
    void Invalidate();

    Bitmap* GetBitmap() const { return data ? data->bitmap : nullptr; }
    int32_t FrameCount() const { return data ? data->FrameCount() : 0; }

    uint32_t flags = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t width = 0;  // one frame
    int32_t height = 0;
    SpriteData* data = nullptr;
    SpriteContainer* layer = nullptr;
    int32_t frame = 0;  // -1: none selected
    int32_t rotation = 0;  // 16.16 degrees
    int32_t zoom = 1024;
    int32_t frameOffset = 0;  // index of the frame's first pixel in the image
    int32_t animation = -1;  // -1 none, -2 stop requested
    int32_t queuedAnimation = -1;  // -1 none, -2 stop after the current one
    int32_t delayCounter = 0;
    int32_t queuedDelay = 0;
    uint8_t phase = 0;  // 0 intro, 1 loop, 2 outro, 3 finished
    int32_t position = 0;  // next letter of the current frame string
    uint8_t alpha = 32;  // 0 to 32
    uint8_t changed = 0;

private:
    void ReleaseData();
    void TakeDefaults();
    void SwitchToQueued();
};
