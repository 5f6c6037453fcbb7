// A depth-ordered set of sprites drawn with the blitter of each sprite's zoom mode. A changed
// sprite costs two marks at most per frame: the rectangle it left (when it changed) and the one
// it covers now (at the layer's next update).
#pragma once

#include <cstdint>

#include "engine/graphics2d/layer.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/z_sorted_list.h"

class SpriteLayer : public Layer, public SpriteContainer {
public:
    // From this many sprites on, Clear marks the whole layer instead of each sprite.
    static constexpr int32_t kClearWholeFrom = 20;

    SpriteLayer();
    // Deletes the sprites.
    ~SpriteLayer() override;

    // The layer takes the sprite over. Frame 0 keeps the sprite's current frame; its flags become
    // (flags | setFlags) & ~clearFlags. Nothing for a null sprite.
    void AddSprite(Sprite* sprite, int32_t x, int32_t y, int32_t z, int32_t frame, uint32_t setFlags,
                   uint32_t clearFlags);
    // Loads a required sprite description (a missing file ends the program) and adds the sprite;
    // it is marked at the next update.
    Sprite* CreateSprite(const char16_t* name, int32_t x, int32_t y, int32_t z, int32_t frame, uint32_t setFlags,
                         uint32_t clearFlags);
    void DeleteSprite(Sprite* sprite);
    // The caller owns the sprite again.
    void RemoveSprite(Sprite* sprite);
    void Clear();

    void InvalidateSprite(Sprite* sprite) override;
    void ReinsertSprite(Sprite* sprite, int32_t z) override;
    void Update() override;
    void Draw(DrawTarget& target) override;

    // Offset between sprite positions and view coordinates: a sprite at (sx, sy) shows at
    // (sx - OriginX(), sy - OriginY()).
    int32_t OriginX() const { return scrollX - x; }
    int32_t OriginY() const { return scrollY - y; }

    ZSortedList<Sprite> sprites{true};
};

// Loads a sprite description into the cache (which keeps it) without keeping a sprite; a missing
// file is no error.
void PreloadSprite(const char16_t* name);
