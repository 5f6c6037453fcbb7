// The allocator behind every object, array, string copy and buffer of the program's own code.
// Small requests come from size-class pools, larger ones from the system heap; a failed system
// request gets one recovery (the emergency reserve, or a purge of unused cache entries) before
// the program stops with "Not enough memory".
//
// UI thread only: no lock is taken. Library code (SDL, the audio mixer, the song player) and
// other threads keep to the system allocator; the global operator new is not replaced.
#pragma once

#include <cstddef>
#include <cstdint>

namespace MemoryManager {

// Never returns null: exhausted memory ends the program. A negative size is a failed request.
void* Alloc(int32_t size);
void Free(void* p);
// Null only after a release by size 0.
void* Realloc(void* p, int32_t size);
char* StrDup(const char* s);
char16_t* WcsDup(const char16_t* s);

// The first reaction to a failed system-heap request, before its one retry: gives up the
// reserve, or once that is gone purges the caches' unused entries.
void OnAllocFailure();
// Takes the emergency reserve again and purges the caches after a failure; called at the safe
// points of the message loop.
void RecoverLowMemory();
void ReleaseReserve();

// Set when a system-heap request failed, cleared once the caches were purged afterwards.
extern int32_t LowMemory;

// A cache that can drop its unused entries when memory runs short. The owner sets `busy`
// (PurgeBusyScope) around its own calls that allocate, so a purge never runs underneath it.
struct PurgeHook {
    void (*purge)(void* context) = nullptr;
    void* context = nullptr;
    int32_t busy = 0;
};
// Slots are purged in this order.
enum PurgeSlot : int32_t { kPurgeSpriteData = 0, kPurgeBitmap = 1, kPurgeSlotCount = 2 };
// Installs (or with null removes) the hook of a slot; the hook must outlive its registration.
void SetPurgeHook(PurgeSlot slot, PurgeHook* hook);
// Called after a recovery from low memory.
void SetReserveRestoredHook(void (*hook)());
// From now on a standard container (std::string, std::u16string, ...) that cannot get memory
// on the calling thread, the UI thread, gets the same one recovery and then the same stop,
// step 5, as the manager's own requests; on other threads it throws std::bad_alloc as usual.
void InstallNewHandler();

class PurgeBusyScope {
public:
    explicit PurgeBusyScope(PurgeHook& hook) : hook_(hook) { ++hook_.busy; }
    ~PurgeBusyScope() { --hook_.busy; }
    PurgeBusyScope(const PurgeBusyScope&) = delete;
    PurgeBusyScope& operator=(const PurgeBusyScope&) = delete;

private:
    PurgeHook& hook_;
};

// Views of the pools for tests and benchmarks.
namespace probe {
int32_t ChunkCount();
int32_t ChunkCapacity();
int32_t FreeBlocks(int32_t sizeClass);
// Size class of an allocated pool block; -1 for anything else.
int32_t BlockClass(const void* p);
bool ReserveHeld();

// Runs the manager from an empty state (no chunks, no reserve, no hooks) until destroyed,
// then returns everything it took to the system heap and restores the previous state. Blocks
// of the previous state must not be released or resized meanwhile.
class ScopedFreshState {
public:
    ScopedFreshState();
    ~ScopedFreshState();
    ScopedFreshState(const ScopedFreshState&) = delete;
    ScopedFreshState& operator=(const ScopedFreshState&) = delete;

private:
    struct Saved;
    Saved* saved_;
};
}  // namespace probe

}  // namespace MemoryManager

// Base for the program's own classes: creation and deletion go through the memory manager.
struct Managed {
    static void* operator new(std::size_t size);
    static void* operator new[](std::size_t size);
    static void operator delete(void* p) noexcept;
    static void operator delete[](void* p) noexcept;
};
