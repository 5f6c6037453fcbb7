// Every generated track can be raced to the finish by a player: the slowest ship, the steering
// keys held only where a player must steer (see support/pilot.h), and nothing else. A track the
// player's ship cannot get through (a climb that leaves its plane, a tube that turns it round for
// good) leaves it standing on one spot until the limit.
#include <gtest/gtest.h>

#include <string>

#include "game/track_node.h"
#include "support/pilot.h"
#include "tests/game/race_test_support.h"

namespace {

// The first ship needs about 7,800 updates for the cup's two long laps.
constexpr int kUpdateLimit = 16000;
// Computer drivers give up on a node after 160 updates; a player held there five times as long
// is stuck.
constexpr int kStuckUpdates = 800;

class PlayerDrive : public race_test::RaceFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PlayerDrive, TheFirstShipReachesTheFinish) {
    TheGame->currentTrack = GetParam();
    EnterRace();
    ASSERT_TRUE(Racing());
    StartTheRace();
    const Ship& player = *race->ships[race->playerIndex];
    ASSERT_FALSE(player.computerDriven);
    pilot::Hand held = pilot::Hand::kNone;
    const TrackNode* node = nullptr;
    int since = 0, longest = 0, longestAt = -1, updates = 0;
    while (Racing() && !player.Finished() && updates < kUpdateLimit && since < kStuckUpdates) {
        pilot::Drive(player, held, [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); });
        race->Update();
        ++updates;
        if (player.currentNode != node) {
            node = player.currentNode;
            since = 0;
        } else if (++since > longest) {
            longest = since;
            longestAt = node ? node->nodeSequence : -1;
        }
    }
    EXPECT_TRUE(player.Finished()) << "lap " << player.lap << " of " << player.laps << ", at node "
                                   << (node ? node->nodeSequence : -1) << " after " << updates << " updates";
    EXPECT_LT(longest, kStuckUpdates) << "held at node " << longestAt;
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, PlayerDrive, ::testing::Range(1, 25),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return "Track" + std::to_string(info.param); });

}  // namespace
