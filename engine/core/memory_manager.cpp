#include "engine/core/memory_manager.h"

#include <cstring>

#include "platform/host/host.h"

// Placeholder until the pooled allocator lands: the system heap directly.
namespace MemoryManager {

int32_t LowMemory = 0;

void* Alloc(int32_t size) {
    if (size < 0) size = 0;
    void* p = host::HeapAlloc(static_cast<size_t>(size) + 1);
    if (!p) host::ExitProcess(0);
    return p;
}

void Free(void* p) { host::HeapFree(p); }

void* Realloc(void* p, int32_t size) {
    if (size <= 0) {
        Free(p);
        return nullptr;
    }
    void* q = host::HeapRealloc(p, static_cast<size_t>(size));
    if (!q) host::ExitProcess(0);
    return q;
}

char* StrDup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* d = static_cast<char*>(Alloc(static_cast<int32_t>(n)));
    std::memcpy(d, s, n);
    return d;
}

char16_t* WcsDup(const char16_t* s) {
    if (!s) return nullptr;
    size_t n = 0;
    while (s[n]) ++n;
    ++n;
    char16_t* d = static_cast<char16_t*>(Alloc(static_cast<int32_t>(n * sizeof(char16_t))));
    std::memcpy(d, s, n * sizeof(char16_t));
    return d;
}

void RecoverLowMemory() {}
void ReleaseReserve() {}

}  // namespace MemoryManager

void* Managed::operator new(std::size_t size) { return MemoryManager::Alloc(static_cast<int32_t>(size)); }
void* Managed::operator new[](std::size_t size) { return MemoryManager::Alloc(static_cast<int32_t>(size)); }
void Managed::operator delete(void* p) noexcept { MemoryManager::Free(p); }
void Managed::operator delete[](void* p) noexcept { MemoryManager::Free(p); }
