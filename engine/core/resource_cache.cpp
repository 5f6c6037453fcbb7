#include "engine/core/resource_cache.h"

#include "engine/core/ascii_case.h"
#include "engine/core/paths.h"

namespace {

bool HasName(const CacheEntry* entry) { return entry->name && entry->name[0]; }

}  // namespace

ResourceCache::ResourceCache(LoadFunction load, DestroyFunction destroy)
    : releaseUncached(destroy), load_(load), destroy_(destroy) {
    purgeHook_.purge = PurgeFromMemoryManager;
    purgeHook_.context = this;
}

ResourceCache::~ResourceCache() {
    if (purgeSlot_ >= 0) MemoryManager::SetPurgeHook(static_cast<MemoryManager::PurgeSlot>(purgeSlot_), nullptr);
    ClearCacheEntries();
    ClearItems();
}

int32_t ResourceCache::IndexOfItem(const void* item) const {
    if (!item) return -1;
    int32_t index = items_.IndexOf(item);
    return index < entries_.Count() ? index : -1;
}

void ResourceCache::RemoveItemAndEntry(int32_t index) {
    // Both lists are whole again before the destruction runs, which may reach back into the cache.
    void* item = items_.Detach(index);
    entries_.RemoveAt(index);
    if (item && destroy_) destroy_(item);
}

int32_t ResourceCache::Find(const char16_t* name, uint32_t parameter) const {
    if (!name || !name[0]) return -1;
    for (int32_t i = 0; i < entries_.Count(); ++i) {
        const CacheEntry* entry = entries_[i];
        if (!HasName(entry) || entry->name[0] != name[0] || entry->parameter != parameter) continue;
        if (EqualIgnoringCase(entry->name, name)) return i;
    }
    return -1;
}

void* ResourceCache::GetOrLoad(const char16_t* name, uint32_t parameter, bool required) {
    int32_t index = Find(name, parameter);
    if (index >= 0) {
        ++entries_[index]->count;
        return items_[index];
    }
    // Nothing of the lists is held across the open and the load, so memory that runs short
    // there may purge this cache too.
    FileHandle* handle = (fileSystem && name) ? fileSystem->Open(name) : nullptr;
    if (!handle) {
        if (required) FatalFileError(name ? name : u"");
        return nullptr;
    }
    void* item = load_ ? load_(*this, handle, parameter) : nullptr;
    bool damaged = handle->damaged;
    fileSystem->Close(handle);
    // A member that failed its read is treated as a missing one, whatever the loader made of it.
    if (damaged) {
        if (item && destroy_) destroy_(item);
        if (required) FatalFileError(name);
        return nullptr;
    }
    if (!item) return nullptr;
    CacheEntry* entry = new CacheEntry;
    entry->name = MemoryManager::WcsDup(name);
    entry->parameter = parameter;
    entry->count = 1;
    MemoryManager::PurgeBusyScope busy(purgeHook_);
    items_.Add(item);
    entries_.Add(entry);
    return item;
}

void ResourceCache::AddAnonymous(void* item) {
    if (!item) return;
    MemoryManager::PurgeBusyScope busy(purgeHook_);
    CacheEntry* entry = new CacheEntry;
    entry->count = 1;
    items_.Add(item);
    entries_.Add(entry);
}

void ResourceCache::Release(void* item) {
    if (!item) return;
    MemoryManager::PurgeBusyScope busy(purgeHook_);
    int32_t index = IndexOfItem(item);
    if (index < 0) {
        // Ownership hand-over relies on this: an item the cache never held is the caller's to end.
        if (releaseUncached) releaseUncached(item);
        return;
    }
    CacheEntry* entry = entries_[index];
    if (--entry->count > 0) return;
    if (keepReleased && HasName(entry) && entry->name[0] != u'@') {
        entry->count = 0;
        return;
    }
    RemoveItemAndEntry(index);
}

void ResourceCache::AddRef(void* item) {
    int32_t index = IndexOfItem(item);
    if (index >= 0) ++entries_[index]->count;
}

int32_t ResourceCache::GetRefCount(const void* item) const {
    int32_t index = IndexOfItem(item);
    return index >= 0 ? entries_[index]->count : -1;
}

void ResourceCache::RenameEntry(void* item, const char16_t* name) {
    int32_t index = IndexOfItem(item);
    if (index < 0) return;
    MemoryManager::PurgeBusyScope busy(purgeHook_);
    char16_t* copy = MemoryManager::WcsDup(name ? name : u"");
    CacheEntry* entry = entries_[index];
    MemoryManager::Free(entry->name);
    entry->name = copy;
}

void ResourceCache::RegisterPurge(MemoryManager::PurgeSlot slot) {
    purgeSlot_ = slot;
    MemoryManager::SetPurgeHook(slot, &purgeHook_);
}

// The memory manager has checked and set the busy count already.
void ResourceCache::PurgeFromMemoryManager(void* cache) { static_cast<ResourceCache*>(cache)->RemoveUnused(); }

void ResourceCache::PurgeUnused() {
    if (purgeHook_.busy) return;
    MemoryManager::PurgeBusyScope busy(purgeHook_);
    RemoveUnused();
}

void ResourceCache::RemoveUnused() {
    for (int32_t i = 0; i < entries_.Count();) {
        if (entries_[i]->count == 0) {
            RemoveItemAndEntry(i);
        } else {
            ++i;
        }
    }
}

void ResourceCache::RemoveAt(int32_t index) {
    if (index < 0 || index >= items_.Count()) return;
    void* item = items_.Detach(index);
    if (item && destroy_) destroy_(item);
}

void ResourceCache::RemoveEntryAt(int32_t index) { entries_.RemoveAt(index); }

void ResourceCache::ClearCacheEntries() {
    MemoryManager::PurgeBusyScope busy(purgeHook_);
    entries_.Clear();
}

void ResourceCache::ClearItems() {
    // Each item leaves the list before it is destroyed, so a destruction that reaches back into
    // the cache never meets a destroyed item.
    MemoryManager::PurgeBusyScope busy(purgeHook_);
    while (items_.Count() > 0) RemoveAt(0);
    items_.Clear();
}
