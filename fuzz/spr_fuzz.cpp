// Reads bytes as a sprite description (without fetching its image), gives it a small frame strip
// and plays every animation it names on a sprite: frame strings of any letters, delays of any
// size, queued and stopped animations.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics2d/sprite.h"
#include "fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpriteData* d = ReadSpriteDescription(reinterpret_cast<const char*>(data), size, u"menu/fuzz.spr", nullptr);
    image_fuzz::Check(d != nullptr && d->bitmap == nullptr);
    image_fuzz::Check(d->DefAlpha <= 32 && d->Stripes >= 0);
    // Frames for the letters to show: a strip of 64 rows (the description's Stripes cut it).
    d->bitmap = Bitmap::Create(2, 64, false);
    Sprite sprite;
    sprite.data = d;  // the sprite gives it up when it goes (there is no cache here)
    sprite.Reset();
    const int32_t frames = d->FrameCount();
    for (int32_t i = 0; i < d->animations.Count(); ++i) {
        sprite.PlayAnimation(d->animations[i]->name);
        for (int step = 0; step < 40; ++step) {
            sprite.Animate();
            image_fuzz::Check(sprite.frame >= -1 && (frames == 0 || sprite.frame < frames));
            image_fuzz::Check(sprite.frameOffset >= 0 && sprite.frameOffset < 2 * 64);
            if (step == 7 && i + 1 < d->animations.Count()) sprite.PlayAnimation(d->animations[i + 1]->name);
            if (step == 20) sprite.StopAnimation();
        }
        // Delays may be huge: a new start begins with none.
        sprite.animation = -1;
    }
    Rect r;
    sprite.GetRect(r, 0, 0);
    return 0;
}
