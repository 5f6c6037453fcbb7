#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "game/game_scene_object.h"
#include "tools/writers/g3dm_writer.h"
#include "tests/tools/data/track_data_support.h"

namespace {

using track_data_test::TrackDataFixture;

bool Near(const Vec3& a, const Vec3& b) {
    return std::abs(a.x - b.x) <= 64 && std::abs(a.y - b.y) <= 64 && std::abs(a.z - b.z) <= 64;
}

std::string Show(const Vec3& v) {
    return "(" + std::to_string(v.x / 65536.0) + ", " + std::to_string(v.y / 65536.0) + ", " + std::to_string(v.z / 65536.0) + ")";
}

class GeneratedTracks : public TrackDataFixture {};

// Every track builds, is accepted, and is a closed drivable tube: each piece starts where the
// piece before it (or the fork it branches from, or the way that joins it) ends.
TEST_F(GeneratedTracks, EveryTrackBuildsAndCloses) {
    std::set<char> letters;
    for (int t = 1; t <= 24; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_TRUE(Load(t)) << track->error;
        const Track& k = *track;
        EXPECT_GE(k.raceLaps, 1);
        EXPECT_GE(k.opponentClass, 1);
        EXPECT_LE(k.opponentClass, 6);
        for (int n = 0; n < k.trackNodeCount; ++n) {
            const TrackNode* node = k.trackNodes[n];
            SCOPED_TRACE("node " + std::to_string(n));
            const Vec3& start = node->pieceModel->position;
            if (node->previous) {
                const Vec3& from = node->previous->branch == node ? node->previous->nodePoints[4] : node->previous->nodePoints[3];
                EXPECT_TRUE(Near(from, start)) << Show(from) << " " << Show(start);
            }
            if (node->joinFrom) {
                EXPECT_TRUE(Near(node->joinFrom->nodePoints[3], start));
            }
            EXPECT_TRUE(Near(node->next->pieceModel->position, node->nodePoints[3]) ||
                        node->next->joinFrom == node)
                << Show(node->nodePoints[3]);
        }
        EXPECT_TRUE(Near(k.firstNode->previous->nodePoints[3], Vec3{}));
        EXPECT_EQ(k.firstNode->previous->exitSide, 3);
        EXPECT_GT(k.lapEndDistances[0], 0);
    }
}

// The first tracks are short and plain; the last ones long and full of objects.
TEST_F(GeneratedTracks, GrowFromEasyToHard) {
    int nodes[25] = {}, objects[25] = {};
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        nodes[t] = track->trackNodeCount;
        objects[t] = track->trackObjectCount - track->trackNodeCount;
    }
    EXPECT_LT(nodes[1], nodes[24]);
    EXPECT_EQ(objects[1], 1);  // only the sign
    EXPECT_GT(objects[24], 10);
    for (int t = 1; t <= 23; ++t) EXPECT_LE(nodes[t], nodes[24]) << t;
    EXPECT_LT(nodes[24], 500);
}

TEST_F(GeneratedTracks, PreviewOfEveryTrackReadsTubeSetZero) {
    // The shading textures are the menu's.
    file_test::WriteProgramFile("materials/deep8.bmp", texbmp::CheckerBmp(32, 4, {20, 20, 20}, {40, 40, 60}));
    settings.preview = true;
    settings.previewScale = 66;
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        EXPECT_EQ(track->trackObjectCount, track->trackNodeCount);
    }
}

TEST_F(GeneratedTracks, SeasonTracksAndTubeSets) {
    // The tube set without walls carries the track of long straights: computer ships lose
    // their way in walled-off bends without it.
    ASSERT_TRUE(Load(16));
    EXPECT_EQ(track->tubeSet, 2);
    EXPECT_NE(track->collisionsOffSetting, 0);
    EXPECT_STREQ(track->shipFileNames[0], "ship1_x.txt");
    ASSERT_TRUE(Load(5));
    EXPECT_EQ(track->tubeSet, 1);
    EXPECT_EQ(track->collisionsOffSetting, 0);
    ASSERT_TRUE(Load(24));
    EXPECT_EQ(track->checkpointDistanceCount, 4 * track->raceLaps);
    EXPECT_STREQ(track->checkpointNames[4].line2, "Final Run");
}

}  // namespace
