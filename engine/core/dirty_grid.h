// Which parts of an area changed since the last present: 32 x 32 cells, one bit each. Marking is
// cheap and conservative; at present time the marks become a short list of rectangles.
#pragma once

#include <cstdint>

#include "engine/core/rect.h"

// Growable array of rectangles; grows to capacity + capacity / 4 + 2 when full.
struct RectList {
    Rect* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    RectList() = default;
    ~RectList() { Free(); }
    RectList(const RectList&) = delete;
    RectList& operator=(const RectList&) = delete;

    // Index of the new entry.
    int32_t Append(const Rect& rect);
    // Releases the array and empties the list.
    void Free();
};

class DirtyGrid {
public:
    static constexpr int32_t kCells = 32;

    // Size and marks come from Reset.
    DirtyGrid() = default;

    // Cells become 2 * ((right + 63) / 64) by 2 * ((bottom + 63) / 64) pixels, all clean.
    void Reset(const Rect& area);
    // Marks every cell the rectangle touches, including the cell holding its right and
    // bottom edges.
    void MarkRect(const Rect& rect);
    void MarkAll();
    // Appends the dirty rectangles, each cut to the clip rectangle (a run outside the clip still
    // appends an empty one). Rows with equal masks merge into bands.
    void BuildRects(RectList& list, const Rect& clip) const;
    // Dirty cells times the cell area, in pixels.
    int32_t DirtyArea() const;

    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    uint32_t rows[kCells] = {};  // bit c of rows[r]: cell (c, r) is dirty
};
