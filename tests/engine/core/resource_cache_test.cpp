/*
 * Checks ResourceCache, which maps a name and a parameter to an item built by a loader callback,
 * counts references to each item and passes items to a destroy callback when they are released or
 * cleared. LoadItem and DestroyItem record every load and destruction in globals.
 * heapFullDuringLoad makes the heap refuse requests during a load, so the memory-shortage purge
 * can be watched. Each test builds a fresh file system and cache over a few program files. The
 * cache reads through its fileSystem field, so it is deleted before that file system.
 */
#include "engine/core/resource_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/globals.h"
#include "tests/engine/core/file_test_support.h"

namespace {

namespace headless = host::headless;
using file_test::WriteProgramFile;
using zipwriter::Member;

struct Item {
    std::string bytes;
    uint32_t parameter;
};

int loads = 0;
std::vector<std::string> destroyedItems;
// While set, the heap refuses every request from the load on until an item is destroyed.
bool heapFullDuringLoad = false;

// Files that begin with '!' are not items.
void* LoadItem(ResourceCache& cache, FileHandle* handle, uint32_t parameter) {
    // Counts every call, including calls whose file turns out not to be an item.
    ++loads;
    if (heapFullDuringLoad) {
        // The heap now refuses requests, so this 4096-byte request fails and runs the failure
        // path, which purges registered caches. Their DestroyItem lifts the refusal, so the
        // request can succeed on its retry.
        headless::FailHeapFrom(1);
        MemoryManager::Free(MemoryManager::Alloc(4096));
    }
    std::string bytes(handle->size, '\0');
    cache.fileSystem->Read(handle, bytes.data(), handle->size);
    // A null result tells the cache the load failed.
    if (!bytes.empty() && bytes[0] == '!') return nullptr;
    return new Item{bytes, parameter};
}

void DestroyItem(void* item) {
    // Ends the refusal a load started, so requests after a purge succeed.
    if (heapFullDuringLoad) headless::FailHeapRequest(0);
    destroyedItems.push_back(static_cast<Item*>(item)->bytes);
    delete static_cast<Item*>(item);
}

class ResourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        memory_ = std::make_unique<MemoryManager::probe::ScopedFreshState>();  // no reserve: failures purge
        loads = 0;
        destroyedItems.clear();
        heapFullDuringLoad = false;
        WriteProgramFile("Ship.bmp", "ship");
        WriteProgramFile("menu/logo.bmp", "logo");
        WriteProgramFile("@temp.bmp", "temp");
        WriteProgramFile("broken.bmp", "!not an item");
        fs_ = new FileSystem;
        cache_ = new ResourceCache(LoadItem, DestroyItem);
        // The cache reads every file through this field.
        cache_->fileSystem = fs_;
    }
    void TearDown() override {
        heapFullDuringLoad = false;
        // The cache goes first, while the file system it points at still exists, and LowMemory is
        // reset so no shortage state reaches the next test.
        delete cache_;
        delete fs_;
        memory_.reset();
        MemoryManager::LowMemory = 0;
    }

    // Casts GetOrLoad's untyped result. When required is set, a missing file ends the program.
    Item* Get(const char16_t* name, uint32_t parameter = 0, bool required = false) {
        return static_cast<Item*>(cache_->GetOrLoad(name, parameter, required));
    }

    std::unique_ptr<MemoryManager::probe::ScopedFreshState> memory_;
    FileSystem* fs_ = nullptr;
    ResourceCache* cache_ = nullptr;
};

TEST_F(ResourceCacheTest, SameNameAndParameterLoadOnce) {
    Item* a = Get(u"Ship.bmp");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bytes, "ship");
    // The same name and parameter return the same item and add a reference, giving a count of 2. A
    // different parameter makes another entry and loads again.
    EXPECT_EQ(Get(u"Ship.bmp"), a);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(cache_->GetRefCount(a), 2);
    Item* other = Get(u"Ship.bmp", 7);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, a);
    EXPECT_EQ(other->parameter, 7u);
    EXPECT_EQ(loads, 2);
}

TEST_F(ResourceCacheTest, FindMatchesTheFirstCharacterExactly) {
    ASSERT_NE(Get(u"Ship.bmp", 3), nullptr);
    ASSERT_NE(Get(u"menu\\logo.bmp"), nullptr);
    struct Case {
        const char16_t* name;
        uint32_t parameter;
        int32_t index;
    };
    // The first character must match exactly and the rest ignores case, and the parameter must be
    // equal. SHIP.BMP finds index 0 but ship.bmp does not, and neither does Ship.bmp with
    // parameter 0. A shorter name or an empty name never matches.
    const Case cases[] = {
        {u"Ship.bmp", 3, 0},  {u"SHIP.BMP", 3, 0}, {u"ShIp.BmP", 3, 0},        {u"ship.bmp", 3, -1},
        {u"Ship.bmp", 0, -1}, {u"Ship.bm", 3, -1}, {u"menu\\LOGO.BMP", 0, 1}, {u"Menu\\logo.bmp", 0, -1},
        {u"", 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(cache_->Find(c.name, c.parameter), c.index);
    // A name differing in its first letter's case is another entry: loaded again.
    ASSERT_NE(Get(u"ship.bmp", 3), nullptr);
    EXPECT_EQ(loads, 3);
}

TEST_F(ResourceCacheTest, ReleaseKeepsNamedEntriesOnlyInAKeepingCache) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        cache_->ClearCacheEntries();
        cache_->ClearItems();
        cache_->keepReleased = keep;
        loads = 0;
        Item* ship = Get(u"Ship.bmp");
        Item* temp = Get(u"@temp.bmp");
        Item* anonymous = new Item{"anon", 0};
        cache_->AddAnonymous(anonymous);
        // The count of 3 includes the anonymous entry, which starts with one reference.
        EXPECT_EQ(cache_->Count(), 3);
        EXPECT_EQ(cache_->GetRefCount(anonymous), 1);

        destroyedItems.clear();
        cache_->Release(ship);
        cache_->Release(temp);
        cache_->Release(anonymous);
        // A keeping cache holds a released named entry at count 0, but a name starting with @ is
        // destroyed like the anonymous item. Without keeping, all three are destroyed in release
        // order.
        if (keep) {
            EXPECT_EQ(destroyedItems, std::vector<std::string>({"temp", "anon"}));
            ASSERT_EQ(cache_->Count(), 1);
            EXPECT_EQ(cache_->GetRefCount(ship), 0);
            EXPECT_EQ(Get(u"Ship.bmp"), ship);  // found again without loading
            EXPECT_EQ(loads, 2);
            EXPECT_EQ(cache_->GetRefCount(ship), 1);
        } else {
            EXPECT_EQ(destroyedItems, std::vector<std::string>({"ship", "temp", "anon"}));
            EXPECT_EQ(cache_->Count(), 0);
        }
    }
}

TEST_F(ResourceCacheTest, AnonymousItemsAreNeverFoundByName) {
    cache_->AddAnonymous(new Item{"ship", 0});
    EXPECT_EQ(cache_->Find(u"Ship.bmp", 0), -1);
    // Anonymous entries have a null name and parameter 0.
    EXPECT_EQ(cache_->Entry(0)->name, nullptr);
    EXPECT_EQ(cache_->Entry(0)->parameter, 0u);
}

TEST_F(ResourceCacheTest, ItemsTheCacheDoesNotHold) {
    Item outsider{"outsider", 0};
    // -1 marks an item the cache does not hold. AddRef and RenameEntry leave such an item alone,
    // and no entry is created.
    EXPECT_EQ(cache_->GetRefCount(&outsider), -1);
    cache_->AddRef(&outsider);
    EXPECT_EQ(cache_->GetRefCount(&outsider), -1);
    cache_->RenameEntry(&outsider, u"x");
    EXPECT_EQ(cache_->Count(), 0);
    // Release hands it over for destruction at once.
    cache_->Release(new Item{"stray", 0});
    EXPECT_EQ(destroyedItems, std::vector<std::string>({"stray"}));
}

TEST_F(ResourceCacheTest, RenameToEmptyHidesTheItemButKeepsItsReferences) {
    cache_->keepReleased = true;
    Item* ship = Get(u"Ship.bmp");
    cache_->AddRef(ship);
    // Renaming to empty keeps the entry and its two references, but no lookup finds it, not even
    // by the empty name, so the next Get loads a new item.
    cache_->RenameEntry(ship, u"");
    EXPECT_EQ(cache_->Find(u"Ship.bmp", 0), -1);
    EXPECT_EQ(cache_->Find(u"", 0), -1);
    EXPECT_EQ(cache_->GetRefCount(ship), 2);
    Item* fresh = Get(u"Ship.bmp");
    EXPECT_NE(fresh, ship);
    // The two releases undo the Get and the AddRef, and the entry is removed despite keepReleased.
    cache_->Release(ship);
    cache_->Release(ship);
    // A hidden entry has no name to be kept by.
    EXPECT_EQ(cache_->GetRefCount(ship), -1);

    cache_->RenameEntry(fresh, u"Other.bmp");
    // With the hidden entry gone, the fresh item sits at index 0, and its new name matches
    // case-insensitively after the first letter.
    EXPECT_EQ(cache_->Find(u"OTHER.BMP", 0), 0);
}

TEST_F(ResourceCacheTest, PurgeRemovesEveryUnusedEntryInOnePass) {
    cache_->keepReleased = true;
    WriteProgramFile("a.bmp", "a");
    WriteProgramFile("b.bmp", "b");
    WriteProgramFile("c.bmp", "c");
    WriteProgramFile("d.bmp", "d");
    Item* a = Get(u"a.bmp");
    Item* b = Get(u"b.bmp");
    Item* c = Get(u"c.bmp");
    Item* d = Get(u"d.bmp");
    cache_->Release(a);
    cache_->Release(b);
    cache_->Release(d);
    ASSERT_EQ(cache_->Count(), 4);
    // Only c still holds a reference. One call removes the three unused entries, and c moves to
    // index 0.
    cache_->PurgeUnused();
    EXPECT_EQ(destroyedItems, std::vector<std::string>({"a", "b", "d"}));
    ASSERT_EQ(cache_->Count(), 1);
    EXPECT_EQ(cache_->Item(0), c);
    EXPECT_EQ(cache_->Find(u"c.bmp", 0), 0);
}

TEST_F(ResourceCacheTest, MemoryShortagePurgesARegisteredCache) {
    cache_->keepReleased = true;
    // RegisterPurge ties this cache to the kPurgeBitmap purge that a failed allocation runs.
    cache_->RegisterPurge(MemoryManager::kPurgeBitmap);
    WriteProgramFile("a.bmp", "a");
    cache_->Release(Get(u"a.bmp"));
    Item* ship = Get(u"Ship.bmp");
    ASSERT_EQ(cache_->Count(), 2);
    // The failure purges only entries at count 0, so a goes and ship stays.
    MemoryManager::OnAllocFailure();
    EXPECT_EQ(destroyedItems, std::vector<std::string>({"a"}));
    ASSERT_EQ(cache_->Count(), 1);
    EXPECT_EQ(cache_->Item(0), ship);
}

TEST_F(ResourceCacheTest, MemoryShortDuringALoadPurgesUnusedEntriesForTheRetry) {
    // The load holds no index of the cache, so the purge may drop the unused image and the
    // loader's request succeeds on its retry instead of stopping the program.
    cache_->keepReleased = true;
    cache_->RegisterPurge(MemoryManager::kPurgeBitmap);
    WriteProgramFile("a.bmp", "a");
    cache_->Release(Get(u"a.bmp"));
    ASSERT_EQ(cache_->Count(), 1);
    heapFullDuringLoad = true;
    // The load's forced heap failure purges a, DestroyItem lifts the refusal and the loader's
    // request succeeds, so no box appears.
    Item* ship = Get(u"Ship.bmp");
    heapFullDuringLoad = false;
    EXPECT_TRUE(headless::Boxes().empty());
    EXPECT_EQ(destroyedItems, std::vector<std::string>({"a"}));
    ASSERT_EQ(cache_->Count(), 1);
    EXPECT_EQ(cache_->Item(0), ship);
    EXPECT_EQ(cache_->GetRefCount(ship), 1);
    EXPECT_EQ(cache_->Find(u"Ship.bmp", 0), 0);
}

TEST_F(ResourceCacheTest, MissingFilesAndFailedLoads) {
    // A missing file that is not required just gives null.
    EXPECT_EQ(Get(u"missing.bmp"), nullptr);
    EXPECT_EQ(Get(u"broken.bmp", 0, true), nullptr);  // a loader failure never ends the program
    EXPECT_EQ(cache_->Count(), 0);
    EXPECT_TRUE(headless::Exits().empty());

    int code = -1;
    try {
        // A required missing file ends the program with code 0 and a box that names it.
        Get(u"missing.bmp", 0, true);
    } catch (const headless::ProcessExit& e) {
        code = e.code;
    }
    // The report sets AppSuspended, so it is cleared for the tests that follow.
    AppSuspended = 0;
    EXPECT_EQ(code, 0);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_NE(headless::Boxes()[0].text.find(u"missing.bmp"), std::u16string::npos);
}

// An item read from a damaged archive member is dropped even when its loader took it; a required
// one ends the program with the missing file's box.
TEST_F(ResourceCacheTest, DamagedMembersLoadAsMissingFiles) {
    zipwriter::Layout layout;
    std::string zip = zipwriter::BuildZip({Member{"models/hull.bmp", "hull bytes", false}}, {}, &layout);
    // Flips one bit in the member's stored bytes, just past the 30-byte local header and the
    // 15-character name, so the member reads as damaged.
    zip[layout.localOffsets[0] + 30 + 15 + 2] ^= 0x01;
    WriteProgramFile("data.zip", zip);
    // The file system is rebuilt after data.zip is written, and the cache is pointed at the new
    // one.
    delete fs_;
    fs_ = new FileSystem;
    cache_->fileSystem = fs_;

    EXPECT_EQ(Get(u"models/hull.bmp"), nullptr);
    EXPECT_EQ(cache_->Count(), 0);
    // The loader did run and its item was destroyed, yet nothing is cached and no box appears.
    EXPECT_EQ(destroyedItems.size(), 1u);
    EXPECT_TRUE(headless::Boxes().empty());
    int code = -1;
    try {
        // The same member, required and named with a backslash, gives the missing-file box and
        // code 0.
        Get(u"models\\hull.bmp", 0, true);
    } catch (const headless::ProcessExit& e) {
        code = e.code;
    }
    AppSuspended = 0;
    EXPECT_EQ(code, 0);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_NE(headless::Boxes()[0].text.find(u"models\\hull.bmp"), std::u16string::npos);
}

TEST_F(ResourceCacheTest, ClearingDestroysEveryItemWhateverItsCount) {
    Item* ship = Get(u"Ship.bmp");
    cache_->AddRef(ship);
    Get(u"menu/logo.bmp");
    cache_->AddAnonymous(new Item{"anon", 0});
    // Clearing destroys ship despite its count of 2, and destroys the entries in order.
    cache_->ClearCacheEntries();
    cache_->ClearItems();
    EXPECT_EQ(destroyedItems, std::vector<std::string>({"ship", "logo", "anon"}));
    EXPECT_EQ(cache_->Count(), 0);
    Get(u"Ship.bmp");
    // Deleting the cache destroys the item loaded after the clear.
    delete cache_;
    cache_ = nullptr;
    EXPECT_EQ(destroyedItems.back(), "ship");
}

}  // namespace
