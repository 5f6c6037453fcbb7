// The background node of every scene layer: a sky of fixed stars plotted before the scene.
#pragma once

#include <cstdint>

#include "engine/core/mat3.h"
#include "engine/render3d/scene_node.h"
#include "engine/render3d/vec3.h"

enum : uint32_t { kStarsOn = 4 };

class StarField : public SceneNode {
public:
    explicit StarField(uint32_t starFlags) : flags(starFlags) {}
    ~StarField() override { Clear(); }

    // With the stars on: generates the directions of starCount stars.
    void Prepare() override;
    void Draw(ControllerList* list, Camera* camera) override;
    // Frees the directions; no stars.
    void Clear();

    // (cos a sin b, -cos b, scale sin a sin b), angles in 1/4096 turn.
    static void DirectionFromAngles(Vec3& out, int32_t a, int32_t b, int32_t scale);

    uint32_t flags;
    int32_t starCount = 0;
    Vec3* directions = nullptr;
};

// v = M v with 8 fraction bits of each factor, all in 32 bits.
void RotateVectorCoarse(Vec3& v, const Mat3& m);

class Layer;

// Starts a 3D frame: the camera draws into `pixels`, its buffers are cleared and the stars
// plotted when they are on.
void BeginSceneFrame(StarField* stars, Layer* layer, uint16_t* pixels, ControllerList* scene, Camera* camera);
