/*
 * Tests DirtyGrid, which splits a view into 32 by 32 cells and keeps one uint32 mask per row, with
 * bit c standing for column c. Reset sets the cell size and clears every row, MarkRect sets the
 * bits of the cells a rectangle touches, and BuildRects turns the bits into rectangles for a
 * RectList. To do that it merges equal consecutive rows into bands and emits each run of set bits
 * as one rectangle, cut to a clip. The final test checks how RectList grows its array.
 */
#include "engine/core/dirty_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

DirtyGrid GridFor(const Rect& area) {
    DirtyGrid grid;
    grid.Reset(area);
    return grid;
}

std::vector<Rect> Build(const DirtyGrid& grid, const Rect& clip) {
    RectList list;
    grid.BuildRects(list, clip);
    return std::vector<Rect>(list.data, list.data + list.count);
}

// The cell size is twice the edge divided by 64, rounded up: 240 gives 8, 65 gives 4, 210 gives 8
// and 1 gives 2.
TEST(DirtyGridTest, CellSizeComesFromRightAndBottomEdges) {
    struct Case {
        Rect area;
        int32_t cellWidth, cellHeight;
    } cases[] = {
        {{0, 0, 240, 320}, 8, 10},
        {{0, 0, 320, 240}, 10, 8},
        {{0, 0, 64, 64}, 2, 2},
        {{0, 0, 65, 1}, 4, 2},
        {{100, 200, 110, 210}, 4, 8},  // a view away from the origin: the edges count, not the size
        {{0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        DirtyGrid grid = GridFor(c.area);
        EXPECT_EQ(grid.cellWidth, c.cellWidth) << c.area.right;
        EXPECT_EQ(grid.cellHeight, c.cellHeight) << c.area.bottom;
    }
}

TEST(DirtyGridTest, ResetCleansEveryCell) {
    DirtyGrid grid = GridFor({0, 0, 240, 320});
    grid.MarkAll();
    grid.Reset({0, 0, 240, 320});
    for (uint32_t row : grid.rows) EXPECT_EQ(row, 0u);
    EXPECT_EQ(grid.DirtyArea(), 0);
}

// The last column marked is right / cellWidth, so the right edge itself counts: {0,0,8,10} with 8
// by 10 cells marks columns 0 and 1 in rows 0 and 1 (mask 0x3). With x from 250, 250 / 8 gives
// column 31, while with x from 300 the first column would be 37, which is off the grid, so nothing
// is marked.
TEST(DirtyGridTest, MarkRectTouchesCellsUpToTheExclusiveEdges) {
    struct Case {
        Rect rect;
        int32_t firstRow, lastRow;  // lastRow < firstRow: nothing marked
        uint32_t mask;
    } cases[] = {
        {{0, 0, 8, 10}, 0, 1, 0x3},             // ends on a cell border: one more column and row
        {{0, 0, 7, 9}, 0, 0, 0x1},
        {{9, 11, 17, 19}, 1, 1, 0x6},
        {{-50, -50, 3, 3}, 0, 0, 0x1},          // cut to the grid
        {{250, 0, 400, 10}, 0, 1, 0x80000000u},
        {{300, 0, 400, 10}, 0, -1, 0},          // right of the grid
        {{-20, 0, -1, 10}, 0, -1, 0},           // left of the grid
        {{0, -30, 10, -5}, 0, -1, 0},           // above the grid
        {{5, 5, 5, 9}, 0, -1, 0},               // empty
        {{0, 0, 1000, 1000}, 0, 31, 0xFFFFFFFFu},
        {{0, 318, 8, 320}, 31, 31, 0x3},        // last grid row, not beyond
    };
    for (const Case& c : cases) {
        DirtyGrid grid = GridFor({0, 0, 240, 320});
        grid.MarkRect(c.rect);
        for (int32_t r = 0; r < DirtyGrid::kCells; ++r) {
            uint32_t expected = (r >= c.firstRow && r <= c.lastRow) ? c.mask : 0;
            EXPECT_EQ(grid.rows[r], expected) << "rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right
                                              << "," << c.rect.bottom << " row " << r;
        }
    }
}

// A grid that was never Reset has no cell size, and marking it leaves every row zero.
TEST(DirtyGridTest, MarkingAGridThatWasNeverResetDoesNothing) {
    DirtyGrid grid;
    grid.MarkRect({0, 0, 10, 10});
    for (uint32_t row : grid.rows) EXPECT_EQ(row, 0u);
}

// One cell here is 8 by 10, which is 80; the rectangle {0,0,8,10} marks 2 by 2 cells, so the area
// is 320.
TEST(DirtyGridTest, DirtyAreaCountsCellsTimesCellArea) {
    DirtyGrid grid = GridFor({0, 0, 240, 320});
    grid.MarkRect({0, 0, 1, 1});
    EXPECT_EQ(grid.DirtyArea(), 80);
    grid.MarkRect({0, 0, 8, 10});
    EXPECT_EQ(grid.DirtyArea(), 4 * 80);
    grid.MarkAll();
    EXPECT_EQ(grid.DirtyArea(), 1024 * 80);  // the cells past the frame count too
}

// MarkAll also sets columns 30 and 31, which start at x 240, but the frame clip cuts them off,
// leaving one rectangle.
TEST(DirtyGridTest, FullGridOfTheFrameIsOneRectangle) {
    DirtyGrid grid = GridFor({0, 0, 240, 320});
    grid.MarkAll();
    EXPECT_EQ(Build(grid, {0, 0, 240, 320}), (std::vector<Rect>{{0, 0, 240, 320}}));
}

// Row 4 is empty, so rows 3 and 5 form two bands, at y 30 to 40 and 50 to 60; once row 4 matches
// row 3 and row 5 is cleared, rows 3 and 4 form one band from 30 to 50.
TEST(DirtyGridTest, EqualRowsMergeIntoBands) {
    DirtyGrid grid = GridFor({0, 0, 240, 320});
    grid.rows[3] = 0x1;
    grid.rows[5] = 0x1;
    EXPECT_EQ(Build(grid, {0, 0, 240, 320}), (std::vector<Rect>{{0, 30, 8, 40}, {0, 50, 8, 60}}));

    grid.rows[4] = 0x1;
    grid.rows[5] = 0;
    EXPECT_EQ(Build(grid, {0, 0, 240, 320}), (std::vector<Rect>{{0, 30, 8, 50}}));
}

// 0b1011 sets columns 0, 1 and 3, giving runs at x 0 to 16 and 24 to 32 across the band of rows 0
// and 1; row 2 forms its own band, with columns 0 and 31.
TEST(DirtyGridTest, RunsComeOutLeftToRightWithinBandsTopToBottom) {
    DirtyGrid grid = GridFor({0, 0, 240, 320});
    grid.rows[0] = 0b1011;
    grid.rows[1] = 0b1011;
    grid.rows[2] = 0x80000001u;
    EXPECT_EQ(Build(grid, {0, 0, 256, 320}),
              (std::vector<Rect>{{0, 0, 16, 20}, {24, 0, 32, 20}, {0, 20, 8, 30}, {248, 20, 256, 30}}));
}

// A run wholly outside the clip is still appended as an empty Rect, not left out, so the list
// keeps one entry per run.
TEST(DirtyGridTest, RunsOutsideTheClipStillAppendEmptyRectangles) {
    DirtyGrid grid = GridFor({0, 0, 240, 320});
    grid.rows[0] = 0xC0000000u;  // columns 30 and 31: x 240 to 256
    grid.rows[2] = 0x40000000u | 0x1;
    EXPECT_EQ(Build(grid, {0, 0, 240, 320}), (std::vector<Rect>{{}, {0, 20, 8, 30}, {}}));
}

// The clip 320 by 256 is the whole grid (32 columns of 10 and 32 rows of 8), so no rectangle is
// empty. Every cell must be covered exactly as often as its bit is set: once if set, never if
// clear.
TEST(DirtyGridTest, RectanglesCoverExactlyTheDirtyCellsWithoutOverlap) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        DirtyGrid grid = GridFor({0, 0, 320, 240});
        for (uint32_t& row : grid.rows) {
            // Few distinct rows, so bands of several rows happen often.
            uint32_t pick = random() % 4;
            row = pick == 0 ? 0 : pick == 1 ? 0xF0F0F00Fu : static_cast<uint32_t>(random());
        }
        std::vector<Rect> rects = Build(grid, {0, 0, 320, 256});
        int hits[32][32] = {};
        for (const Rect& r : rects) {
            ASSERT_FALSE(r.IsEmpty());
            for (int32_t y = r.top; y < r.bottom; y += grid.cellHeight)
                for (int32_t x = r.left; x < r.right; x += grid.cellWidth) ++hits[y / grid.cellHeight][x / grid.cellWidth];
        }
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) ASSERT_EQ(hits[r][c], (grid.rows[r] >> c) & 1) << "cell " << c << "," << r;
    }
}

// The capacity grows by a quarter of itself, rounded down, plus 2: 0 to 2, 4, 7, 10, 14, 19, 25.
// Append returns the index of the new entry.
TEST(RectListTest, GrowsByAQuarterPlusTwoAndFreesToEmpty) {
    RectList list;
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(list.Append({i, 0, i + 1, 1}), i);
        if (capacities.empty() || capacities.back() != list.capacity) capacities.push_back(list.capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{2, 4, 7, 10, 14, 19, 25}));
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(list.data[i], (Rect{i, 0, i + 1, 1}));
    // Free leaves the list as a fresh one, with a null pointer and zero counts, so freeing it
    // again does nothing.
    list.Free();
    EXPECT_EQ(list.data, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
    list.Free();  // a second free is harmless
}

}  // namespace
