// The block loop of a run, one shape for the SSE2 and the AVX2 lanes. raster_block.h includes
// this twice, once at namespace scope and once in namespace avx2 inside the AVX2 target region:
// a function compiled for AVX2 cannot serve the SSE2 path, so each path gets its own copy of the
// same code. No include guard, on purpose.

// A run of n >= 8 pixels, eight at a time from `lanes` (its first eight pixels) by (du, dv, dz).
// A run that is not a multiple of eight ends with the last eight pixels again: the pixels drawn
// twice get the same values both times, and a second depth test of a pixel fails against its
// own depth.
template <class Lanes, bool Test>
inline void DrawBlocks(Lanes lanes, uint16_t* colour, uint16_t* depth, const uint16_t* texels, int32_t n, int32_t du,
                       int32_t dv, int32_t dz, int32_t even, int32_t odd) {
    const typename Lanes::Step step(du, dv, dz, 8);
    const intptr_t lastStart = n - 8;
    intptr_t i = 0;
    for (;;) {
        lanes.template Draw<Test>(colour + i, depth + i, texels);
        i += 8;
        if (i > lastStart) break;
        lanes.Advance(step);
    }
    if (i == n) return;
    // The last block starts at n - 8, back = 1 .. 7 pixels after the previous one.
    const int32_t back = static_cast<int32_t>(n - i);
    lanes.Advance(typename Lanes::Step(du, dv, dz, back));
    if (back & 1) lanes.SwapOffsets(even, odd);
    lanes.template Draw<Test>(colour + lastStart, depth + lastStart, texels);
}
