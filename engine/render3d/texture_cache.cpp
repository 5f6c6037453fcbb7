/*
 * Holds the game's one TextureCache, a ResourceCache whose loader reads a whole file into a
 * MemoryManager buffer and decodes it as a BMP, and whose destroyer frees each texture block with
 * one Free.
 */
#include "engine/render3d/texture_cache.h"

TextureCache* TheTextureCache = nullptr;

namespace {

void DestroyTexture(void* item) { MemoryManager::Free(item); }

}  // namespace

TextureCache::TextureCache() : ResourceCache(LoadBmpTexture, DestroyTexture) {}

void* LoadBmpTexture(ResourceCache& cache, FileHandle* handle, uint32_t /*parameter*/) {
    // Alloc takes a 32-bit size.
    if (!cache.fileSystem || handle->size > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    auto* buffer = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(handle->size)));
    uint32_t read = cache.fileSystem->Read(handle, buffer, handle->size);
    // Only the bytes actually read are decoded; DecodeBmpTexture frees the buffer.
    return DecodeBmpTexture(buffer, read);
}

void CreateTextureCache() {
    if (TheTextureCache) return;
    TheTextureCache = new TextureCache;
    TheTextureCache->fileSystem = TheFileSystem;
    TheTextureCache->keepReleased = false;
}

void DestroyTextureCache() {
    delete TheTextureCache;
    TheTextureCache = nullptr;
}
