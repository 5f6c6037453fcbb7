// An in-place colour filter over what the lower layers drew: darkening towards black (colour 0)
// or a blend towards the colour, by a level of 0 (off) to 32 (all filter colour).
#pragma once

#include <cstdint>

#include "engine/graphics2d/layer.h"

class FilterLayer : public Layer {
public:
    FilterLayer();
    ~FilterLayer() override = default;

    // Both mark the owner's whole view.
    void SetColor(uint16_t rgb565);
    void SetLevel(int32_t value);
    void Draw(DrawTarget& target) override;

    int32_t level = 0;
};

// One pixel through the filter; a level outside 0..32 leaves it as it is.
uint16_t FilterPixel(uint16_t pixel, uint16_t colour, int32_t level);

// Whether the filter takes its AVX2 path: set at start where the processor has it; tests switch it
// off to hold the other path to the same results.
extern bool FilterUseAvx2;
