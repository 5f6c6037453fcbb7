/*
 * AttachedSprite places a billboard at its parent's rotated offset, or at a fixed point when it
 * has no parent. It advances its animation frame every drawsPerFrame draws, keeping the large,
 * medium and small sprites of its LodSpriteSet on the same frame. Each Draw moves the anchor into
 * camera space, picks a sprite by projected size, and blits it only when it fits the view and is
 * nearer than the depth stored at its clamped anchor pixel. SetInScene and ClearInScene report
 * only real changes of inScene, and EffectGroup uses them to attach its single flame sprite to a
 * GameScene without attaching it twice.
 */
#include "game/attached_sprite.h"

#include "engine/core/fixed_math.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/projection.h"
#include "game/game_scene.h"
#include "game/lod_sprite_set.h"

namespace {

// Anything nearer than this, or nearer than the camera's nearZ, is skipped, which also keeps the
// later division by rel.z away from zero and tiny depths.
constexpr int32_t kNearest = 6553;  // 0.1

// A billboard the eye is about to pass through would be zoomed past the whole view and cover it
// for a frame or two; one wider or taller than the view is left out instead.
bool FitsView(const Sprite& sprite, const RasterTarget& t) {
    // The zoom is applied with 10 fractional bits and rounded: a width of 64 at zoom 2048 gives
    // (131072 + 512) >> 10 = 128 pixels.
    const int64_t w = (static_cast<int64_t>(sprite.width) * sprite.zoom + 512) >> 10;
    const int64_t h = (static_cast<int64_t>(sprite.height) * sprite.zoom + 512) >> 10;
    return w <= t.x1 - t.x0 && h <= t.y1 - t.y0;
}

}  // namespace

// A parented sprite keeps only its offset, and FollowParent works out its position. An unparented
// one sets both its own position and the SceneNode copy from at. The clip rectangle is copied from
// the camera's target.
AttachedSprite::AttachedSprite(Object3D* parentObject, const Vec3& at, const Vec3& parentOffset, int32_t size,
                               Camera* camera, LodSpriteSet* set, int32_t draws)
    : parent(parentObject), spriteSet(set), worldSize(size), drawsPerFrame(draws) {
    if (parent) {
        offset = parentOffset;
    } else {
        position = at;
        SceneNode::position = Vec3Wide{at.x, at.y, at.z};
    }
    if (camera) {
        clip.top = camera->target.y0;
        clip.left = camera->target.x0;
        clip.right = camera->target.x1;
        clip.bottom = camera->target.y1;
    }
    // Calling FollowParent here gives a parented sprite a valid position before its first Draw.
    FollowParent();
}

void AttachedSprite::FollowParent() {
    if (!parent) return;
    Vec3 p = offset;
    TransformVector(p, parent->rotation);
    // Every parent in the game is a game object, whose own position is what moves.
    Vec3::Add(p, static_cast<GameSceneObject*>(parent)->position);
    position = p;
}

// Update does nothing but report keep.
int32_t AttachedSprite::Update(ControllerList* /*list*/, Camera* /*camera*/) { return keep; }

// Returns 1 only when inScene actually changes from 0 to 1, so callers attach the sprite only on
// that change.
int32_t AttachedSprite::SetInScene() {
    if (inScene != 0) return 0;
    inScene = 1;
    return 1;
}

int32_t AttachedSprite::ClearInScene() {
    if (inScene != 1) return 0;
    inScene = 0;
    return 1;
}

void AttachedSprite::Draw(ControllerList* list, Camera* camera) {
    // While hideCounter is positive, each draw is used up counting it down, and both the animation
    // and the chained child are skipped.
    if (hideCounter > 0) {
        --hideCounter;
        return;
    }
    if (spriteSet && spriteSet->large) {
        ++drawCount;
        // With drawsPerFrame 3 the frame advances on draws 3, 6, 9 and so on; zero or a negative
        // value acts as 1.
        if (drawCount % (drawsPerFrame > 0 ? drawsPerFrame : 1) == 0) {
            ++frame;
            const SpriteData* data = spriteSet->large->data;
            // The frame wraps to 0 past the large sprite's last frame, and also when it has no
            // stripe data. The medium and small sprites then follow the same index.
            if (!data || data->Stripes == 0 || frame >= spriteSet->large->FrameCount()) frame = 0;
            spriteSet->large->SetFrame(frame);
            if (spriteSet->medium) spriteSet->medium->SetFrame(frame);
            if (spriteSet->small) spriteSet->small->SetFrame(frame);
        }
    }
    FollowParent();
    if (camera && spriteSet) {
        Vec3 rel{WrapSub(position.x, static_cast<int32_t>(camera->position.x)),
                 WrapSub(position.y, static_cast<int32_t>(camera->position.y)),
                 WrapSub(position.z, static_cast<int32_t>(camera->position.z))};
        TransformVector(rel, camera->view);
        if (rel.z > kNearest && rel.z > camera->nearZ) {
            ViewVertex v;
            v.x = rel.x;
            v.y = rel.y;
            v.z = rel.z;
            ProjectPoint(*camera, v);
            // This is the apparent size used to choose a level of detail. For example, worldSize
            // 19661 at rel.z 65536 gives 80531456 / 65536 = 1228.
            const auto size = static_cast<int32_t>((static_cast<int64_t>(worldSize) * 4096) / rel.z);
            Sprite* sprite = spriteSet->Select(size, v.screenX, v.screenY, 32);
            const RasterTarget& t = camera->target;
            if (sprite && sprite->zoom != 0 && t.depth && FitsView(*sprite, t)) {
                const int32_t w = sprite->width, h = sprite->height;
                // The anchor counts as off screen only when it lies more than one sprite width or
                // height outside the target.
                const bool off = v.screenX < t.x0 - w || v.screenX >= t.x1 + w || v.screenY < t.y0 - h ||
                                 v.screenY >= t.y1 + h;
                if (!off && t.x1 > t.x0 && t.y1 > t.y0) {
                    const int32_t dx = Clamp(v.screenX, t.x0, t.x1 - 1);
                    const int32_t dy = Clamp(v.screenY, t.y0, t.y1 - 1);
                    const uint16_t depth = t.depth[dy * t.pitch + dx];
                    // The view depth is brought to the depth buffer's scale with >> 9, and the
                    // sprite draws only when it is strictly nearer than the stored value.
                    if ((rel.z >> 9) < depth) {
                        sprite->SetAlpha(alphaLevel / 20);
                        BlitSprite(nullptr, static_cast<GameScene*>(list)->currentTarget, *sprite, &clip);
                    }
                }
            }
        }
    }
    // The chained child is drawn even when this sprite itself was culled.
    if (chainedChild) chainedChild->Draw(list, camera);
}

EffectGroup::EffectGroup(GameSceneObject* shipObject, LodSpriteSet* flames, LodSpriteSet* nitro, Camera* camera)
    : ship(shipObject), flameSet(flames), nitroSet(nitro) {
    // The flame is parented to the ship with an offset of -39322 on z and a world size of 19661,
    // and it advances one frame on every draw.
    flame = new AttachedSprite(ship, Vec3{}, Vec3{0, 0, -39322}, 19661, camera, flameSet, 1);
}

EffectGroup::~EffectGroup() { delete flame; }

void EffectGroup::AddToScene(GameScene* scene) {
    // shownCount is capped at 1, and only that value attaches the flame.
    if (shownCount > 1) shownCount = 1;
    if (shownCount == 1 && flame->SetInScene()) scene->Attach(flame);
}

void EffectGroup::RemoveFromScene(GameScene* scene) {
    if (shownCount == 1 && flame->ClearInScene()) scene->Detach(flame);
}
