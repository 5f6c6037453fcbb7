// The shared images of the program, keyed by file name and load flags: the same file loaded
// with two flag words is two images.
#pragma once

#include <cstdint>

#include "engine/core/resource_cache.h"
#include "engine/graphics2d/bitmap.h"

class BitmapCache : public ResourceCache {
public:
    explicit BitmapCache(FileSystem* fileSystem);

    // The image with one more reference, loaded on a miss. A file that cannot be opened or
    // decoded gives null, or ends the program with the fatal file error when required.
    Bitmap* Get(const char16_t* name, uint32_t flags, bool required);
    int32_t FindEntry(const char16_t* name, uint32_t flags) const { return Find(name, flags); }
    void Release(Bitmap* bitmap) { ResourceCache::Release(bitmap); }
    // Nothing for an image the cache does not hold.
    void AddRef(Bitmap* bitmap) { ResourceCache::AddRef(bitmap); }
};

// Reads a whole open file and decodes it; null when it is no image.
Bitmap* LoadBitmapFile(FileSystem& fileSystem, FileHandle* handle, uint32_t flags);

// The one image cache of the running program (null before the engine starts and after it stops).
extern BitmapCache* TheBitmapCache;
