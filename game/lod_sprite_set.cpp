/*
 * Keeps three sprites of one image: Load creates all three, Select hands one back with its draw
 * state already set, and Destroy frees them and clears the pointers.
 */
#include "game/lod_sprite_set.h"

#include "engine/graphics2d/sprite.h"

void LodSpriteSet::Load(const char* largeFile, const char* mediumFile, const char* smallFile) {
    Sprite** slots[3] = {&large, &medium, &small};
    const char* names[3] = {largeFile, mediumFile, smallFile};
    for (int32_t k = 0; k < 3; ++k) {
        *slots[k] = new Sprite;
        (*slots[k])->Load(names[k], true);
    }
}

Sprite* LodSpriteSet::Select(int32_t size, int32_t x, int32_t y, int32_t alpha) {
    Sprite* sprite;
    int32_t zoom;
    // A size of 256 or less picks the small sprite at four times the zoom, and 257 to 512 the
    // medium one at twice; e.g. size 300 gives medium at zoom 600.
    if (size < 257) {
        sprite = small;
        zoom = size * 4;
    } else if (size < 513) {
        sprite = medium;
        zoom = size * 2;
    } else {
        sprite = large;
        zoom = size;
    }
    if (!sprite) return nullptr;
    // In no layer: written directly, nothing to invalidate.
    sprite->x = x;
    sprite->y = y;
    sprite->alpha = static_cast<uint8_t>(alpha);
    sprite->zoom = zoom;
    return sprite;
}

void LodSpriteSet::Destroy() {
    delete large;
    delete medium;
    delete small;
    large = medium = small = nullptr;
}
