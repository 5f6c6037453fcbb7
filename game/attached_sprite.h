// A billboard in the 3D scene: it follows a parent object, is scaled by its distance, hidden by
// the depth at its anchor and blitted straight into the frame.
#pragma once

#include <cstdint>

#include "engine/graphics2d/blitters.h"
#include "game/game_scene_object.h"

class Camera;
class GameScene;
class LodSpriteSet;

class AttachedSprite : public GameSceneObject {
public:
    AttachedSprite(Object3D* parent, const Vec3& position, const Vec3& offset, int32_t worldSize, Camera* camera,
                   LodSpriteSet* spriteSet, int32_t drawsPerFrame);
    ~AttachedSprite() override = default;

    void Draw(ControllerList* list, Camera* camera) override;
    int32_t ReservedQuery1() override { return 1; }
    int32_t Update(ControllerList* list, Camera* camera) override;

    int32_t SetInScene();
    int32_t ClearInScene();
    void FollowParent();

    SpriteClip clip;
    Object3D* parent = nullptr;
    LodSpriteSet* spriteSet = nullptr;
    int32_t worldSize = 0;
    int32_t alphaLevel = 32;
    int32_t inScene = 0;
    int32_t drawCount = 0;
    int32_t frame = 0;
    int32_t drawsPerFrame = 1;
    Vec3 offset;
    uint8_t keep = 1;
};

// The engine flame of one ship.
class EffectGroup : public Managed {
public:
    EffectGroup(GameSceneObject* ship, LodSpriteSet* flameSet, LodSpriteSet* nitroSet, Camera* camera);
    virtual ~EffectGroup();
    EffectGroup(const EffectGroup&) = delete;
    EffectGroup& operator=(const EffectGroup&) = delete;

    void AddToScene(GameScene* scene);
    void RemoveFromScene(GameScene* scene);

    GameSceneObject* ship;
    LodSpriteSet* flameSet;
    LodSpriteSet* nitroSet;  // kept, not drawn
    AttachedSprite* flame;
    int32_t shownCount = 0;
    int32_t secondChildCount = 0;
};
