// The generated ships loaded as the game loads them and drawn by the renderer: each ship alone
// at three levels of detail, and five of them on the start straight of track 1, written as PNGs
// to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/star_field.h"
#include "game/game_scene.h"
#include "game/ship.h"
#include "game/ship_math.h"
#include "game/vector_ops.h"
#include "host/headless/headless.h"
#include "tests/tools/data/ship_data_support.h"
#include "tests/tools/data/track_data_support.h"

namespace {

constexpr int kScreenW = 240, kScreenH = 320;

class ShipFrame : public track_data_test::TrackDataFixture {
protected:
    void SetUp() override {
        TrackDataFixture::SetUp();
        ship_data_test::WriteShipData();
    }

    std::unique_ptr<Ship> LoadShip(int32_t n, int32_t skin, int32_t tubeSet = 0) {
        std::unique_ptr<Ship> ship = ship_data_test::LoadSampleShip(n, tubeSet, skin);
        loaded = ship != nullptr;
        return ship;
    }

    void Frame(Camera& camera, GameScene& scene, const char* png) {
        frame.assign(kScreenW * kScreenH, 0);
        DrawTarget target;
        target.pixels = frame.data();
        target.yPitch = kScreenW * 2;
        target.clip = Rect{0, 0, kScreenW, kScreenH};
        BeginSceneFrame(nullptr, nullptr, frame.data(), &scene, &camera);
        scene.Render(target, nullptr);
        EXPECT_TRUE(host::headless::SavePng565(png, frame, kScreenW, kScreenH));
    }

    bool loaded = false;
    std::vector<uint16_t> frame;
};

// Each ship seen from behind and above, from the side, and at the far level.
TEST_F(ShipFrame, EveryShipDrawnAtItsThreeLevels) {
    for (int32_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE("ship " + std::to_string(n));
        std::unique_ptr<Ship> ship = LoadShip(n, 1);
        ASSERT_TRUE(loaded);
        for (int32_t level = 0; level < 3; ++level) {
            Camera camera(0, kScreenH, 0, kScreenW, kScreenW, 16);
            camera.flags = kCameraClearColour;
            GameScene scene;
            scene.SetCamera(&camera);
            ship->forcedLod = level;
            ship->position = Vec3{0, 0, 20 * kFixedOne};
            ship->rotation = shipmath::YawPitchRoll(level == 1 ? 1024 + 300 : 300, level == 1 ? 0 : 200, 0);
            scene.AddObject(ship.get());
            // Close for the near levels, the far level farther; hulls under a grid place wide.
            const int32_t back = level == 2 ? 2 * kFixedOne : kFixedOne * 6 / 5;
            camera.position = Vec3Wide{0, -kFixedOne / 2, 20 * kFixedOne - back};
            camera.LookAt(Vec3{0, 0, kFixedOne}, Vec3{0, -kFixedOne, 0});
            const std::string png = "ship" + std::to_string(n) + "_level" + std::to_string(level) + ".png";
            Frame(camera, scene, png.c_str());
            scene.RemoveObject(ship.get());
            int lit = 0;
            for (uint16_t p : frame) lit += p != 0;
            EXPECT_GT(lit, level == 2 ? 300 : 2000) << png;
        }
    }
}

// The start of a race on track 1: five ships on the grid, seen from the chase camera.
TEST_F(ShipFrame, FiveShipsOnTheGridOfTrackOne) {
    ASSERT_TRUE(Load(1)) << track->error;
    Camera camera(0, kScreenH, 0, kScreenW, kScreenW, 16);
    camera.flags = kCameraClearColour;
    GameScene scene;
    scene.SetCamera(&camera);
    TrackViewContext context;
    context.scene = &scene;
    const int32_t grid[5][3] = {{2, 0, 0}, {4, 1, 0}, {5, -1, 0}, {6, 0, 1}, {3, 0, -1}};
    std::vector<std::unique_ptr<Ship>> ships;
    for (int k = 0; k < 5; ++k) {
        ships.push_back(LoadShip(grid[k][0], k + 1));
        ASSERT_TRUE(loaded);
        Ship& s = *ships.back();
        // As the race places them, y 1.0; the opponents a little ahead so all show.
        s.position = Vec3{grid[k][1] * kFixedOne, kFixedOne, 10 * kFixedOne + (k == 0 ? 0 : (3 + 2 * grid[k][2]) * kFixedOne)};
        s.rotation = shipmath::YawPitchRoll(0, 0, k == 0 ? 120 : 0);
        scene.AddObject(&s);
    }
    // The chase camera's start distance, 6.1 behind the player's ship.
    camera.position = Vec3Wide{0, kFixedOne / 2, 10 * kFixedOne - 399770};
    camera.LookAt(Vec3{0, 0, kFixedOne}, Vec3{0, -kFixedOne, 0});
    TrackViewShip view;
    view.currentNode = track->firstNode;
    view.position = ships[0]->position;
    view.axisDirection = Vec3{0, 0, kFixedOne};
    track->DeactivateAll(context);
    track->UpdateVisibleTrack(view, &camera, context);
    Frame(camera, scene, "ships_on_grid.png");
    for (auto& s : ships) scene.RemoveObject(s.get());
    track->FreeTrack(&scene);
}

// The file for the other tube sets loads the same ship.
TEST_F(ShipFrame, HigherGradeTubeSetsLoadTheirOwnFile) {
    for (int32_t n = 1; n <= 6; ++n) {
        std::unique_ptr<Ship> ship = LoadShip(n, 3, 1);
        ASSERT_TRUE(loaded) << n;
        EXPECT_EQ(ship->noseDownAssist, n <= 3 ? 1 : 0) << n;
    }
}

}  // namespace
