/*
 * Tests MemoryManager, which serves requests of 0 to 127 bytes from pools of eight 16-byte size
 * classes, each grown in chunks of 256 blocks, and sends larger ones to the system heap. The probe
 * namespace reports block classes, chunk counts and free blocks. The headless host counts heap
 * requests, makes chosen ones fail, and records boxes, exits and the debug log. On a failed heap
 * request the manager gives up its reserve first, then purges caches through registered hooks,
 * retrying each time. A request that still fails shows a box naming its step and ends with exit
 * code 0.
 */
#include "engine/core/memory_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/headless/headless.h"

namespace {

namespace mm = MemoryManager;
namespace headless = host::headless;

// Runs fn and returns the exit code it ended the program with; -1 when it returned.
int ExitCode(const std::function<void()>& fn) {
    // The headless host raises ProcessExit where a real process would end, so the exit code it
    // carries is caught here.
    try {
        fn();
    } catch (const headless::ProcessExit& e) {
        return e.code;
    }
    return -1;
}

bool LogEndsWith(const std::string& s, const std::string& tail) {
    // Returns false when the log is shorter than the tail, so compare never starts out of range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every test runs the manager from scratch on a fresh host.
class MemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }
    // Failure injection and the hooks are process-wide, and hooks may point into the finished
    // test's objects, so each is cleared.
    void TearDown() override {
        headless::FailHeapRequest(0);
        mm::SetPurgeHook(mm::kPurgeSpriteData, nullptr);
        mm::SetPurgeHook(mm::kPurgeBitmap, nullptr);
        mm::SetReserveRestoredHook(nullptr);
    }

public:
    // Allocates blocks of one class until it has no free block left.
    std::vector<void*> Drain(int32_t size) {
        std::vector<void*> blocks;
        // A size of 0 maps to class 0, like 1 to 16; otherwise the class is (size - 1) / 16, so 16
        // is class 0 and 17 is class 1.
        int32_t c = size == 0 ? 0 : (size - 1) / 16;
        // Before the first small request no chunk exists and FreeBlocks reads 0, so one request
        // creates the pools first. On a fresh state, Drain(16) then returns 1 + 255 = 256 blocks.
        if (mm::probe::ChunkCount() == 0) blocks.push_back(mm::Alloc(size));
        while (mm::probe::FreeBlocks(c) > 0) blocks.push_back(mm::Alloc(size));
        return blocks;
    }

protected:
    // As a member it is built before SetUp runs, so each test starts with no chunks.
    mm::probe::ScopedFreshState fresh_;
};

// Sizes 1 to 127 go to class (size - 1) / 16 (for example, 33 goes to class 2), and 0 goes to
// class 0. From 128 on, requests go to the heap, which BlockClass reports as -1, as it does for a
// released block.
TEST_F(MemoryManagerTest, RequestsBelow128BytesUseTheirSizeClass) {
    struct Case {
        int32_t size;
        int32_t sizeClass;  // -1: system heap
    };
    const Case cases[] = {{0, 0},   {1, 0},   {16, 0},  {17, 1},  {32, 1},  {33, 2},  {64, 3},
                          {65, 4},  {96, 5},  {97, 6},  {112, 6}, {113, 7}, {127, 7}, {128, -1},
                          {129, -1}, {4096, -1}};
    for (const Case& c : cases) {
        void* p = mm::Alloc(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(mm::probe::BlockClass(p), c.sizeClass) << "size " << c.size;
        // Every block, pooled or not, starts on a 16-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "size " << c.size;
        std::memset(p, 0xA5, static_cast<size_t>(c.size));  // the whole request is usable
        mm::Free(p);
        // A released block no longer belongs to any class.
        EXPECT_EQ(mm::probe::BlockClass(p), -1);
    }
}

TEST_F(MemoryManagerTest, FirstSmallRequestCreatesOneChunkPerClass) {
    void* big = mm::Alloc(500);
    EXPECT_EQ(mm::probe::ChunkCount(), 0) << "large requests need no pools";
    mm::Free(big);

    int before = headless::HeapRequests();
    void* p = mm::Alloc(40);
    // Two chunk tables, then a chunk and a free list per class.
    EXPECT_EQ(headless::HeapRequests() - before, 2 + 8 * 2);
    EXPECT_EQ(mm::probe::ChunkCount(), 8);
    // The chunk table starts with room for 128 chunks.
    EXPECT_EQ(mm::probe::ChunkCapacity(), 128);
    // Class 2 shows 255 because the 40-byte request, (40 - 1) / 16 = 2, took one of its blocks.
    for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(mm::probe::FreeBlocks(c), c == 2 ? 255 : 256) << "class " << c;
    // Creating the pools logs the free memory that the host profile reports.
    EXPECT_EQ(headless::DebugLog(), "Free memory: " + std::to_string(headless::Profile().freeMemory) + "\n");
    mm::Free(p);
}

// Once all 256 blocks of a class are live, the next request adds a ninth chunk and takes one of
// its blocks. All 257 are distinct, and freeing them leaves 512 free in class 0.
TEST_F(MemoryManagerTest, A257thLiveBlockAddsAChunk) {
    std::vector<void*> blocks = Drain(16);
    ASSERT_EQ(blocks.size(), 256u);
    EXPECT_EQ(mm::probe::ChunkCount(), 8);
    blocks.push_back(mm::Alloc(16));
    EXPECT_EQ(mm::probe::ChunkCount(), 9);
    EXPECT_EQ(mm::probe::FreeBlocks(0), 255);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* p : blocks) mm::Free(p);
    EXPECT_EQ(mm::probe::FreeBlocks(0), 512);
}

TEST_F(MemoryManagerTest, ReleasesFindTheirChunkAmongManyChunksInAnyOrder) {
    // Classes grow in turn, so their chunks lie at addresses in no particular order, and a
    // heap block taken between them lies beside them without belonging to any.
    std::vector<std::pair<void*, int32_t>> blocks;
    std::vector<void*> heap;
    for (int round = 0; round < 6; ++round) {
        // A request of 16 * c + 1 bytes falls in class c; for example, 49 bytes falls in class 3.
        // Six rounds of 300 per class force several chunks for each class.
        for (int32_t c : {7, 0, 3, 5, 1}) {
            for (int i = 0; i < 300; ++i) blocks.push_back({mm::Alloc(16 * c + 1), c});
            heap.push_back(mm::Alloc(200));
        }
    }
    EXPECT_GT(mm::probe::ChunkCount(), 40);
    // Each pooled block maps back to its own class, even with heap blocks lying between chunks.
    for (auto [p, c] : blocks) ASSERT_EQ(mm::probe::BlockClass(p), c);
    for (void* p : heap) EXPECT_EQ(mm::probe::BlockClass(p), -1);
    for (auto [p, c] : blocks) mm::Free(p);
    for (void* p : heap) mm::Free(p);
    // With every block released, each chunk of these classes is whole again, so the free count is
    // a multiple of 256.
    for (int32_t c : {7, 0, 3, 5, 1}) EXPECT_EQ(mm::probe::FreeBlocks(c) % 256, 0) << c;
    for (auto [p, c] : blocks) EXPECT_EQ(mm::probe::BlockClass(p), -1);
}

// The free list hands back the most recently released block first.
TEST_F(MemoryManagerTest, ReleasedBlocksComeBackLastReleasedFirst) {
    void* a = mm::Alloc(24);
    void* b = mm::Alloc(24);
    mm::Free(a);
    mm::Free(b);
    EXPECT_EQ(mm::Alloc(24), b);
    EXPECT_EQ(mm::Alloc(24), a);
    mm::Free(a);
    mm::Free(b);
}

TEST_F(MemoryManagerTest, ReleasesThatAreNoBlockAreIgnored) {
    auto* a = static_cast<char*>(mm::Alloc(32));
    int32_t free1 = mm::probe::FreeBlocks(1);
    mm::Free(nullptr);
    mm::Free(a + 16);   // inside the block
    mm::Free(a + 4);    // where a tag word would sit in front of a payload
    mm::Free(a - 16);   // neighbour that is free
    EXPECT_EQ(mm::probe::FreeBlocks(1), free1);
    EXPECT_EQ(mm::probe::BlockClass(a), 1);

    mm::Free(a);
    mm::Free(a);  // a second release
    // The repeated release of a counts once, so the free count rises by exactly one.
    EXPECT_EQ(mm::probe::FreeBlocks(1), free1 + 1);
    void* x = mm::Alloc(32);
    void* y = mm::Alloc(32);
    EXPECT_EQ(x, a);
    EXPECT_NE(y, a) << "a block released twice is handed out once";
    mm::Free(x);
    mm::Free(y);
}

// The copy covers the smaller of the old payload and the new size, and a pooled payload is 16 *
// (class + 1) bytes. For example, 100 bytes sit in a 112-byte class-6 block, so a shrink to 10
// copies 10.
TEST_F(MemoryManagerTest, ReallocMovesBetweenClassesAndTheHeap) {
    struct Case {
        int32_t from;
        int32_t to;
        int32_t copied;
        int32_t toClass;
    };
    const Case cases[] = {
        {20, 200, 32, -1},   // pool to heap: the whole 32-byte payload
        {100, 10, 10, 0},    // pool to a smaller class
        {20, 30, 30, 1},     // a pool block always moves, even within its class
        {300, 50, 50, -1},   // a heap block stays on the heap
        {300, 1000, 300, -1},
    };
    for (const Case& c : cases) {
        auto* p = static_cast<uint8_t*>(mm::Alloc(c.from));
        // A pooled block is filled over its whole payload, a heap block only over the request.
        int32_t filled = mm::probe::BlockClass(p) >= 0 ? 16 * (mm::probe::BlockClass(p) + 1) : c.from;
        for (int32_t i = 0; i < filled; ++i) p[i] = static_cast<uint8_t>(i + 1);
        bool wasPool = mm::probe::BlockClass(p) >= 0;
        auto* q = static_cast<uint8_t*>(mm::Realloc(p, c.to));
        ASSERT_NE(q, nullptr);
        if (wasPool) {
            EXPECT_NE(q, p) << c.from << " -> " << c.to;
            EXPECT_EQ(mm::probe::BlockClass(p), -1) << "old block released";
        }
        EXPECT_EQ(mm::probe::BlockClass(q), c.toClass) << c.from << " -> " << c.to;
        for (int32_t i = 0; i < c.copied; ++i) ASSERT_EQ(q[i], static_cast<uint8_t>(i + 1)) << "byte " << i;
        mm::Free(q);
    }

    // A null pointer makes Realloc a plain request. Size 0 returns null, and for the pooled block
    // n it also releases the block.
    void* n = mm::Realloc(nullptr, 40);
    EXPECT_EQ(mm::probe::BlockClass(n), 2);
    EXPECT_EQ(mm::Realloc(n, 0), nullptr);
    EXPECT_EQ(mm::probe::BlockClass(n), -1);
    void* h = mm::Alloc(400);
    EXPECT_EQ(mm::Realloc(h, 0), nullptr);
}

TEST_F(MemoryManagerTest, StringCopiesIncludeTheTerminator) {
    // "track" with its terminator is 6 bytes, so it lands in class 0; the 201 bytes of the long
    // copy go to the heap.
    char* s = mm::StrDup("track");
    EXPECT_STREQ(s, "track");
    EXPECT_EQ(mm::probe::BlockClass(s), 0);
    char16_t* w = mm::WcsDup(u"Vorn");
    EXPECT_EQ(std::u16string(w), u"Vorn");
    std::string longText(200, 'x');
    char* l = mm::StrDup(longText.c_str());
    EXPECT_EQ(std::string(l), longText);
    EXPECT_EQ(mm::probe::BlockClass(l), -1);
    EXPECT_EQ(mm::StrDup(nullptr), nullptr);
    EXPECT_EQ(mm::WcsDup(nullptr), nullptr);
    mm::Free(s);
    mm::Free(w);
    mm::Free(l);
}

// Twenty bytes of values plus whatever Managed adds; the test expects this to land in class 1,
// which holds 17 to 32 bytes.
struct ManagedNode : Managed {
    int32_t value[5];
};

TEST_F(MemoryManagerTest, ManagedObjectsComeFromThePools) {
    ManagedNode* n = new ManagedNode{};
    EXPECT_EQ(mm::probe::BlockClass(n), 1);
    // Ten nodes take at least 200 bytes, past the largest class, so the array is not a pooled
    // block.
    ManagedNode* many = new ManagedNode[10];
    EXPECT_EQ(mm::probe::BlockClass(many), -1);
    delete n;
    delete[] many;
    EXPECT_EQ(mm::probe::BlockClass(n), -1);
}

// ---------------------------------------------------------------------------------------------
// Failure steps: the program stops with a box and exit code 0.

class MemoryFailureTest : public MemoryManagerTest {
public:
    // Grows the chunk table until the next chunk needs a bigger table.
    void FillChunkTable(std::vector<void*>& blocks) {
        // The first request creates the pools. Each round then empties class 0 and takes one more
        // block, which adds a chunk, until the table holds capacity - 1 chunks.
        blocks.push_back(mm::Alloc(16));
        while (mm::probe::ChunkCount() < mm::probe::ChunkCapacity() - 1) {
            std::vector<void*> more = Drain(16);
            blocks.insert(blocks.end(), more.begin(), more.end());
            blocks.push_back(mm::Alloc(16));
        }
        // Emptying class 0 once more makes the next 16-byte request need another chunk.
        std::vector<void*> more = Drain(16);
        blocks.insert(blocks.end(), more.begin(), more.end());
    }
};

// Each case prepares the pools, makes heap requests fail from number failFrom on, and runs one
// request. It expects a box naming the step, exit code 0 and the matching debug-log tail. Steps 1
// and 2 fail from the first and from the second heap request that an emptied class makes, and
// steps 3 and 4 do the same with the chunk table filled. Step 5 is a large or negative request,
// step 6 a resize of a released pool block, and step 7 a heap resize.
TEST_F(MemoryFailureTest, EachStepShowsItsNumberAndEnds) {
    struct Case {
        int step;
        std::function<void(MemoryFailureTest&, std::vector<void*>&)> prepare;
        int failFrom;  // heap requests from this one on fail
        std::function<void()> request;
        std::string debugTail;
    };
    // The prepare steps fill these and the requests read them, both through captures.
    void* heapBlock = nullptr;
    void* freedPoolBlock = nullptr;
    const Case cases[] = {
        {1, [](MemoryFailureTest& t, std::vector<void*>& b) { b = t.Drain(16); }, 1, [] { mm::Alloc(16); },
         "Out of memory #1\n"},
        {2, [](MemoryFailureTest& t, std::vector<void*>& b) { b = t.Drain(16); }, 2, [] { mm::Alloc(16); },
         "Out of memory #2\n"},
        {3, [](MemoryFailureTest& t, std::vector<void*>& b) { t.FillChunkTable(b); }, 3, [] { mm::Alloc(16); },
         "Out of memory #3\n"},
        {4, [](MemoryFailureTest& t, std::vector<void*>& b) { t.FillChunkTable(b); }, 4, [] { mm::Alloc(16); },
         "Out of memory #4\n"},
        {5, nullptr, 1, [] { mm::Alloc(1000); }, "Allocing 1000 bytes\nOut of memory #5\n"},
        {5, nullptr, 0, [] { mm::Alloc(-20); }, "Allocing -20 bytes\nOut of memory #5\n"},
        {5, nullptr, 0, [] { mm::Realloc(nullptr, -1); }, "Allocing -1 bytes\nOut of memory #5\n"},
        {6,
         [&freedPoolBlock](MemoryFailureTest&, std::vector<void*>&) {
             freedPoolBlock = mm::Alloc(50);
             mm::Free(freedPoolBlock);
         },
         0, [&freedPoolBlock] { mm::Realloc(freedPoolBlock, 60); }, "Out of memory #6"},
        {7, [&heapBlock](MemoryFailureTest&, std::vector<void*>&) { heapBlock = mm::Alloc(300); }, 1,
         [&heapBlock] { mm::Realloc(heapBlock, 600); }, "Out of memory #7"},
        {7, [&heapBlock](MemoryFailureTest&, std::vector<void*>&) { heapBlock = mm::Alloc(300); }, 0,
         [&heapBlock] { mm::Realloc(heapBlock, -5); }, "Out of memory #7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + ", expected tail " + c.debugTail);
        // A fresh state and host for each case, so chunks and boxes from earlier cases don't carry
        // over.
        mm::probe::ScopedFreshState fresh;
        headless::Reset();
        heapBlock = nullptr;
        std::vector<void*> blocks;
        if (c.prepare) c.prepare(*this, blocks);
        int requests = headless::HeapRequests();
        // A failFrom of 0 leaves the heap working; those requests fail on their own arguments.
        if (c.failFrom) headless::FailHeapFrom(c.failFrom);
        EXPECT_EQ(ExitCode(c.request), 0);
        headless::FailHeapRequest(0);
        // A negative size is rejected before any heap request is made.
        if (c.failFrom == 0 && c.step == 5) {
            EXPECT_EQ(headless::HeapRequests(), requests) << "never reaches the heap";
        }
        ASSERT_EQ(headless::Boxes().size(), 1u);
        const headless::BoxRecord& box = headless::Boxes()[0];
        // The box text ends with the step as one digit.
        EXPECT_EQ(box.text, u"Not enough memory at " + std::u16string(1, static_cast<char16_t>(u'0' + c.step)));
        EXPECT_EQ(box.title, u"Error");
        EXPECT_EQ(box.owner, 0u);
        EXPECT_EQ(box.flags, 0u);
        EXPECT_EQ(headless::Exits(), std::vector<int>{0});
        EXPECT_TRUE(LogEndsWith(headless::DebugLog(), c.debugTail)) << headless::DebugLog();
        EXPECT_EQ(mm::LowMemory, c.step == 6 ? 0 : 1) << "every failed request but a bad resize tried a recovery";

        // Under a host whose process end returns, the pools are still sound.
        void* p = mm::Alloc(16);
        EXPECT_EQ(mm::probe::BlockClass(p), 0);
        mm::Free(p);
        for (void* b : blocks) mm::Free(b);
        mm::Free(heapBlock);
    }
}

// ---------------------------------------------------------------------------------------------
// Recovery: the reserve first, then the caches, one retry each time.

class PurgeLog {
public:
    // Both hooks are plain function pointers with a context, so the captureless lambdas cast the
    // context back to this log. TearDown unregisters them.
    explicit PurgeLog(std::vector<std::string>& log) : log_(log) {
        sprites.purge = [](void* self) { static_cast<PurgeLog*>(self)->Purge("sprites"); };
        sprites.context = this;
        bitmaps.purge = [](void* self) { static_cast<PurgeLog*>(self)->Purge("bitmaps"); };
        bitmaps.context = this;
        mm::SetPurgeHook(mm::kPurgeSpriteData, &sprites);
        mm::SetPurgeHook(mm::kPurgeBitmap, &bitmaps);
    }
    // Records which cache was purged, then runs the test's optional action, which may release
    // memory or request more.
    void Purge(const char* which) {
        log_.push_back(which);
        if (onPurge) onPurge();
    }
    mm::PurgeHook sprites;
    mm::PurgeHook bitmaps;
    std::function<void()> onPurge;

private:
    std::vector<std::string>& log_;
};

TEST_F(MemoryManagerTest, ReserveIsGivenUpFirstAndTakenBackAtTheNextSafePoint) {
    std::vector<std::string> log;
    PurgeLog caches(log);
    // The restored hook takes no context, so the lambda reaches the log through a static pointer.
    static std::vector<std::string>* restoredLog;
    restoredLog = &log;
    mm::SetReserveRestoredHook([] { restoredLog->push_back("restored"); });

    EXPECT_FALSE(mm::probe::ReserveHeld());
    mm::RecoverLowMemory();  // start of the program body
    EXPECT_TRUE(mm::probe::ReserveHeld());
    EXPECT_TRUE(log.empty());

    // First failure: the reserve goes, nothing is purged, the retry succeeds.
    headless::FailHeapRequest(1);
    void* a = mm::Alloc(2000);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(mm::LowMemory, 1);
    EXPECT_FALSE(mm::probe::ReserveHeld());
    EXPECT_TRUE(log.empty());

    // Second failure before the next safe point: both caches are purged before the retry.
    headless::FailHeapRequest(1);
    void* b = mm::Realloc(a, 4000);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"sprites", "bitmaps"}));

    // The safe point purges again, calls the game's hook, clears the flag, takes the reserve.
    log.clear();
    mm::RecoverLowMemory();
    EXPECT_EQ(log, (std::vector<std::string>{"sprites", "bitmaps", "restored"}));
    EXPECT_EQ(mm::LowMemory, 0);
    EXPECT_TRUE(mm::probe::ReserveHeld());

    // Without low memory a safe point does nothing more.
    log.clear();
    // No heap request is made either, so the reserve is not taken a second time.
    int requests = headless::HeapRequests();
    mm::RecoverLowMemory();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(headless::HeapRequests(), requests);
    mm::Free(b);
}

// The first attempt to take the reserve fails and leaves it unheld. The next safe point takes it,
// and ReleaseReserve gives it up without any failure.
TEST_F(MemoryManagerTest, AReserveThatCannotBeTakenIsTriedAgainLater) {
    headless::FailHeapRequest(1);
    mm::RecoverLowMemory();
    EXPECT_FALSE(mm::probe::ReserveHeld());
    mm::RecoverLowMemory();
    EXPECT_TRUE(mm::probe::ReserveHeld());
    mm::ReleaseReserve();
    EXPECT_FALSE(mm::probe::ReserveHeld());
}

// Every heap request fails until the bitmap purge frees the image and stops the failures, so the
// retry after both purges succeeds and no box appears. No reserve is held in this test, so the
// first failure goes straight to the caches.
TEST_F(MemoryManagerTest, PurgeFreesUnreferencedEntriesForTheRetry) {
    std::vector<std::string> log;
    PurgeLog caches(log);
    // The bitmap cache holds a large unused image; its purge gives the heap room again.
    void* image = mm::Alloc(100000);
    caches.onPurge = [&] {
        if (log.back() == "bitmaps") {
            mm::Free(image);
            image = nullptr;
            headless::FailHeapRequest(0);
        }
    };
    headless::FailHeapFrom(1);  // the heap stays full until something is released
    void* p = mm::Alloc(50000);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"sprites", "bitmaps"}));
    EXPECT_TRUE(headless::Boxes().empty());
    mm::Free(p);
}

// While the busy scope lives, the sprite hook is marked busy, so the failed request purges only
// the bitmap cache. The end of the scope clears the mark.
TEST_F(MemoryManagerTest, ACacheBusyAllocatingIsNotPurgedUnderneath) {
    std::vector<std::string> log;
    PurgeLog caches(log);
    {
        mm::PurgeBusyScope busy(caches.sprites);
        headless::FailHeapRequest(1);
        void* p = mm::Alloc(300);
        mm::Free(p);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"bitmaps"}));
    EXPECT_EQ(caches.sprites.busy, 0);
}

// Class 0 and class 6 are emptied, and the new chunk for the 16-byte request fails once. The
// sprite purge frees ten class-0 blocks and asks for 112 bytes. Class 6 cannot supply them, so the
// request is served from the heap rather than from a new chunk.
TEST_F(MemoryManagerTest, PurgeDuringGrowthKeepsTheFreeListWhole) {
    std::vector<std::string> log;
    PurgeLog caches(log);
    std::vector<void*> cached = Drain(16);  // class 0 is empty; the caches hold its blocks
    std::vector<void*> class6 = Drain(112);
    void* duringPurge = nullptr;
    caches.onPurge = [&] {
        if (log.back() != "sprites") return;
        for (int i = 0; i < 10; ++i) mm::Free(cached[static_cast<size_t>(i)]);
        // A purge that needs memory itself is served without growing the pools.
        duringPurge = mm::Alloc(112);
    };
    headless::FailHeapRequest(1);  // the new chunk fails once
    void* p = mm::Alloc(16);
    EXPECT_EQ(mm::probe::ChunkCount(), 9);
    // The retry still adds the ninth chunk: the 10 released blocks plus its 256, less the block p
    // took, leave 265 free.
    EXPECT_EQ(mm::probe::FreeBlocks(0), 10 + 256 - 1);
    ASSERT_NE(duringPurge, nullptr);
    EXPECT_EQ(mm::probe::BlockClass(duringPurge), -1);
    EXPECT_EQ(mm::probe::FreeBlocks(6), 0);

    // The 246 blocks still held, plus p, plus the 265 free ones make the 512 of two chunks; any
    // block handed out twice would appear as a duplicate.
    std::set<void*> seen(cached.begin() + 10, cached.end());
    EXPECT_TRUE(seen.insert(p).second);
    while (mm::probe::FreeBlocks(0) > 0) EXPECT_TRUE(seen.insert(mm::Alloc(16)).second) << "handed out twice";
    EXPECT_EQ(seen.size(), 512u);
    for (void* q : seen) mm::Free(q);
    for (void* q : class6) mm::Free(q);
    mm::Free(duringPurge);
}

// With the new handler installed, a failed operator new on this thread takes the same path as a
// failed step-5 request: the reserve goes first, then the box appears and the program exits with
// 0. Another thread still gets std::bad_alloc.
TEST_F(MemoryManagerTest, AFailedStandardStringStopsLikeAFailedRequest) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reports a failed new itself";
#else
    mm::RecoverLowMemory();
    ASSERT_TRUE(mm::probe::ReserveHeld());
    mm::InstallNewHandler();
    std::u16string text;
    // This reserve of 2^45 wide characters is expected to make operator new fail.
    const int code = ExitCode([&] { text.reserve(size_t{1} << 45); });
    bool otherThreadThrew = false;
    std::thread other([&] {
        try {
            std::string s;
            s.reserve(size_t{1} << 45);
        } catch (const std::bad_alloc&) {
            otherThreadThrew = true;
        }
    });
    other.join();
    // The new handler and LowMemory are process-wide, so both are reset here and below before
    // later tests run.
    std::set_new_handler(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(mm::probe::ReserveHeld()) << "the reserve went first, as for any failed request";
    EXPECT_EQ(mm::LowMemory, 1);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].text, u"Not enough memory at 5");
    EXPECT_EQ(headless::Boxes()[0].title, u"Error");
    EXPECT_TRUE(LogEndsWith(headless::DebugLog(), "Out of memory #5\n")) << headless::DebugLog();
    EXPECT_TRUE(otherThreadThrew) << "other threads keep std::bad_alloc";
    mm::LowMemory = 0;
#endif
}

}  // namespace
