// Boosts are there to be won on every track: a player who steers for the pick-ups holds a boost
// by the end of the first lap, and using them brings the ship home sooner.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/track_node.h"
#include "support/pilot.h"
#include "tests/game/race_test_support.h"

namespace {

// The free ship's slowest first lap, the cup's, takes about 3,100 updates.
constexpr int kLapLimit = 6000;

class PickupDrive : public race_test::RaceFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PickupDrive, HoldsABoostByTheEndOfTheFirstLap) {
    TheGame->currentTrack = GetParam();
    EnterRace();
    ASSERT_TRUE(Racing());
    StartTheRace();
    const Ship& player = *race->ships[race->playerIndex];
    pilot::Hand held = pilot::Hand::kNone;
    int updates = 0;
    while (Racing() && player.lap == 1 && updates < kLapLimit) {
        pilot::Hold(pilot::SteerForPickups(player), held, [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); });
        race->Update();
        ++updates;
    }
    ASSERT_EQ(player.lap, 2) << "after " << updates << " updates";
    EXPECT_GE(player.boosts, 1);
    std::printf("track %2d: %d boosts after lap 1 (%d updates)\n", GetParam(), player.boosts, updates);
}

// The pick-up driver's race time, spending each boost as soon as the last one has run out, or
// never.
class BoostedRace : public race_test::RaceFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    int32_t PickupRaceTime(bool useBoosts) {
        TheGame->currentTrack = GetParam();
        EnterRace();
        EXPECT_TRUE(Racing());
        StartTheRace();
        const Ship& player = *race->ships[race->playerIndex];
        pilot::Hand held = pilot::Hand::kNone;
        for (int updates = 0; Racing() && !player.Finished() && updates < 3 * kLapLimit; ++updates) {
            pilot::Hold(pilot::SteerForPickups(player), held, [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); });
            if (useBoosts && player.boosts > 0 && player.boostTime == 0) {
                KeyDown(8);
                KeyUp(8);
            }
            race->Update();
        }
        EXPECT_TRUE(player.Finished());
        return player.raceTime;
    }
};

TEST_P(BoostedRace, UsingTheBoostsFinishesSooner) {
    const int32_t plain = PickupRaceTime(false);
    // The same race again from the same seed, the boosts spent.
    TearDown();
    SetUp();
    const int32_t boosted = PickupRaceTime(true);
    EXPECT_LT(boosted, plain);
    std::printf("track %d: %d updates without boosts, %d using them\n", GetParam(), plain, boosted);
}

INSTANTIATE_TEST_SUITE_P(FirstTracks, BoostedRace, ::testing::Range(1, 4),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "Track" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(EveryTrack, PickupDrive, ::testing::Range(1, 25),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "Track" + std::to_string(info.param); });

}  // namespace
