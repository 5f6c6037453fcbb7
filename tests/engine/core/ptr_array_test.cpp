/*
 * Checks PtrArray's growth, its removal and its owning and non-owning modes. An owning array hands
 * every element it removes or clears to the DestroyTracked functor. The functor records the
 * element's id in destroyed, so tests can see which elements died and in what order.
 */
#include "engine/core/ptr_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless.h"

namespace {

// Cleared in SetUp and filled only by DestroyTracked.
std::vector<int> destroyed;

struct Tracked {
    int id;
};

struct DestroyTracked {
    void operator()(Tracked* t) const {
        destroyed.push_back(t->id);
        delete t;
    }
};

using TrackedArray = PtrArray<Tracked, DestroyTracked>;

class PtrArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        destroyed.clear();
    }
};

TEST_F(PtrArrayTest, GrowsByAQuarterPlusTwo) {
    TrackedArray array(false);
    Tracked items[11];
    // When full, capacity c grows to c + c/4 + 2: 0 to 2, 2 to 4, 4 to 7, 7 to 10, 10 to 14.
    const int32_t expected[11] = {2, 2, 4, 4, 7, 7, 7, 10, 10, 10, 14};
    for (int32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(array.Add(&items[i]), i);
        EXPECT_EQ(array.Capacity(), expected[i]) << "after " << i + 1 << " elements";
    }
    for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(array[i], &items[i]);
}

TEST_F(PtrArrayTest, OwningArrayDestroysWhatItRemoves) {
    TrackedArray array;
    for (int id = 0; id < 5; ++id) array.Add(new Tracked{id});
    array.Add(nullptr);
    // Six adds left capacity at 7. RemoveAt destroys id 1 and shifts the rest down, leaving ids 0,
    // 2, 3, 4 and the null.
    array.RemoveAt(1);
    EXPECT_EQ(destroyed, std::vector<int>{1});
    ASSERT_EQ(array.Count(), 5);
    EXPECT_EQ(array.Capacity(), 7);  // removing never shrinks
    EXPECT_EQ(array[1]->id, 2);
    EXPECT_EQ(array[3]->id, 4);

    // Detach takes the element out without destroying it, so the caller owns it and must delete
    // it.
    Tracked* kept = array.Detach(0);
    EXPECT_EQ(kept->id, 0);
    EXPECT_EQ(destroyed, std::vector<int>{1});
    delete kept;

    // An index below zero or equal to Count is ignored.
    array.RemoveAt(-1);
    array.RemoveAt(array.Count());
    EXPECT_EQ(array.Count(), 4);

    // Clear destroys the rest in order, skipping null, and releases storage, so capacity goes back
    // to 0 and the next add regrows it to 2.
    array.Clear();  // the null element is skipped
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Add(new Tracked{9}), 0);
    EXPECT_EQ(array.Capacity(), 2);
}

TEST_F(PtrArrayTest, NonOwningArrayLeavesElementsAlone) {
    Tracked a{1}, b{2};
    {
        TrackedArray array(false);
        array.Add(&a);
        array.Add(&b);
        EXPECT_EQ(array.IndexOf(&b), 1);
        array.RemoveAt(0);
        EXPECT_EQ(array.IndexOf(&a), -1);
        EXPECT_EQ(array.IndexOf(&b), 0);
    }
    EXPECT_TRUE(destroyed.empty());
}

}  // namespace
