// Positions and distances read from the layout files, held within reach of the frame where they
// are used: a sprite placed further out shows nothing wherever it lies, and sums of held values
// (a row's place in a list, a cursor moving along a number) stay far from the 32-bit limits.
// The values stay as read.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr int32_t kLayoutReach = 1 << 16;  // pixels; frames are a few hundred

inline int32_t LayoutPosition(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kLayoutReach, kLayoutReach));
}

// The place of row `index` of a list that starts at `first` and steps by `step`.
inline int32_t LayoutRow(int32_t first, int64_t index, int32_t step) {
    return LayoutPosition(int64_t{first} + index * LayoutPosition(step));
}
