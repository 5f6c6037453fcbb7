// A frame of the 3D race view flying along track 1, written as a PNG to look at.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render3d/camera.h"
#include "engine/render3d/star_field.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "host/headless/headless.h"
#include "tests/tools/data/track_data_support.h"

namespace {

class TrackFrame : public track_data_test::TrackDataFixture {};

TEST_F(TrackFrame, FlyingAlongTrackOne) {
    ASSERT_TRUE(Load(1)) << track->error;
    constexpr int kW = 240, kH = 320;
    Camera camera(0, kH, 0, kW, kW, 16);
    camera.flags = kCameraClearColour;
    GameScene scene;
    scene.SetCamera(&camera);
    TrackViewContext context;
    context.scene = &scene;
    std::vector<uint16_t> frame(kW * kH, 0);
    DrawTarget target;
    target.pixels = frame.data();
    target.yPitch = kW * 2;
    target.clip = Rect{0, 0, kW, kH};

    // The chase camera a little above and behind a ship on the first straight.
    const int32_t one = 65536;
    camera.position = Vec3Wide{0, -one / 2, 30 * one};
    camera.LookAt(Vec3{0, 0, one}, Vec3{0, -one, 0});
    TrackViewShip ship;
    ship.currentNode = track->trackNodes[2];
    ship.position = Vec3{0, 0, 34 * one};
    ship.axisDirection = Vec3{0, 0, one};
    track->DeactivateAll(context);
    track->UpdateVisibleTrack(ship, &camera, context);
    BeginSceneFrame(nullptr, nullptr, frame.data(), &scene, &camera);
    scene.Render(target, nullptr);
    EXPECT_TRUE(host::headless::SavePng565("track01_frame.png", frame, kW, kH));

    int lit = 0;
    for (uint16_t p : frame) lit += p != 0;
    EXPECT_GT(lit, 0);
    track->FreeTrack(&scene);
}

}  // namespace
