// The layer under a 3D view: it starts every 3D frame (camera pointed at the frame's pixels,
// buffers cleared, stars plotted when on) and marks itself whole each frame.
#pragma once

#include <cstdint>

#include "engine/graphics2d/layer.h"

class Camera;
class ControllerList;
class StarField;

class SceneLayer : public Layer {
public:
    SceneLayer(ControllerList* scene, Camera* camera, uint32_t starFlags);
    ~SceneLayer() override;

    // The camera's viewport bounds the drawing; the clip is not used.
    void Draw(DrawTarget& target) override;
    void Update() override { Invalidate(); }
    void SetSizeQuiet(int32_t w, int32_t h) {
        width = w;
        height = h;
    }

    ControllerList* scene;
    Camera* camera;
    StarField* stars;
};
