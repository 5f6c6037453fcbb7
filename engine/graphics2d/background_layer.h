// A solid fill under everything else in its view.
#pragma once

#include <cstdint>

#include "engine/graphics2d/layer.h"

class BackgroundLayer : public Layer {
public:
    BackgroundLayer();
    ~BackgroundLayer() override = default;

    // RGB565; marks the whole layer.
    void SetColor(uint16_t rgb565);
    void Draw(DrawTarget& target) override;
};
