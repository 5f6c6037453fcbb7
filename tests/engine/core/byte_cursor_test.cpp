/*
 * Tests ByteCursor, a little-endian reader over a byte span that checks bounds on every read. A
 * read that fits returns the value, and one that would pass the end returns 0 and sets a Failed
 * flag that later reads do not clear. Reads at an offset leave Position alone, while sequential
 * reads advance the cursor.
 */
#include "engine/core/byte_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Six bytes, so the last four-byte read that fits starts at offset 2.
const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};

TEST(ByteCursor, ReadsLittleEndianInsideTheSpanAndZeroOutside) {
    struct Case {
        int width;  // bytes read
        uint64_t offset;
        uint32_t expected;
        bool fails;
    };
    const Case cases[] = {
        {1, 0, 0x01, false},
        {2, 0, 0x0201, false},
        {4, 0, 0x04030201, false},
        {4, 2, 0xFEFF0403, false},         // the last four bytes
        {2, 4, 0xFEFF, false},             // ends exactly at the end
        {1, 6, 0, true},                   // at the end
        {2, 5, 0, true},                   // one byte short
        {4, 3, 0, true},
        {4, std::numeric_limits<uint64_t>::max() - 1, 0, true},  // no wrap round to the start
    };
    for (const Case& c : cases) {
        ByteCursor in(kBytes, sizeof kBytes);
        // The width field picks the reader: 1 calls U8At, 2 calls U16At and anything else calls
        // U32At.
        const uint32_t got = c.width == 1 ? in.U8At(c.offset) : c.width == 2 ? in.U16At(c.offset) : in.U32At(c.offset);
        EXPECT_EQ(got, c.expected) << c.width << " bytes at " << c.offset;
        EXPECT_EQ(in.Failed(), c.fails) << c.width << " bytes at " << c.offset;
        EXPECT_EQ(in.Position(), 0u);
    }
}

TEST(ByteCursor, SequentialReadsMoveAndAFailureStays) {
    ByteCursor in(kBytes, sizeof kBytes);
    EXPECT_EQ(in.U16(), 0x0201);
    EXPECT_EQ(in.U8(), 0x03);
    EXPECT_EQ(in.Remaining(), 3u);
    EXPECT_EQ(in.U32(), 0u);  // three bytes left
    EXPECT_TRUE(in.Failed());
    // The failed U32 consumes the three bytes that were left, so the cursor ends at the end of the
    // span.
    EXPECT_EQ(in.Remaining(), 0u);
    in.Seek(4);
    EXPECT_EQ(in.U16(), 0xFEFF);
    EXPECT_TRUE(in.Failed());  // an earlier miss is not forgotten
}

TEST(ByteCursor, NoDataIsAnEmptySpan) {
    // Null data with a nonzero size is treated as a span of size 0.
    ByteCursor in(nullptr, 100);
    EXPECT_EQ(in.Size(), 0u);
    EXPECT_FALSE(in.Holds(0, 1));
    // A zero-length range fits even an empty span.
    EXPECT_TRUE(in.Holds(0, 0));
    EXPECT_EQ(in.U8At(0), 0);
    EXPECT_TRUE(in.Failed());
}

}  // namespace
