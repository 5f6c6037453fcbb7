// Shares loaded resources by name: an item is loaded through the FileSystem once, handed out
// with a reference count, and freed when its last user lets go, unless the cache keeps released
// entries. Each cache instance brings its own loader and destruction.
#pragma once

#include <cstdint>

#include "engine/core/file_system.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ptr_array.h"

struct CacheEntry : Managed {
    char16_t* name = nullptr;  // null for an anonymous item
    uint32_t parameter = 0;    // keys the entry together with the name; each cache says what it means
    int32_t count = 0;

    CacheEntry() = default;
    CacheEntry(const CacheEntry&) = delete;
    CacheEntry& operator=(const CacheEntry&) = delete;
    ~CacheEntry() { MemoryManager::Free(name); }
};

class ResourceCache : public Managed {
public:
    // Reads an item from an open handle; null when the file is not such an item.
    using LoadFunction = void* (*)(ResourceCache& cache, FileHandle* handle, uint32_t parameter);
    using DestroyFunction = void (*)(void* item);

    ResourceCache(LoadFunction load, DestroyFunction destroy);
    // Frees the entries' names, then destroys every item whatever its count.
    virtual ~ResourceCache();
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // First entry with a name whose first character is exactly the given one, with the same
    // parameter and the same whole name ignoring case; -1 when none.
    int32_t Find(const char16_t* name, uint32_t parameter) const;
    // The item with one more reference: found, or loaded through the file system. A file that
    // does not open ends the program when required (FatalFileError), else gives null; a loader
    // failure gives null either way.
    void* GetOrLoad(const char16_t* name, uint32_t parameter, bool required);
    // A private item, never found by name: parameter 0, count 1.
    void AddAnonymous(void* item);
    // One reference less. At 0 the item goes unless the cache keeps released entries, the entry
    // has a name and that name does not begin with '@'. An item the cache does not hold is
    // handed to releaseUncached (by default: destroyed at once).
    void Release(void* item);
    void AddRef(void* item);
    // -1 when the item is not cached.
    int32_t GetRefCount(const void* item) const;
    // An empty name hides the item from every later lookup while keeping its references.
    void RenameEntry(void* item, const char16_t* name);

    // Removes every entry of count 0 with its item. Skipped while the cache itself is at work
    // on its lists (a release, or the entry of a new item, that ran short of memory), so that no
    // caller sees its index move; a load in progress holds no index and allows it.
    void PurgeUnused();
    // Lets the memory manager purge this cache when the system heap runs short; the slot decides
    // the order. The destructor takes the registration back.
    void RegisterPurge(MemoryManager::PurgeSlot slot);
    // Destroys item index / frees entry index, closing the gap; the caller keeps both lists parallel.
    void RemoveAt(int32_t index);
    void RemoveEntryAt(int32_t index);
    // Teardown: every entry, and every item whatever its count.
    void ClearCacheEntries();
    void ClearItems();

    int32_t Count() const { return entries_.Count(); }
    void* Item(int32_t index) const { return items_[index]; }
    const CacheEntry* Entry(int32_t index) const { return entries_[index]; }

    FileSystem* fileSystem = nullptr;
    bool keepReleased = false;
    DestroyFunction releaseUncached;

private:
    struct NoDestroy {
        void operator()(void*) const {}
    };
    int32_t IndexOfItem(const void* item) const;
    void RemoveItemAndEntry(int32_t index);
    void RemoveUnused();
    static void PurgeFromMemoryManager(void* cache);

    LoadFunction load_;
    DestroyFunction destroy_;
    PtrArray<void, NoDestroy> items_{false};  // destroyed through destroy_
    PtrArray<CacheEntry> entries_;
    MemoryManager::PurgeHook purgeHook_;  // its busy count marks the cache at work
    int32_t purgeSlot_ = -1;
};
