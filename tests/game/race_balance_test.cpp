// The sample field's balance, raced on the headless host: a player who lets the walls steer the
// free ship keeps up with the pack on the easy tracks but not on the last; a better ship shows on
// an easy track and not on the harder ones; a player who steers a clean line, over climbs too,
// wins with the free ship on the easy tracks and with the best one on the last; and the field
// finishes seconds apart, not tenths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/track_node.h"
#include "support/pilot.h"
#include "tests/game/race_test_support.h"

namespace {

enum class Goal {
    kInThePack,  // behind someone, or first by less than 3 s
    kWins,
    kTrails,  // not first
};

struct Case {
    int32_t track, ship;
    bool steers;
    Goal goal;
};

constexpr Case kCases[] = {
    // The pick-ups a player takes without steering win nothing: the free ship still trails.
    {1, 1, false, Goal::kTrails},
    {1, 6, false, Goal::kInThePack},
    {1, 1, true, Goal::kWins},
    {2, 1, false, Goal::kInThePack},
    {2, 6, false, Goal::kInThePack},
    {8, 1, false, Goal::kInThePack},
    {8, 6, false, Goal::kWins},
    {10, 1, false, Goal::kInThePack},
    {10, 6, false, Goal::kTrails},
    {12, 1, false, Goal::kInThePack},
    {24, 1, false, Goal::kTrails},
    {24, 6, false, Goal::kTrails},
    // Climbs and drops flown with the pitch keys win with the free ship.
    {2, 1, true, Goal::kWins},
    {10, 1, true, Goal::kWins},
    {12, 1, true, Goal::kWins},
    {24, 1, true, Goal::kTrails},
    {24, 6, true, Goal::kWins},
};

constexpr double kSecondsPerUpdate = 0.032;

class Balance : public race_test::RaceFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Balance, ThePlayersPlaceAndTheSpreadOfTheField) {
    const Case c = GetParam();
    TheGame->currentTrack = c.track;
    TheGame->currentShip = c.ship;
    EnterRace();
    ASSERT_TRUE(Racing());
    StartTheRace();
    const Ship& player = *race->ships[race->playerIndex];
    pilot::Hand held = pilot::Hand::kNone;
    for (int n = 0; Racing() && race->finishedCount < race->shipCount && n < 20000; ++n) {
        if (c.steers) pilot::Drive(player, held, [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); });
        race->Update();
    }
    std::vector<double> others;
    for (int32_t i = 0; i < race->shipCount; ++i) {
        ASSERT_TRUE(race->ships[i]->Finished()) << "ship " << i;
        if (i != race->playerIndex) others.push_back(race->ships[i]->raceTime * kSecondsPerUpdate);
    }
    std::sort(others.begin(), others.end());
    const double mine = player.raceTime * kSecondsPerUpdate;
    std::string field;
    for (double t : others) field += " " + std::to_string(t);
    SCOPED_TRACE("player " + std::to_string(mine) + " s, the others" + field);
    switch (c.goal) {
        case Goal::kInThePack: EXPECT_LT(others.front() - mine, 3.0); break;
        case Goal::kWins: EXPECT_LT(mine, others.front()); break;
        case Goal::kTrails: EXPECT_GT(mine, others.front()); break;
    }
    std::vector<double> all = others;
    all.push_back(mine);
    std::sort(all.begin(), all.end());
    // Five places a second or more apart on average.
    EXPECT_GE(all.back() - all.front(), 4.0);
}

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return "Track" + std::to_string(c.track) + "Ship" + std::to_string(c.ship) + (c.steers ? "Steered" : "WallsSteer");
}

INSTANTIATE_TEST_SUITE_P(FreeRaces, Balance, ::testing::ValuesIn(kCases), Name);

}  // namespace
