// The resource cache of textures: each texture file is read once and shared by reference count.
#pragma once

#include <cstdint>

#include "engine/core/resource_cache.h"
#include "engine/render3d/texture.h"

class TextureCache : public ResourceCache {
public:
    TextureCache();

    // Typed forms of the ResourceCache operations.
    Texture* GetOrLoad(const char16_t* name, uint32_t parameter, bool required) {
        return static_cast<Texture*>(ResourceCache::GetOrLoad(name, parameter, required));
    }
    void Release(Texture* texture) { ResourceCache::Release(texture); }
};

// The cache's loader: reads the whole open file and decodes it; the parameter is not used.
void* LoadBmpTexture(ResourceCache& cache, FileHandle* handle, uint32_t parameter);

// The one texture cache of the game, over TheFileSystem, keeping no released entries.
extern TextureCache* TheTextureCache;
void CreateTextureCache();
// Frees the cache and every texture left in it.
void DestroyTextureCache();
