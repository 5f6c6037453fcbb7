#pragma once

#include <cstdint>

#include "engine/core/rect.h"

// The pixels a layer draws into: the view's (0, 0) pixel, its pitches and the only area a
// layer may change.
struct DrawTarget {
    int32_t bitsPerPixel = 16;
    int32_t xPitch = 2;
    int32_t yPitch = 0;
    uint16_t* pixels = nullptr;
    Rect clip;

    uint16_t* PixelAt(int32_t x, int32_t y) const {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<intptr_t>(y) * yPitch +
                                           static_cast<intptr_t>(x) * xPitch);
    }
};
