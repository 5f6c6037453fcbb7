// The doubled raw present: every frame pixel becomes 2 x 2 pixels of a 480-pixel-wide raw screen,
// and only pixels that differ from the frame as last written are written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/rect.h"

// Where a frame rectangle lands on the raw screen. first: the top-left screen pixel of the
// rectangle's first frame pixel; step and rowStep: bytes between the doubled positions of
// neighbouring frame pixels along a frame row and between frame rows; xStride and yStride: the
// raw screen's own.
struct DoubledTarget {
    uint8_t* first = nullptr;
    ptrdiff_t step = 0;
    ptrdiff_t rowStep = 0;
    ptrdiff_t xStride = 0;
    ptrdiff_t yStride = 0;
};

// frame and shadow hold rows of frameWidth pixels; a pixel of r equal in both is not written.
// A null shadow writes every pixel of r. True when the shadow within r now equals the frame (the
// row paths write the changed pixels into it as they go); false leaves the shadow as it was.
bool WriteDoubledRect(const uint16_t* frame, uint16_t* shadow, int32_t frameWidth, const Rect& r,
                      const DoubledTarget& to);

// The same, pixel by pixel: what the vector paths are held to.
void WriteDoubledRectPlain(const uint16_t* frame, const uint16_t* shadow, int32_t frameWidth, const Rect& r,
                           const DoubledTarget& to);

// True when this build has the AVX2 paths and the processor runs them.
bool DoubledAvx2Available();

// Whether WriteDoubledRect takes its AVX2 paths: set at start from DoubledAvx2Available; tests
// switch it off to hold the SSE2 paths to the same results.
extern bool DoubledUseAvx2;
