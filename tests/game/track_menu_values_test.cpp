// The sample data set's 24 race files as the menu and the race read them: the names and season
// values through the start-up reader, the laps, opponent classes and checkpoint names through the
// track builder, and the tracks' shapes against the descriptions the menu shows beside them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "game/track.h"
#include "tests/game/race_test_support.h"

namespace {

using race_test::RaceFixture;

class TrackMenuValuesTest : public RaceFixture {
protected:
    // The track as the race builds it.
    bool Build(Track& track, int32_t number) {
        TrackSettings settings;
        settings.track = number;
        settings.radiusSettingA = 52428;
        settings.radiusSettingB = 39321;
        settings.trackSoundName = TheGame->trackSoundPaths[number - 1];
        return track.LoadTrack(settings);
    }
};

TEST_F(TrackMenuValuesTest, NamesAndSeasonsAsTheCareerOffersThem) {
    GameApp& g = *TheGame;
    // Tracks 1-16 and 21-24 come round once a year, in the season of their place in their group;
    // 17-20 come in every season, two of them resting each year.
    struct Case {
        int32_t year, season;
        std::set<int32_t> offered;
    } cases[] = {
        {2031, 0, {1, 5, 9, 13, 17, 18, 21}},  {2031, 3, {4, 8, 12, 16, 17, 18, 24}},
        {2032, 1, {2, 6, 10, 14, 19, 20, 22}}, {2032, 2, {3, 7, 11, 15, 19, 20, 23}},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " season " << c.season);
        g.careerYear = c.year;
        g.careerSeason = c.season;
        for (TrackInfo& info : g.trackInfo) info = TrackInfo{};
        g.ReadTrackInfoFiles();
        std::set<int32_t> offered;
        for (int32_t t = 1; t <= kTrackCount; ++t) {
            const TrackInfo& info = g.trackInfo[t - 1];
            if (info.seasonValue != 0) offered.insert(t);
            EXPECT_EQ(info.seasonValue, g.trackSeasonValues[t - 1][c.season]);
            EXPECT_EQ(info.numberQuarter, t * 65536 / 4);
            const size_t length = strnlen(info.name, sizeof info.name);
            EXPECT_GT(length, 2u) << "track " << t;
            EXPECT_LT(length, sizeof info.name) << "track " << t;
            names.insert(info.name);
        }
        EXPECT_EQ(offered, c.offered);
    }
    EXPECT_EQ(names.size(), 24u);  // no two tracks share a name
}

TEST_F(TrackMenuValuesTest, LapsOpponentsAndCheckpointNamesAsTheRaceReadsThem) {
    int32_t previousClass = 1;
    for (int32_t t = 1; t <= kTrackCount; ++t) {
        SCOPED_TRACE(testing::Message() << "track " << t);
        Track track;
        ASSERT_TRUE(Build(track, t)) << track.error;
        EXPECT_GE(track.raceLaps, 1);
        EXPECT_LE(track.raceLaps, 3);
        // Opponents grow stronger along the list, from the first ship to the sixth.
        EXPECT_GE(track.opponentClass, previousClass);
        EXPECT_LE(track.opponentClass, 6);
        previousClass = track.opponentClass;
        // Every checkpoint gate has its two lines in the list, and no name is left over.
        for (int32_t c = 1; c <= 9; ++c) {
            const CheckpointName& name = track.checkpointNames[c];
            if (c <= track.checkpointCounter) {
                EXPECT_GT(std::strlen(name.line1), 0u) << "checkpoint " << c;
                EXPECT_GT(std::strlen(name.line2), 0u) << "checkpoint " << c;
            } else {
                EXPECT_EQ(name.line1[0], 0) << "checkpoint " << c;
            }
        }
    }
    EXPECT_EQ(previousClass, 6);
}

// What each track's description promises, seen in the built track.
TEST_F(TrackMenuValuesTest, EachTrackIsWhatItsDescriptionSays) {
    GameApp& g = *TheGame;
    g.FillDescriptions();
    struct Case {
        int32_t track;
        const char* says;  // a part of the description
        int32_t forks;     // -1: any
        int32_t flat;      // 1: every piece in one plane, 0: climbs, -1: either
        bool obstacles;
    } cases[] = {
        {1, "one-plane", 0, 1, false},   {2, "vertical", 0, 0, false},      {3, "3D curve", 0, 0, false},
        {4, "bumps", 0, 1, true},        {5, "horizontal splits", 2, 1, false}, {6, "short cuts", 1, -1, false},
        {7, "vertical stretch", 0, 0, false}, {8, "path up", 2, 0, false}, {10, "vertical plane", 0, 0, false},
        {12, "climb", 0, 0, false},      {15, "gravity", 0, 0, false},      {18, "Three paths", 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track);
        EXPECT_NE(std::string(g.descriptions[c.track - 1]).find(c.says), std::string::npos) << g.descriptions[c.track - 1];
        Track track;
        ASSERT_TRUE(Build(track, c.track)) << track.error;
        int32_t forks = 0, low = INT32_MAX, high = INT32_MIN;
        bool obstacles = false;
        for (int32_t n = 0; n < track.trackNodeCount; ++n) {
            const TrackNode& node = *track.trackNodes[n];
            forks += node.branch != nullptr;
            obstacles |= node.nodeObjectType == kNodeObjectObstacle;
            for (const Vec3& p : node.nodePoints) {
                low = std::min(low, p.y);
                high = std::max(high, p.y);
            }
        }
        if (c.forks >= 0) { EXPECT_EQ(forks, c.forks); }
        if (c.flat >= 0) { EXPECT_EQ(high - low < 65536, c.flat == 1) << (high - low) / 65536.0; }
        EXPECT_EQ(obstacles, c.obstacles);
    }
}

}  // namespace
