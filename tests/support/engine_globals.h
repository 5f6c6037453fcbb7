// The engine's shared services as a test or benchmark leaves them: the model and texture caches,
// then the sprite and bitmap caches and the file system they read through, each gone and null.
#pragma once

#include "engine/core/file_system.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"

namespace testing_support {

// Any of them that was never made is passed over.
inline void DestroyEngineGlobals() {
    DestroyModelCache();
    DestroyTextureCache();
    delete TheSpriteDataCache;
    TheSpriteDataCache = nullptr;
    delete TheBitmapCache;
    TheBitmapCache = nullptr;
    delete TheFileSystem;
    TheFileSystem = nullptr;
}

}  // namespace testing_support
