#include "game/game_app.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/sound_manager.h"
#include "engine/screens/screen.h"
#include "game/random.h"
#include "tests/engine/screens/script_test_support.h"

namespace {

// Writes down the keys it is given.
class KeyProbe : public Screen {
public:
    KeyProbe() : Screen(nullptr, "probe") {}
    int32_t OnKey(int32_t direction, int32_t gameKey, int32_t virtualKey) override {
        keys.push_back(std::to_string(direction) + "," + std::to_string(gameKey) + "," + std::to_string(virtualKey));
        return 1;
    }
    std::vector<std::string> keys;
};

TEST(GameAppTest, FocusAndPowerReachTheSoundAndTheScreenOnlyWhereThereIsOne) {
    host::headless::Reset();
    GameApp* game = new GameApp();
    KeyProbe* probe = new KeyProbe();
    game->AddScreen(probe);
    game->OnFocusLost();  // no screen yet
    game->currentScreen = probe;
    game->OnFocusLost();  // no sound
    game->OnFocusGained();
    game->OnPowerSuspend();
    game->OnPowerResume();
    EXPECT_EQ(probe->keys, std::vector<std::string>{"-1,-1,-1"});

    script_test::RecordingBackend backend;
    game->soundManager = new SoundManager(backend);
    game->soundManager->Init(2, 256, 256);
    game->OnFocusLost();
    EXPECT_EQ(probe->keys.size(), 2u);
    game->OnFocusGained();
    game->OnPowerResume();
    EXPECT_TRUE(game->soundManager->IsOpen());
    delete game->soundManager;
    game->currentScreen = nullptr;
    delete game;
}

TEST(GameAppTest, ShipLoadFlagsClear) {
    GameApp* game = new GameApp();
    for (int32_t& f : game->shipLoadedFlags) f = 1;
    game->ClearShipLoadFlags();
    for (int32_t f : game->shipLoadedFlags) EXPECT_EQ(f, 0);
    delete game;
}

TEST(GameAppTest, CheckedNumbersFallBackInsideTheirRanges) {
    const struct {
        int32_t value, ship, track, season;
    } cases[] = {{0, 1, 1, 0}, {1, 1, 1, 1}, {6, 6, 6, 3}, {7, 1, 7, 3}, {24, 1, 24, 3}, {25, 1, 1, 3}, {-3, 1, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CheckedShip(c.value), c.ship) << c.value;
        EXPECT_EQ(CheckedTrack(c.value), c.track) << c.value;
        EXPECT_EQ(CheckedSeason(c.value), c.season) << c.value;
    }
}

TEST(RandomTest, ASeedReplaysItsSequenceWithinRange) {
    std::vector<int32_t> first, again;
    SeedRandom(4242);
    for (int i = 0; i < 1000; ++i) first.push_back(Random());
    SeedRandom(4242);
    for (int i = 0; i < 1000; ++i) again.push_back(Random());
    EXPECT_EQ(first, again);
    std::set<int32_t> distinct(first.begin(), first.end());
    EXPECT_GT(distinct.size(), 900u);
    for (int32_t v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kRandomMax);
    }
    SeedRandom(4243);
    EXPECT_NE(Random(), first[0]);
}

}  // namespace
