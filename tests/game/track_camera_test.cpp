// The chase camera flown over a lap of every track, as a player sees the race: the camera stays
// inside the tube and the view shows tube, not the empty background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render3d/camera.h"
#include "engine/render3d/star_field.h"
#include "game/game_scene.h"
#include "tests/game/race_test_support.h"
#include "tests/game/track_geometry.h"

namespace {

using track_geometry::DistanceFromTrack;
using track_geometry::Of;

class ChaseCameraLap : public race_test::RaceFixture, public ::testing::WithParamInterface<int> {
protected:
    // The share of the 3D view that the scene leaves as background (black).
    double BackgroundShare() {
        const int32_t w = display->width, top = race->layout.CameraTop, bottom = race->layout.CameraBottom;
        DrawScene(frame);
        int64_t black = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = 0; x < w; ++x) black += frame[static_cast<size_t>(y) * w + x] == 0;
        return static_cast<double>(black) / (static_cast<double>(w) * (bottom - top));
    }
    std::vector<uint16_t> frame;
};

// The computer flies the player's ship; every sixth update (a fifth of a second) the camera's
// distance from the tube's centre line is taken and the view drawn. A camera past the wall by
// less than the near plane's reach sees no further than the wall.
TEST_P(ChaseCameraLap, StaysInsideTheTubeAndSeesIt) {
    ASSERT_NO_FATAL_FAILURE(StartComputerFlownRace(GetParam()));
    const double radius = race->track->trackHalfTubeSize / 65536.0 + 0.1;
    int updates = 0;
    while (Racing() && race->ships[0]->lap < 2 && updates < 6000) {
        race->Update();
        if (++updates % 6) continue;
        const double distance = DistanceFromTrack(*race->track, Of(race->camera->position));
        EXPECT_LE(distance, radius) << "update " << updates;
        const double background = BackgroundShare();
        EXPECT_LT(background, 0.5) << "update " << updates;
    }
    EXPECT_EQ(race->ships[0]->lap, 2) << "the lap was not flown";
}

// After the finish the camera circles the resting ship; it must not swing out through the wall.
TEST_P(ChaseCameraLap, CirclesTheFinishedShipInsideTheTube) {
    ASSERT_NO_FATAL_FAILURE(StartComputerFlownRace(GetParam()));
    int updates = 0;
    while (Racing() && !race->ships[0]->Finished() && updates < 30000) {
        race->Update();
        ++updates;
    }
    ASSERT_TRUE(race->ships[0]->Finished()) << "the race was not finished";
    const double radius = race->track->trackHalfTubeSize / 65536.0 + 0.1;
    for (int after = 1; Racing() && after <= 600; ++after) {
        race->Update();
        if (after % 6) continue;
        EXPECT_LE(DistanceFromTrack(*race->track, Of(race->camera->position)), radius) << "update " << after << " after the finish";
        EXPECT_LT(BackgroundShare(), 0.5) << "update " << after << " after the finish";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, ChaseCameraLap, ::testing::Range(1, 25));

}  // namespace
