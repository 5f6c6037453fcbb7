// What the zip fuzzer links in place of the rest of the program: the plain system heap instead
// of the pooled memory manager, so that AddressSanitizer sees every block on its own, and a host
// without files, since the fuzzer hands the reader its archive images as open memory files.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/paths.h"
#include "platform/host/host.h"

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

std::u16string MakePath(const char16_t* name, const char16_t*) { return name ? std::u16string(name) : std::u16string(); }

namespace host {
std::FILE* OpenFile(const std::u16string&, const char*) { return nullptr; }
}  // namespace host
