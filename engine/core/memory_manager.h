// The allocator behind every object, array, string copy and buffer of the program's own code.
// Small requests come from size-class pools, larger ones from the system heap; a failed system
// request gets one recovery (the emergency reserve, or a purge of unused cache entries) before
// the program stops with "Not enough memory".
#pragma once

#include <cstddef>
#include <cstdint>

namespace MemoryManager {

// Never returns null: exhausted memory ends the program.
void* Alloc(int32_t size);
void Free(void* p);
void* Realloc(void* p, int32_t size);
char* StrDup(const char* s);
char16_t* WcsDup(const char16_t* s);

// Takes the emergency reserve again and purges the caches after a failure; called at the safe
// points of the message loop.
void RecoverLowMemory();
void ReleaseReserve();

// Set when a system-heap request failed, cleared once the caches were purged afterwards.
extern int32_t LowMemory;

}  // namespace MemoryManager

// Base for the program's own classes: creation and deletion go through the memory manager.
struct Managed {
    static void* operator new(std::size_t size);
    static void* operator new[](std::size_t size);
    static void operator delete(void* p) noexcept;
    static void operator delete[](void* p) noexcept;
};
