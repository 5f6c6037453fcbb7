#include "engine/core/memory_manager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "host/host.h"

namespace MemoryManager {

int32_t LowMemory = 0;

namespace {

constexpr int32_t kClassCount = 8;
constexpr int32_t kBlocksPerChunk = 256;
constexpr int32_t kSmallLimit = 128;
constexpr int32_t kTableGrowth = 128;
constexpr size_t kReserveBytes = 524288;
constexpr uint32_t kTagAllocated = 0x48425300;
constexpr uint32_t kTagFree = 0x48425200;

// A chunk holds 256 payloads back to back, then their 256 tag words. Keeping the tags apart
// leaves every payload 16-byte aligned; the chunk is as large as 256 blocks of payload plus a
// 4-byte tag each would be.
constexpr int32_t PayloadBytes(int32_t c) { return 16 * (c + 1); }
constexpr int32_t ChunkBytes(int32_t c) { return 5120 + 4096 * c; }
constexpr uintptr_t TagAreaOffset(int32_t c) { return static_cast<uintptr_t>(kBlocksPerChunk) * PayloadBytes(c); }
static_assert(TagAreaOffset(7) + kBlocksPerChunk * sizeof(uint32_t) == ChunkBytes(7));

struct FreeEntry {
    void* payload;
    uint32_t* tag;
};

struct ClassPool {
    FreeEntry* freeList;
    int32_t capacity;   // blocks of the class, all chunks
    int32_t freeCount;  // stack top
};

struct State {
    uintptr_t* chunkBase;
    uint32_t* chunkSize;
    int32_t chunkCount;
    int32_t chunkCapacity;
    int32_t lastChunk;  // where the last search ended, a valid index once a chunk exists
    ClassPool pools[kClassCount];
    void* reserve;
    PurgeHook* purgeHooks[kPurgeSlotCount];
    void (*reserveRestored)();
    bool purging;
    bool newRetried;  // a failed standard allocation had its recovery since the last safe point
    bool stopping;
};

State g{};

// ---------------------------------------------------------------------------------------------
// System heap requests. Sizes outside 0..INT32_MAX never reach the heap and simply fail.

void* HeapRequest(int64_t size) {
    if (size < 0 || size > INT32_MAX) return nullptr;
    return host::HeapAlloc(static_cast<size_t>(size));
}

void* HeapResize(void* p, int64_t size) {
    if (size < 0 || size > INT32_MAX) return nullptr;
    return host::HeapRealloc(p, static_cast<size_t>(size));
}

[[noreturn]] void OutOfMemory(int32_t step, int32_t requested = 0, bool sizeKnown = true) {
    // A container that fails while the stop is reported gets the usual exception.
    struct Stopping {
        Stopping() { g.stopping = true; }
        ~Stopping() { g.stopping = false; }
    } stopping;
    char line[64];
    if (step == 5 && sizeKnown) {
        std::snprintf(line, sizeof line, "Allocing %d bytes\n", requested);
        host::DebugOutput(line);
    }
    std::snprintf(line, sizeof line, step >= 6 ? "Out of memory #%d" : "Out of memory #%d\n", step);
    host::DebugOutput(line);
    char text[32];
    std::snprintf(text, sizeof text, "Not enough memory at %d", step);
    std::u16string wide(text, text + std::strlen(text));
    host::MessageBox(0, wide, u"Error", 0);
    host::ExitProcess(0);
}

// One request, one recovery, one retry; a second failure ends the program.
template <typename Request>
void* WithRetry(int32_t step, int32_t requested, Request request) {
    if (void* p = request()) return p;
    OnAllocFailure();
    if (void* p = request()) return p;
    OutOfMemory(step, requested);
}

// ---------------------------------------------------------------------------------------------
// Chunks.

int32_t ChunkClass(uint32_t size) { return static_cast<int32_t>((size - 5120) / 4096); }

// The chunk tables are kept in address order, so a release finds its chunk by a binary search
// rather than a scan of every chunk; chunks never overlap, so the answer is the same. Inline in
// the release, which is most of its cost.
[[gnu::always_inline]] inline int32_t FindChunk(const void* p) {
    if (g.chunkCount == 0) return -1;
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // Releases tend to come in runs from one chunk: try the chunk found last time first.
    const int32_t last = g.lastChunk;
    if (a - g.chunkBase[last] < g.chunkSize[last]) return last;
    const uintptr_t* base = g.chunkBase;
    // The last base at or below a (or the first one when all lie above it).
    for (int32_t n = g.chunkCount; n > 1;) {
        int32_t half = n / 2;
        base = base[half] <= a ? base + half : base;
        n -= half;
    }
    int32_t k = static_cast<int32_t>(base - g.chunkBase);
    if (a - *base >= g.chunkSize[k]) return -1;
    g.lastChunk = k;
    return k;
}

// The tag of the block that starts at p in chunk k; null when p is not the start of a payload.
[[gnu::always_inline]] inline uint32_t* BlockTag(int32_t k, const void* p, int32_t& cls) {
    cls = ChunkClass(g.chunkSize[k]);
    uintptr_t offset = reinterpret_cast<uintptr_t>(p) - g.chunkBase[k];
    uintptr_t stride = static_cast<uintptr_t>(PayloadBytes(cls));
    if (offset >= TagAreaOffset(cls) || offset % stride != 0) return nullptr;
    auto* tags = reinterpret_cast<uint32_t*>(g.chunkBase[k] + TagAreaOffset(cls));
    return tags + offset / stride;
}

// Tags the chunk's blocks free and pushes them, in block order, above the free entries.
void AddChunk(int32_t c, void* chunk) {
    uintptr_t base = reinterpret_cast<uintptr_t>(chunk);
    int32_t at = g.chunkCount;
    while (at > 0 && g.chunkBase[at - 1] > base) --at;
    std::memmove(g.chunkBase + at + 1, g.chunkBase + at, static_cast<size_t>(g.chunkCount - at) * sizeof(uintptr_t));
    std::memmove(g.chunkSize + at + 1, g.chunkSize + at, static_cast<size_t>(g.chunkCount - at) * sizeof(uint32_t));
    g.chunkBase[at] = base;
    g.chunkSize[at] = static_cast<uint32_t>(ChunkBytes(c));
    ++g.chunkCount;
    g.lastChunk = at;
    ClassPool& pool = g.pools[c];
    auto* tags = reinterpret_cast<uint32_t*>(base + TagAreaOffset(c));
    for (int32_t i = 0; i < kBlocksPerChunk; ++i) {
        tags[i] = kTagFree + static_cast<uint32_t>(c);
        pool.freeList[pool.freeCount++] = {reinterpret_cast<void*>(base + static_cast<uintptr_t>(i) * PayloadBytes(c)),
                                           &tags[i]};
    }
    pool.capacity += kBlocksPerChunk;
}

void* RequestChunk(int32_t c) {
    return WithRetry(1, 0, [c] { return HeapRequest(ChunkBytes(c)); });
}

// Holds a new chunk until it is recorded; gives it back when a later step stops the program
// (under a host whose process end unwinds).
struct PendingChunk {
    void* chunk;
    ~PendingChunk() { host::HeapFree(chunk); }
    void* Take() {
        void* p = chunk;
        chunk = nullptr;
        return p;
    }
};

// Room in the class's free list for one more chunk of blocks.
void GrowFreeList(int32_t c) {
    ClassPool& pool = g.pools[c];
    pool.freeList = static_cast<FreeEntry*>(WithRetry(2, 0, [&pool] {
        return HeapResize(pool.freeList, static_cast<int64_t>(pool.capacity + kBlocksPerChunk) * sizeof(FreeEntry));
    }));
}

// Room in the chunk tables for `entries` chunks.
void GrowTables(int32_t entries) {
    g.chunkBase = static_cast<uintptr_t*>(
        WithRetry(3, 0, [entries] { return HeapResize(g.chunkBase, static_cast<int64_t>(entries) * sizeof(uintptr_t)); }));
    g.chunkSize = static_cast<uint32_t*>(
        WithRetry(4, 0, [entries] { return HeapResize(g.chunkSize, static_cast<int64_t>(entries) * sizeof(uint32_t)); }));
}

// First small request: one chunk for every class. A refused request reports the step that
// the same request reports later on, when a class grows. The state stays consistent at every
// step, so a stop half-way leaves a manager that still works.
void Init() {
    char line[48];
    uint64_t freeBytes = host::AvailablePhysicalMemory();
    std::snprintf(line, sizeof line, "Free memory: %d\n",
                  static_cast<int32_t>(freeBytes > INT32_MAX ? INT32_MAX : freeBytes));
    host::DebugOutput(line);

    if (g.chunkCapacity == 0) {
        GrowTables(kTableGrowth);
        g.chunkCapacity = kTableGrowth;
    }
    for (int32_t c = 0; c < kClassCount; ++c) {
        if (g.pools[c].capacity != 0) continue;
        PendingChunk chunk{RequestChunk(c)};
        GrowFreeList(c);
        AddChunk(c, chunk.Take());
    }
}

// A class without a free block takes one more chunk. Every system request is made before the
// state changes, so a purge during a retry, or a stop, sees the pools as they were.
void GrowClass(int32_t c) {
    if (g.chunkCount == 0) {
        Init();
        return;
    }
    PendingChunk chunk{RequestChunk(c)};
    GrowFreeList(c);
    if (g.chunkCount >= g.chunkCapacity - 1) {
        GrowTables(g.chunkCapacity + kTableGrowth);
        g.chunkCapacity += kTableGrowth;
    }
    AddChunk(c, chunk.Take());
}

void* AllocLarge(int32_t size) {
    return WithRetry(5, size, [size] { return HeapRequest(size); });
}

void PurgeCaches() {
    if (g.purging) return;
    g.purging = true;
    struct Done {
        ~Done() { g.purging = false; }
    } done;
    for (PurgeHook* hook : g.purgeHooks) {
        if (!hook || !hook->purge || hook->busy != 0) continue;
        PurgeBusyScope busy(*hook);
        hook->purge(hook->context);
    }
}

std::thread::id NewHandlerThread;

// A standard container's request that the system heap refused: the same one recovery as the
// manager's own requests, then the same stop (the size is not known here).
void OnFailedNew() {
    if (std::this_thread::get_id() != NewHandlerThread || g.stopping) throw std::bad_alloc();
    if (!g.newRetried) {
        g.newRetried = true;
        OnAllocFailure();
        return;
    }
    OutOfMemory(5, 0, false);
}

int32_t RequestSize(size_t bytes) { return bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes); }

}  // namespace

// -------------------------------------------------------------------------------------------------

void* Alloc(int32_t size) {
    if (size >= kSmallLimit || size < 0) return AllocLarge(size);
    int32_t c = (size - 1) / 16;
    ClassPool& pool = g.pools[c];
    if (pool.freeCount == 0) {
        // A purge that allocates must not grow the pools underneath a growth in progress;
        // Free gives such a block back to the system heap.
        if (g.purging) return AllocLarge(PayloadBytes(c));
        GrowClass(c);
    }
    FreeEntry e = pool.freeList[--pool.freeCount];
    *e.tag = kTagAllocated + static_cast<uint32_t>(c);
    return e.payload;
}

void Free(void* p) {
    if (!p) return;
    int32_t k = FindChunk(p);
    if (k < 0) {
        host::HeapFree(p);
        return;
    }
    int32_t c;
    uint32_t* tag = BlockTag(k, p, c);
    // A second release, or a pointer into a chunk that is no block start, is ignored.
    if (!tag || *tag != kTagAllocated + static_cast<uint32_t>(c)) return;
    *tag = kTagFree + static_cast<uint32_t>(c);
    ClassPool& pool = g.pools[c];
    pool.freeList[pool.freeCount++] = {p, tag};
}

void* Realloc(void* p, int32_t size) {
    if (!p) return Alloc(size);
    if (size == 0) {
        Free(p);
        return nullptr;
    }
    int32_t k = FindChunk(p);
    if (k >= 0) {
        int32_t c;
        uint32_t* tag = BlockTag(k, p, c);
        if (!tag || *tag != kTagAllocated + static_cast<uint32_t>(c)) OutOfMemory(6);
        void* q = Alloc(size);
        int32_t keep = PayloadBytes(c);
        std::memcpy(q, p, static_cast<size_t>(size < keep ? size : keep));
        Free(p);
        return q;
    }
    return WithRetry(7, size, [p, size] { return HeapResize(p, size); });
}

char* StrDup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* d = static_cast<char*>(Alloc(RequestSize(n)));
    std::memcpy(d, s, n);
    return d;
}

char16_t* WcsDup(const char16_t* s) {
    if (!s) return nullptr;
    size_t n = 0;
    while (s[n]) ++n;
    ++n;
    auto* d = static_cast<char16_t*>(Alloc(RequestSize(n * sizeof(char16_t))));
    std::memcpy(d, s, n * sizeof(char16_t));
    return d;
}

void OnAllocFailure() {
    LowMemory = 1;
    if (g.reserve) {
        host::HeapFree(g.reserve);
        g.reserve = nullptr;
        return;
    }
    PurgeCaches();
}

void RecoverLowMemory() {
    g.newRetried = false;
    if (LowMemory) {
        PurgeCaches();
        if (g.reserveRestored) g.reserveRestored();
        LowMemory = 0;
    }
    if (!g.reserve) g.reserve = host::HeapAlloc(kReserveBytes);
}

void ReleaseReserve() {
    host::HeapFree(g.reserve);
    g.reserve = nullptr;
}

void SetPurgeHook(PurgeSlot slot, PurgeHook* hook) {
    if (slot >= 0 && slot < kPurgeSlotCount) g.purgeHooks[slot] = hook;
}

void SetReserveRestoredHook(void (*hook)()) { g.reserveRestored = hook; }

void InstallNewHandler() {
    NewHandlerThread = std::this_thread::get_id();
    std::set_new_handler(OnFailedNew);
}

// -------------------------------------------------------------------------------------------------

namespace probe {

int32_t ChunkCount() { return g.chunkCount; }
int32_t ChunkCapacity() { return g.chunkCapacity; }

int32_t FreeBlocks(int32_t sizeClass) {
    return sizeClass >= 0 && sizeClass < kClassCount ? g.pools[sizeClass].freeCount : 0;
}

int32_t BlockClass(const void* p) {
    int32_t k = p ? FindChunk(p) : -1;
    if (k < 0) return -1;
    int32_t c;
    uint32_t* tag = BlockTag(k, p, c);
    return tag && *tag == kTagAllocated + static_cast<uint32_t>(c) ? c : -1;
}

bool ReserveHeld() { return g.reserve != nullptr; }

struct ScopedFreshState::Saved {
    State state;
    int32_t lowMemory;
};

ScopedFreshState::ScopedFreshState() : saved_(new Saved{g, LowMemory}) {
    g = State{};
    LowMemory = 0;
}

ScopedFreshState::~ScopedFreshState() {
    for (int32_t i = 0; i < g.chunkCount; ++i) host::HeapFree(reinterpret_cast<void*>(g.chunkBase[i]));
    for (ClassPool& pool : g.pools) host::HeapFree(pool.freeList);
    host::HeapFree(g.chunkBase);
    host::HeapFree(g.chunkSize);
    host::HeapFree(g.reserve);
    g = saved_->state;
    LowMemory = saved_->lowMemory;
    delete saved_;
}

}  // namespace probe

}  // namespace MemoryManager

void* Managed::operator new(std::size_t size) { return MemoryManager::Alloc(MemoryManager::RequestSize(size)); }
void* Managed::operator new[](std::size_t size) { return MemoryManager::Alloc(MemoryManager::RequestSize(size)); }
void Managed::operator delete(void* p) noexcept { MemoryManager::Free(p); }
void Managed::operator delete[](void* p) noexcept { MemoryManager::Free(p); }
