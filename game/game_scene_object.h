// The base of every game object in the 3D scene: an Object3D with the fields game code moves.
#pragma once

#include <cstdint>

#include "engine/render3d/object3d.h"
#include "engine/render3d/vec3.h"

class GameSceneObject : public Object3D {
public:
    int32_t Update(ControllerList*, Camera*) override { return 1; }

    Vec3 velocity;
    int32_t spinStep = 0;
    int32_t baseAngles[3] = {0, 0, 0};
    int32_t pulseCounter = 0;
    int32_t hideCounter = 0;
    GameSceneObject* chainedChild = nullptr;
    Vec3 position;
};
