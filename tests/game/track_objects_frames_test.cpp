// What stands in the tubes, seen over a lap of every track: sprites drawn with their background
// left out (no pixel of the key colour reaches the frame), and decorations on the wall, clear of
// the middle of the tube where the ships and the camera fly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model.h"
#include "engine/render3d/model_instance.h"
#include "game/track_node.h"
#include "tests/game/race_test_support.h"
#include "tests/game/track_geometry.h"

namespace {

using track_geometry::DistanceFromTrack;
using track_geometry::Of;

constexpr uint16_t kKeyColour = 0xF81F;

class TrackObjectsLap : public race_test::RaceFixture, public ::testing::WithParamInterface<int> {
protected:
    // Key-coloured pixels of the 3D view drawn now.
    int KeyPixels() {
        DrawScene(frame);
        const int32_t w = display->width;
        int n = 0;
        for (int32_t y = race->layout.CameraTop; y < race->layout.CameraBottom; ++y)
            for (int32_t x = 0; x < w; ++x) n += frame[static_cast<size_t>(y) * w + x] == kKeyColour;
        return n;
    }
    // With VORN_OBJECT_SHOTS set, the view is saved there as <prefix>_<race clock>.png.
    void Shot(const std::string& prefix) {
        const char* folder = std::getenv("VORN_OBJECT_SHOTS");
        if (!folder || !*folder) return;
        DrawScene(frame);
        host::headless::SavePng565(std::string(folder) + "/" + prefix + "_" + std::to_string(TheGame->raceClock) + ".png",
                                   frame, display->width, race->layout.CameraBottom);
    }

    std::vector<uint16_t> frame;
};

// The computer flies the player's ship round one lap; every eighth update (a quarter second) the
// view is drawn and searched for the key colour.
TEST_P(TrackObjectsLap, NoKeyColourInTheView) {
    ASSERT_NO_FATAL_FAILURE(StartComputerFlownRace(GetParam()));
    std::string where;
    int updates = 0, frames = 0;
    while (Racing() && race->ships[0]->lap < 2 && updates < 4000) {
        race->Update();
        if (++updates % 8) continue;
        ++frames;
        const int n = KeyPixels();
        if (n > 0 && where.size() < 200) where += " " + std::to_string(n) + " at " + std::to_string(TheGame->raceClock) + ";";
    }
    EXPECT_EQ(race->ships[0]->lap, 2) << "the lap was not flown";
    EXPECT_TRUE(where.empty()) << "key-coloured pixels (count at race clock):" << where << " of " << frames << " frames";
}

// Ship centres keep within 0.6 of the tube's half size (1.2) of the centre line; the hulls reach
// a little further. The tube's corners lie 2.0 from it.
constexpr double kRacingRoom = 1.45, kTubeCorner = 2.0;

// Every decoration of the track as the race builds it stands on the wall: no edge of its model,
// and no sprite's anchor, lies within the room the ships race in or beyond the tube, where nobody
// sees it. (Pick-ups stand in that room to be taken; boosters, brake fields and obstacles to be met.)
TEST_P(TrackObjectsLap, DecorationsStandOnTheWalls) {
    TheGame->currentTrack = GetParam();
    EnterRace();
    ASSERT_TRUE(Racing());
    const Track& track = *race->track;
    for (int32_t i = 0; i < track.trackNodeCount; ++i) {
        const TrackNode& n = *track.trackNodes[i];
        if (!n.nodeObject) continue;
        const GameSceneObject& object = *n.nodeObject;
        std::vector<track_geometry::P> points;
        if (n.nodeObjectType == kNodeObjectSprite) {
            points.push_back(Of(object.position));
        } else if (n.nodeObjectType == kNodeObjectDecoration) {
            const ModelInstance* instance = GetModelInstance(object.lod[1]);
            ASSERT_TRUE(instance && instance->model) << "node " << i;
            const Model& model = *instance->model;
            auto world = [&](int32_t v) {
                Vec3 p = model.vertices[v];
                TransformVector(p, object.rotation);
                Vec3::Add(p, object.position);
                return Of(p);
            };
            // Along every edge of every face: a bar across the tube has its corners at the wall.
            for (int32_t f = 0; f < model.faceCount; ++f) {
                const ModelFace& face = model.faces[f];
                for (int32_t c = 0; c < face.CornerCount(); ++c) {
                    const track_geometry::P a = world(face.corners[c].index);
                    const track_geometry::P b = world(face.corners[(c + 1) % face.CornerCount()].index);
                    for (int k = 0; k < 8; ++k) points.push_back(track_geometry::Along(a, track_geometry::Minus(b, a), k / 8.0));
                }
            }
        } else {
            continue;
        }
        double nearest = 1e300, farthest = 0;
        for (const track_geometry::P& p : points) {
            const double d = DistanceFromTrack(track, p);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        EXPECT_LE(farthest, kTubeCorner + 0.01) << "node " << i << " (sequence " << n.nodeSequence << "), object type "
                                               << n.nodeObjectType;
        EXPECT_GE(nearest, kRacingRoom) << "node " << i << " (sequence " << n.nodeSequence << "), object type "
                                        << n.nodeObjectType;
    }
}

// The views to look at: tracks 16, 21 and 24 flown for 100 seconds, a frame every eighth update
// saved into the folder VORN_OBJECT_SHOTS names:
//   VORN_OBJECT_SHOTS=/tmp/shots vorn_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Shots'
TEST_F(TrackObjectsLap, DISABLED_Shots) {
    for (int track : {16, 21, 24}) {
        SCOPED_TRACE("track " + std::to_string(track));
        if (track != 16) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(StartComputerFlownRace(track));
        for (int updates = 1; Racing() && updates <= 3125; ++updates) {
            race->Update();
            if (updates % 8 == 0) Shot("track" + std::to_string(track));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, TrackObjectsLap, ::testing::Range(1, 25));

}  // namespace
