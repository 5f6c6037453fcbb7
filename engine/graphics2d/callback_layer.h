// Hands each draw of its area to an outside scene (the game's 3D scene draws its objects there
// with its camera) and redraws its whole area every frame.
#pragma once

#include <cstdint>

#include "engine/graphics2d/layer.h"

class Camera;
class ControllerList;

class CallbackLayer : public Layer {
public:
    // Neither is owned.
    CallbackLayer(ControllerList* target, Camera* userValue);
    ~CallbackLayer() override = default;

    // Nothing without a user value; otherwise the target draws with it.
    void Draw(DrawTarget& target) override;
    void Update() override { Invalidate(); }
    // The owner places the layer over its camera's viewport without marking anything.
    void SetSizeQuiet(int32_t w, int32_t h) {
        width = w;
        height = h;
    }

    ControllerList* target;
    Camera* userValue;
};
