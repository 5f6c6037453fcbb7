// The game's 3D scene: objects drawn farthest first, then on top of nothing but the depth buffer
// the track pieces, newest first, each with its faces sorted. Owns neither list's members.
#pragma once

#include <cstdint>

#include "engine/core/draw_target.h"
#include "engine/render3d/scene_node.h"

class GameSceneObject;

class GameScene : public ControllerList {
public:
    static constexpr int32_t kMaxDrawnObjects = 300;

    explicit GameScene(void* userWord = nullptr) : ControllerList(userWord) {}

    int32_t DrawAll(const DrawTarget& target, Camera* keyCamera) override { return Render(target, keyCamera); }
    // Pieces first, then the objects by falling distance to keyCamera (the scene camera when null).
    virtual int32_t Render(const DrawTarget& target, Camera* keyCamera);
    // Attach with the chained children; an object already in keeps its place.
    virtual void AddObject(GameSceneObject* object);
    virtual void RemoveObject(GameSceneObject* object);

    void LinkTrackPiece(GameSceneObject* piece);
    void UnlinkTrackPiece(GameSceneObject* piece);

    DrawTarget currentTarget;
    SceneNode* firstTrackPiece = nullptr;
    int32_t linkCounter = 0;
};
