// Frames in memory and dirty-grid comparisons for the view and layer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/dirty_grid.h"
#include "engine/core/draw_target.h"
#include "tests/engine/graphics2d/blit_test_support.h"

namespace compositor_test {

// A w by h buffer of 16-bit pixels in memory that layers can draw into through Target.
struct Frame {
    Frame(int32_t w, int32_t h, uint16_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    // yPitch is in bytes, two per pixel; the returned pixel pointer stays valid only while the
    // frame lives and its vector keeps its size.
    DrawTarget Target(const Rect* clip = nullptr) {
        DrawTarget t;
        t.pixels = pixels.data();
        t.yPitch = width * 2;
        t.clip = clip ? *clip : Rect{0, 0, width, height};
        return t;
    }
    uint16_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    int32_t width;
    int32_t height;
    std::vector<uint16_t> pixels;
};

using blit_test::B;
using blit_test::G;
using blit_test::Pack;
using blit_test::R;
using blit_test::Random;

// The cells a set of rectangles marks in a grid over the area.
inline DirtyGrid Marked(const Rect& area, const std::vector<Rect>& rects) {
    // Reset to the area, then each rectangle marked; an empty list gives a clean grid.
    DirtyGrid g;
    g.Reset(area);
    for (const Rect& r : rects) g.MarkRect(r);
    return g;
}

// Compares the row bitmasks one by one and reports the first differing row in hex.
inline ::testing::AssertionResult SameCells(const DirtyGrid& a, const DirtyGrid& b) {
    for (int i = 0; i < DirtyGrid::kCells; ++i)
        if (a.rows[i] != b.rows[i])
            return ::testing::AssertionFailure() << "row " << i << ": " << std::hex << a.rows[i] << " vs " << b.rows[i];
    return ::testing::AssertionSuccess();
}

inline bool Clean(const DirtyGrid& g) {
    for (uint32_t row : g.rows)
        if (row) return false;
    return true;
}

inline int DirtyCells(const DirtyGrid& g) {
    int n = 0;
    // Each row is a bitmask, so the popcounts of all rows sum to the number of marked cells.
    for (uint32_t row : g.rows) n += __builtin_popcount(row);
    return n;
}

}  // namespace compositor_test
