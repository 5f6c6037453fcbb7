/*
 * Connects the shared image cache to the file system. ResourceCache calls LoadItem to decode an
 * open file and DestroyItem to delete an image. Get turns a required image that gives null into
 * the fatal file error.
 */
#include "engine/graphics2d/bitmap_cache.h"

#include "engine/core/paths.h"

BitmapCache* TheBitmapCache = nullptr;

namespace {

void* LoadItem(ResourceCache& cache, FileHandle* handle, uint32_t flags) {
    // A cache with no file system loads nothing.
    return cache.fileSystem ? LoadBitmapFile(*cache.fileSystem, handle, flags) : nullptr;
}

void DestroyItem(void* item) { delete static_cast<Bitmap*>(item); }

}  // namespace

Bitmap* LoadBitmapFile(FileSystem& fileSystem, FileHandle* handle, uint32_t flags) {
    // Two bytes are needed for the magic, and the upper bound keeps the size within the
    // allocator's signed 32-bit range.
    if (!handle || handle->size < 2 || handle->size > 0x7FFFFFFF) return nullptr;
    auto* data = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(handle->size)));
    uint32_t got = fileSystem.Read(handle, data, handle->size);
    // Only the bytes actually read are decoded, so a short read gives the reader a shorter file.
    Bitmap* bitmap = LoadBitmapFile(data, got, flags);
    // The buffer is freed here, so the decoded image must not point into it.
    MemoryManager::Free(data);
    return bitmap;
}

BitmapCache::BitmapCache(FileSystem* fs) : ResourceCache(LoadItem, DestroyItem) { fileSystem = fs; }

Bitmap* BitmapCache::Get(const char16_t* name, uint32_t flags, bool required) {
    auto* bitmap = static_cast<Bitmap*>(GetOrLoad(name, flags, required));
    // A file that is there but holds no image is as good as missing.
    if (!bitmap && required) FatalFileError(name ? name : u"");
    return bitmap;
}
