// The base of every game object in the 3D scene: track pieces and their objects, ships and
// billboards. Creators construct the Object3D part and then set these fields.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render3d/object3d.h"
#include "engine/render3d/vec3.h"

class GameSceneObject : public Object3D {
public:
    GameSceneObject() = default;
    ~GameSceneObject() override = default;

    int32_t Update(ControllerList* list, Camera* camera) override;
    // One step of the glow of a red, green or blue tinted object.
    void PulseTint();

    Vec3 velocity;          // displacement per update
    int32_t spinStep = 0;   // turn about the own Z axis per update, 1/4096 turn
    int32_t baseAngles[3] = {0, 0, 0};
    int32_t pulseCounter = 0;
    int32_t hideCounter = 0;  // an attached sprite skips its draws while above 0
    GameSceneObject* chainedChild = nullptr;
    // Track pieces only: race\setup.txt values 5 to 8 (16.16, 16.16, integer, integer), given
    // to each piece when the track shows it.
    int32_t pieceParams[4] = {0, 0, 0, 0};
    // Brake and booster fields only: the walls of the tube around the field, which its draw is
    // cut to (Object3D::clipPlanes points here).
    std::unique_ptr<ClipPlane[]> hollow;
    // The value game code moves; it hides the node's wide position, which each draw pass
    // copies from it (SyncScenePosition).
    Vec3 position;
};
