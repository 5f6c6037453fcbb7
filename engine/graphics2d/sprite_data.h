// Sprite descriptions (.spr): which image a sprite shows, how it is cut into frames, the
// sprite's defaults and its named animations; shared by reference count through the
// SpriteDataCache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/ptr_array.h"
#include "engine/core/resource_cache.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_flags.h"

// Frame strings hold one letter per frame: 'A' is frame 0; '@' a random frame.
struct SpriteAnimation : Managed {
    SpriteAnimation() = default;
    ~SpriteAnimation();
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;

    char* name = nullptr;
    int32_t delay = 1;  // updates a frame is held beyond the first
    char* intro = nullptr;  // null when empty
    char* loop = nullptr;
    char* outro = nullptr;
};

class SpriteData : public Managed {
public:
    SpriteData() = default;
    // Gives the image back to the cache it came from (an image of no cache is destroyed).
    ~SpriteData();
    SpriteData(const SpriteData&) = delete;
    SpriteData& operator=(const SpriteData&) = delete;

    // Frames in the image: image height / Stripes (1 when Stripes is 0; 0 without image).
    int32_t FrameCount() const;
    // First animation of that name ignoring case, or -1.
    int32_t FindAnimation(const char* name) const;

    Bitmap* bitmap = nullptr;
    BitmapCache* bitmapCache = nullptr;  // where the image's reference lies
    PtrArray<SpriteAnimation> animations;
    int32_t Stripes = 0;  // frame height; 0: the whole image is one frame
    uint32_t DefFlags = 0;
    int32_t DefRotate = 0;  // 16.16 degrees
    int32_t DefZoom = 1024;
    int32_t DefPhase = 0;
    uint8_t DefAlpha = 32;  // 0 to 32
};

// Reads a description text. ownName is the description's file name as opened (its folder is
// where a missing image is looked for next). Images come from bitmaps; a missing or undecodable
// image ends the program with the fatal file error. Without bitmaps the image is left out.
SpriteData* ReadSpriteDescription(const char* text, size_t length, const char16_t* ownName, BitmapCache* bitmaps);
// Reads the rest of an open description file.
SpriteData* LoadSpriteDescription(FileSystem& fileSystem, FileHandle* handle, BitmapCache* bitmaps);

class SpriteDataCache : public ResourceCache {
public:
    // Key flag of a description loaded as a copy of its own.
    static constexpr uint32_t kSeparateCopy = 0x2000000;

    SpriteDataCache(FileSystem* fileSystem, BitmapCache* bitmaps);

    // The description with one more reference, loaded on a miss; null for a file that cannot be
    // opened, or the fatal file error when required.
    SpriteData* Get(const char16_t* name, uint32_t flags, bool required);
    int32_t FindEntry(const char16_t* name, uint32_t flags) const { return Find(name, flags); }
    // A description made in memory: an entry without name, count 1.
    void AddUnnamed(SpriteData* data) { AddAnonymous(data); }
    void Release(SpriteData* data) { ResourceCache::Release(data); }

    BitmapCache* bitmaps;
};

// The one description cache of the running program (null before the engine starts and after it stops).
extern SpriteDataCache* TheSpriteDataCache;
