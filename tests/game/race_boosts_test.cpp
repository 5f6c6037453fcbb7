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

// A player who steers for the pick-ups on track GetParam(), from the start until the first lap or
// the whole race is behind it, spending each boost as soon as the last one has run out, or never. Returns the
// updates it took.
class PickupDriver : public race_test::RaceFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    int Drive(bool wholeRace, bool useBoosts) {
        TheGame->currentTrack = GetParam();
        EnterRace();
        EXPECT_TRUE(Racing());
        StartTheRace();
        const Ship& player = Player();
        const int32_t laps = wholeRace ? player.laps : 1;
        pilot::Hand held = pilot::Hand::kNone;
        int updates = 0;
        for (; Racing() && player.lap <= laps && updates < laps * kLapLimit; ++updates) {
            pilot::Hold(pilot::SteerForPickups(player), held, [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); });
            if (useBoosts && player.boosts > 0 && player.boostTime == 0) {
                KeyDown(8);
                KeyUp(8);
            }
            race->Update();
        }
        EXPECT_EQ(player.lap, laps + 1) << "after " << updates << " updates";
        return updates;
    }
    const Ship& Player() const { return *race->ships[race->playerIndex]; }
};

using PickupDrive = PickupDriver;

TEST_P(PickupDrive, HoldsABoostByTheEndOfTheFirstLap) {
    const int updates = Drive(false, false);
    EXPECT_GE(Player().boosts, 1);
    std::printf("track %2d: %d boosts after lap 1 (%d updates)\n", GetParam(), Player().boosts, updates);
}

using BoostedRace = PickupDriver;

TEST_P(BoostedRace, UsingTheBoostsFinishesSooner) {
    Drive(true, false);
    const int32_t plain = Player().raceTime;
    // The same race again from the same seed, the boosts spent.
    TearDown();
    SetUp();
    Drive(true, true);
    const int32_t boosted = Player().raceTime;
    EXPECT_LT(boosted, plain);
    std::printf("track %d: %d updates without boosts, %d using them\n", GetParam(), plain, boosted);
}

INSTANTIATE_TEST_SUITE_P(FirstTracks, BoostedRace, ::testing::Range(1, 4),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "Track" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(EveryTrack, PickupDrive, ::testing::Range(1, 25),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "Track" + std::to_string(info.param); });

}  // namespace
