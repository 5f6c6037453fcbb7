// The plain system heap in place of the pooled memory manager, for every fuzz target: with each
// block on its own, AddressSanitizer sees an overrun that a pool chunk would hide.
#include <cstdlib>
#include <cstring>

#include "engine/core/memory_manager.h"

namespace MemoryManager {

int32_t LowMemory = 0;

void* Alloc(int32_t size) {
    if (size < 0) std::abort();
    void* p = std::malloc(size ? static_cast<size_t>(size) : 1);
    if (!p) std::abort();
    return p;
}

void Free(void* p) { std::free(p); }

void* Realloc(void* p, int32_t size) {
    if (size < 0) std::abort();
    if (size == 0) {
        std::free(p);
        return nullptr;
    }
    void* q = std::realloc(p, static_cast<size_t>(size));
    if (!q) std::abort();
    return q;
}

char* StrDup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    auto* d = static_cast<char*>(Alloc(static_cast<int32_t>(n)));
    std::memcpy(d, s, n);
    return d;
}

char16_t* WcsDup(const char16_t* s) {
    if (!s) return nullptr;
    size_t n = 0;
    while (s[n]) ++n;
    ++n;
    auto* d = static_cast<char16_t*>(Alloc(static_cast<int32_t>(n * sizeof(char16_t))));
    std::memcpy(d, s, n * sizeof(char16_t));
    return d;
}

}  // namespace MemoryManager

void* Managed::operator new(std::size_t size) { return MemoryManager::Alloc(static_cast<int32_t>(size)); }
void* Managed::operator new[](std::size_t size) { return MemoryManager::Alloc(static_cast<int32_t>(size)); }
void Managed::operator delete(void* p) noexcept { MemoryManager::Free(p); }
void Managed::operator delete[](void* p) noexcept { MemoryManager::Free(p); }
