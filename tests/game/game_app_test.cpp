/*
 * Tests how GameApp passes focus and power events to its current screen and sound manager, how the
 * checked ship, track and season numbers fall back into range, and that a seeded random sequence
 * replays. KeyProbe and OutputLog only record what reaches them, so each expectation compares
 * their logs after one call. The focus test depends on its order: the screen is set first and then
 * the sound manager, and Take() empties the output log between events so each check sees one
 * event's calls.
 */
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
        // Each key is kept as "direction,gameKey,virtualKey", so the focus event shows up as
        // "-1,-1,-1".
        keys.push_back(std::to_string(direction) + "," + std::to_string(gameKey) + "," + std::to_string(virtualKey));
        return 1;
    }
    std::vector<std::string> keys;
};

// A sound output that plays nothing and writes down when it opens, closes, falls silent and
// comes back.
class OutputLog final : public host::audio::Backend {
public:
    std::vector<std::string> calls;
    // Returns the calls logged so far and empties the log, so the next check starts from nothing.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    // Always reports success, so opening the output never fails in these tests.
    bool Open(int32_t, host::audio::MixerKind, int32_t, int32_t) override {
        calls.push_back("Open");
        return true;
    }
    void Close() override { calls.push_back("Close"); }
    host::audio::Sample* LoadSample(const uint8_t*, size_t) override { return nullptr; }
    void FreeSample(host::audio::Sample*) override {}
    int32_t PlaySound(int32_t, host::audio::Sample*, bool) override { return -1; }
    void SetLoop(int32_t, bool) override {}
    void SetVolume(int32_t, int32_t) override {}
    void SetPaused(int32_t, bool) override {}
    void SetFrequency(int32_t, int32_t) override {}
    host::audio::Song* LoadSong(const uint8_t*, size_t, bool) override { return nullptr; }
    void PlaySong(host::audio::Song*) override {}
    void StopAllSongs() override {}
    void FreeSong(host::audio::Song*) override {}
    void SetSongVolume(host::audio::Song*, int32_t) override {}
    void SetSongSpeed(host::audio::Song*, int32_t) override {}
    host::audio::SongType GetSongType(host::audio::Song*) override { return host::audio::SongType::Xm; }
    void SetSongOrder(host::audio::Song*, int32_t) override {}
    void SetEffectsActive(bool active) override { calls.push_back(active ? "Effects on" : "Effects off"); }
    void SetMusicActive(bool active) override { calls.push_back(active ? "Music on" : "Music off"); }
};

TEST(GameAppTest, FocusAndPowerReachTheSoundAndTheScreenOnlyWhereThereIsOne) {
    using Calls = std::vector<std::string>;
    host::headless::Reset();
    GameApp* game = new GameApp();
    KeyProbe* probe = new KeyProbe();
    game->AddScreen(probe);
    game->OnFocusLost();  // no screen yet
    // A screen that was added but is not current receives nothing.
    EXPECT_TRUE(probe->keys.empty());
    game->currentScreen = probe;
    game->OnFocusLost();  // no sound
    game->OnFocusGained();
    game->OnPowerSuspend();
    game->OnPowerResume();
    // Only one of the four events reached the screen; the loop below shows it is focus lost, the
    // only case that raises the key count.
    EXPECT_EQ(probe->keys, Calls{"-1,-1,-1"});

    OutputLog output;
    SoundManager sound(output);
    // Volumes of 256 open the output at once, which the next check expects as a single "Open".
    sound.Init(2, 256, 256);
    game->soundManager = &sound;
    EXPECT_EQ(output.Take(), Calls{"Open"});
    const struct {
        const char* event;
        void (GameApp::*call)();
        Calls sound;
        size_t keys;
    } cases[] = {
        {"focus lost", &GameApp::OnFocusLost, {"Effects off", "Music off"}, 2},
        {"focus gained", &GameApp::OnFocusGained, {"Effects on", "Music on"}, 2},
        {"suspend", &GameApp::OnPowerSuspend, {}, 2},
        {"resume", &GameApp::OnPowerResume, {"Close", "Open"}, 2},
    };
    // The key count goes from 1 to 2 on focus lost and then stays: suspend touches neither the
    // output nor the screen, and resume closes and reopens the output.
    for (const auto& c : cases) {
        (game->*c.call)();
        EXPECT_EQ(output.Take(), c.sound) << c.event;
        EXPECT_EQ(probe->keys.size(), c.keys) << c.event;
    }
    EXPECT_TRUE(sound.IsOpen());

    // With both volumes at 0 the output is closed and a resume leaves it so.
    sound.Init(2, 0, 0);
    // Discards what Init logged, so the check below sees only the resume.
    output.Take();
    game->OnPowerResume();
    EXPECT_EQ(output.Take(), Calls{});
    EXPECT_FALSE(sound.IsOpen());
    game->soundManager = nullptr;
    game->currentScreen = nullptr;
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
    // More than 900 distinct values in 1000 draws rules out a stuck value or a short cycle.
    EXPECT_GT(distinct.size(), 900u);
    for (int32_t v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kRandomMax);
    }
    SeedRandom(4243);
    // A neighbouring seed must start its sequence with a different value.
    EXPECT_NE(Random(), first[0]);
}

}  // namespace
