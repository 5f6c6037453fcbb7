/*
 * Creates the file system, then the bitmap cache and sprite data cache built on it, registering
 * both caches for memory purges; StopEngineServices deletes all three and nulls their pointers.
 */
#include "engine/core/file_system.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "device/main_window.h"

int32_t StartEngineServices() {
    TheFileSystem = new FileSystem();
    TheBitmapCache = new BitmapCache(TheFileSystem);
    TheBitmapCache->RegisterPurge(MemoryManager::kPurgeBitmap);
    // Needs both earlier objects, so it must be created last.
    TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
    TheSpriteDataCache->RegisterPurge(MemoryManager::kPurgeSpriteData);
    return 1;
}

void StopEngineServices() {
    delete TheFileSystem;
    TheFileSystem = nullptr;
    delete TheSpriteDataCache;
    TheSpriteDataCache = nullptr;
    delete TheBitmapCache;
    TheBitmapCache = nullptr;
}
