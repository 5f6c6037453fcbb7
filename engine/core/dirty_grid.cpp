/*
 * Marks changed parts of an area in 32 row masks and turns them into rectangles. Reset derives the
 * cell size from the area's edges and clears every mark, MarkRect and MarkAll set bits, and
 * BuildRects and DirtyArea read them back. Cell coordinates are computed in 64 bits and saturated
 * to int32.
 */
#include "engine/core/dirty_grid.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

#include "engine/core/memory_manager.h"

int32_t RectList::Append(const Rect& rect) {
    if (count + 1 > capacity) {
        // From empty the capacity runs 0, 2, 4, 7, 10; the + 2 gets a zero capacity moving.
        int32_t grown = capacity + capacity / 4 + 2;
        data = static_cast<Rect*>(MemoryManager::Realloc(data, grown * static_cast<int32_t>(sizeof(Rect))));
        capacity = grown;
    }
    data[count] = rect;
    return count++;
}

void RectList::Free() {
    MemoryManager::Free(data);
    data = nullptr;
    count = 0;
    capacity = 0;
}

namespace {

// Huge areas give cells whose multiples leave the int32 range; coordinates saturate instead.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// For an edge of 640, (640 + 63) / 64 = 10, so cells are 20 pixels and 32 of them span 640;
// rounding up keeps 32 cells at or past any non-negative edge.
int32_t CellSize(int32_t edge) { return Saturate(2 * ((static_cast<int64_t>(edge) + 63) / 64)); }

}  // namespace

void DirtyGrid::Reset(const Rect& area) {
    cellWidth = CellSize(area.right);
    cellHeight = CellSize(area.bottom);
    std::fill(std::begin(rows), std::end(rows), 0u);
}

void DirtyGrid::MarkRect(const Rect& rect) {
    // The grid rectangle stops one pixel short of 32 cells, so both indices stay at 31 or below.
    Rect grid{0, 0, Saturate(int64_t{kCells} * cellWidth - 1), Saturate(int64_t{kCells} * cellHeight - 1)};
    Rect r = IntersectRect(rect, grid);
    if (r.IsEmpty()) return;  // also covers a grid that was never reset
    int32_t c0 = r.left / cellWidth;
    int32_t c1 = r.right / cellWidth;
    // Sets bits c0 to c1 inclusive: c0 = 2 and c1 = 4 give 0x1F & ~0x3 = 0x1C. For c1 = 31 the
    // unsigned 2u << 31 wraps to 0, so the left part becomes all ones.
    uint32_t mask = ((2u << c1) - 1u) & ~((1u << c0) - 1u);
    int32_t r0 = r.top / cellHeight;
    int32_t r1 = r.bottom / cellHeight;
    for (int32_t row = r0; row <= r1; ++row) rows[row] |= mask;
}

void DirtyGrid::MarkAll() { std::fill(std::begin(rows), std::end(rows), 0xFFFFFFFFu); }

void DirtyGrid::BuildRects(RectList& list, const Rect& clip) const {
    int32_t bandStart = -1;
    for (int32_t r = 0; r < kCells; ++r) {
        // A row equal to the next joins a band that is emitted at its last row. Rows 3 to 5 with
        // one mask give a single set of runs from 3 * cellHeight to 6 * cellHeight.
        if (r < kCells - 1 && rows[r] == rows[r + 1]) {
            if (bandStart < 0) bandStart = r;
            continue;
        }
        int32_t first = bandStart < 0 ? r : bandStart;
        bandStart = -1;
        int32_t top = Saturate(int64_t{first} * cellHeight);
        int32_t bottom = Saturate(int64_t{r + 1} * cellHeight);
        uint32_t bits = rows[r];
        int32_t c = 0;
        while (c < kCells) {
            uint32_t rest = bits >> c;
            if (rest == 0) break;
            int32_t c0 = c + std::countr_zero(rest);
            int32_t c1 = c0 + std::countr_one(bits >> c0);
            Rect run{Saturate(int64_t{c0} * cellWidth), top, Saturate(int64_t{c1} * cellWidth), bottom};
            list.Append(IntersectRect(run, clip));
            c = c1;
        }
    }
}

int32_t DirtyGrid::DirtyArea() const {
    // Bits counted in place: without a popcount instruction in the target, std::popcount is a
    // library call per row.
    int64_t cells = 0;
    for (uint32_t v : rows) {
        if (v == 0) continue;
        // Parallel bit count: 2-bit sums, then 4-bit sums, then the multiply adds the bytes into
        // the top byte.
        v = v - ((v >> 1) & 0x55555555u);
        v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
        cells += (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
    }
    return Saturate(cells * cellWidth * cellHeight);
}
