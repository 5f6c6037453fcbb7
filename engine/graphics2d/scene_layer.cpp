/*
 * Wraps a scene and camera as a layer that owns a star field built from starFlags and starts the
 * scene frame on each draw.
 */
#include "engine/graphics2d/scene_layer.h"

#include "engine/render3d/star_field.h"

SceneLayer::SceneLayer(ControllerList* sceneList, Camera* sceneCamera, uint32_t starFlags)
    : scene(sceneList), camera(sceneCamera), stars(new StarField(starFlags)) {
    flags = kScrollRedraws | kFollowsViewSize | kFollowsViewScroll;
}

SceneLayer::~SceneLayer() { delete stars; }

void SceneLayer::Draw(DrawTarget& target) { BeginSceneFrame(stars, this, target.pixels, scene, camera); }
