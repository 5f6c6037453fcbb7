#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render3d/object3d.h"

namespace {

// The merge copies runs without comparing when they are already in order or when the right one
// comes wholly first; keys rising or falling in blocks (as along a track piece), with ties inside
// and across blocks, take those shortcuts and must still give the stable order.
TEST(Object3DFaceSort, BlockOrderedKeysGiveTheStableOrder) {
    for (int32_t count = 0; count <= 70; ++count) {
        for (int32_t block : {1, 3, 8, 16}) {
            for (int32_t shape = 0; shape < 4; ++shape) {
                std::vector<FaceSortRecord> records, scratch(static_cast<size_t>(count));
                for (int32_t i = 0; i < count; ++i) {
                    uint32_t b = static_cast<uint32_t>(i / block);
                    uint32_t key = shape == 0 ? b : shape == 1 ? 100 - b : shape == 2 ? b / 2 : (b % 3) * 7;
                    records.push_back({i, key});
                }
                std::vector<FaceSortRecord> expected = records;
                std::stable_sort(expected.begin(), expected.end(),
                                 [](const FaceSortRecord& a, const FaceSortRecord& b) { return a.key > b.key; });
                SortFacesBackToFront(records.data(), scratch.data(), count);
                for (int32_t i = 0; i < count; ++i)
                    ASSERT_EQ(records[i].face, expected[i].face) << count << " " << block << " " << shape << " " << i;
            }
        }
    }
}

}  // namespace
