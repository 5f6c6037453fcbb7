// Measuring tools for the tracks' looks, raced on the sample data with every ship computer-driven:
//   vorn_tests --gtest_also_run_disabled_tests --gtest_filter='TrackLooksRace.*'
// DISABLED_Frames saves a frame of a race on a track of each group (and of both sets group 5
// races on) as <VORN_LOOK_SHOTS>/<variant>_trackNN_SSs.png, 3 s and 12 s in. DISABLED_MotionPrints prints, for every
// track, a fingerprint of where every ship is over the first 20 s: a change of textures alone
// leaves every line as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/graphics2d/filter_layer.h"
#include "game/random.h"
#include "tests/game/race_test_support.h"

namespace {

class TrackLooksRace : public race_test::RaceFixture {
protected:
    bool StartOn(int32_t track) {
        TheGame->currentTrack = track;
        SeedRandom(11);
        EnterRace();
        if (!Racing()) return false;
        StartTheRace();
        race->ships[race->playerIndex]->computerDriven = 1;
        return Racing();
    }
    const char* Variant() const { return display->width > display->height ? "landscape" : "portrait"; }
};

TEST_F(TrackLooksRace, DISABLED_Frames) {
    const char* folder = std::getenv("VORN_LOOK_SHOTS");
    ASSERT_TRUE(folder && *folder) << "set VORN_LOOK_SHOTS to a folder";
    for (int32_t track : {1, 5, 9, 13, 17, 18, 21, 24}) {
        ASSERT_TRUE(StartOn(track)) << track;
        for (int seconds : {3, 12}) {
            Updates((seconds == 3 ? 3 : 9) * 31);
            // Past any flash of a pick-up or a wall contact, which would wash the tube out.
            for (int n = 0; n < 100 && race->flashLayer->level != 0; ++n) Updates(1);
            char name[64];
            std::snprintf(name, sizeof name, "/%s_track%02d_%02ds.png", Variant(), track, seconds);
            SaveFrame(folder + std::string(name));
        }
        TheGame->ChangeScreen("Menu", 0);
    }
}

TEST_F(TrackLooksRace, DISABLED_MotionPrints) {
    for (int32_t track = 1; track <= 24; ++track) {
        ASSERT_TRUE(StartOn(track)) << track;
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](int64_t v) {
            h ^= static_cast<uint64_t>(v);
            h *= 1099511628211ull;
        };
        for (int n = 0; n < 20 * 31 && Racing(); ++n) {
            race->Update();
            for (int32_t i = 0; i < race->shipCount; ++i) {
                const Ship& s = *race->ships[i];
                mix(s.position.x), mix(s.position.y), mix(s.position.z), mix(s.speed);
            }
        }
        std::printf("%s track %2d tube set %d motion %016llx\n", Variant(), track, race->tubeSet,
                    static_cast<unsigned long long>(h));
        TheGame->ChangeScreen("Menu", 0);
    }
}

}  // namespace
