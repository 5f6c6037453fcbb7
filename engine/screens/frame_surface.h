// What a screen draws its frame into and shows it with. The device layer's display implements
// it, so the engine never names the device.
#pragma once

#include <cstdint>

#include "engine/core/dirty_grid.h"

class FrameSurface {
public:
    virtual void GetBackBuffer(uint16_t** out) const = 0;
    // Copies the grid's dirty cells (frame coordinates) to the screen, then resets the grid.
    virtual void Present(DirtyGrid& grid) = 0;
    // Marks the current screen's whole grid and forgets what the screen shows, so the next
    // present writes every pixel.
    virtual void InvalidateAll() = 0;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 16;
    int32_t xPitch = 2;  // bytes
    int32_t yPitch = 0;  // bytes

protected:
    ~FrameSurface() = default;
};
