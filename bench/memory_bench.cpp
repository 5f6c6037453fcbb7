// Small-block allocation: the memory manager's pools against the system heap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/memory_manager.h"
#include "host/headless/headless.h"

namespace {

namespace mm = MemoryManager;

struct Rng {
    uint32_t s = 0x9E3779B9u;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

struct PoolHeap {
    static void* Alloc(int32_t n) { return mm::Alloc(n); }
    static void Free(void* p) { mm::Free(p); }
};

struct SystemHeap {
    static void* Alloc(int32_t n) { return std::malloc(static_cast<size_t>(n)); }
    static void Free(void* p) { std::free(p); }
};

// One allocation and its release, the same size every time.
template <typename Heap>
void AllocFree(benchmark::State& state) {
    host::headless::Reset();
    mm::probe::ScopedFreshState fresh;
    int32_t size = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        void* p = Heap::Alloc(size);
        benchmark::DoNotOptimize(p);
        Heap::Free(p);
    }
}

// N live blocks of sizes 1 to 127; each step releases a random one and allocates another.
// Releases scan the chunk table, so this shows what many chunks cost.
template <typename Heap>
void Churn(benchmark::State& state) {
    host::headless::Reset();
    mm::probe::ScopedFreshState fresh;
    size_t live = static_cast<size_t>(state.range(0));
    Rng rng;
    std::vector<void*> blocks(live);
    for (void*& p : blocks) p = Heap::Alloc(static_cast<int32_t>(1 + rng.Next() % 127));
    for (auto _ : state) {
        size_t i = rng.Next() % live;
        Heap::Free(blocks[i]);
        blocks[i] = Heap::Alloc(static_cast<int32_t>(1 + rng.Next() % 127));
        benchmark::DoNotOptimize(blocks[i]);
    }
    state.counters["chunks"] = mm::probe::ChunkCount();
    for (void* p : blocks) Heap::Free(p);
}

// A pointer list grown to 10,000 entries the way PtrArray grows (c + c/4 + 2).
void PtrArrayGrowth(benchmark::State& state) {
    host::headless::Reset();
    mm::probe::ScopedFreshState fresh;
    for (auto _ : state) {
        void** data = nullptr;
        int32_t capacity = 0;
        for (int32_t count = 0; count < 10000; ++count) {
            if (count + 1 > capacity) {
                capacity = capacity + capacity / 4 + 2;
                data = static_cast<void**>(mm::Realloc(data, capacity * static_cast<int32_t>(sizeof(void*))));
            }
            data[count] = &capacity;
        }
        benchmark::DoNotOptimize(data);
        mm::Free(data);
    }
}

}  // namespace

BENCHMARK(AllocFree<PoolHeap>)->Name("AllocFree/pool")->Arg(16)->Arg(64)->Arg(127);
BENCHMARK(AllocFree<SystemHeap>)->Name("AllocFree/malloc")->Arg(16)->Arg(64)->Arg(127);
BENCHMARK(Churn<PoolHeap>)->Name("Churn/pool")->Arg(1000)->Arg(100000);
BENCHMARK(Churn<SystemHeap>)->Name("Churn/malloc")->Arg(1000)->Arg(100000);
BENCHMARK(PtrArrayGrowth);
