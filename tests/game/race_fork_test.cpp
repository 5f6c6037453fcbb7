// Ships keep to the way they fly through at a fork: no ship moves further in one update than its
// speed takes it, and the chase camera stays inside the tube and never snaps from one tube to
// another, on the tracks with forks, however the player drives.
//
// DISABLED_MeasureEveryTrack prints, for every track and four ways of driving, the largest step
// of any ship in one update, how many steps were longer than the limit, and the camera's
// greatest distance from the track's centre line and largest step:
//   vorn_tests --gtest_also_run_disabled_tests --gtest_filter='*ForkStep*Measure*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render3d/camera.h"
#include "engine/screens/game_key.h"
#include "support/pilot.h"
#include "tests/game/race_test_support.h"
#include "tests/game/track_geometry.h"

namespace {

// A boost at top speed moves a ship well under a unit per update.
constexpr double kLongestStep = 1.5;

enum class Driving { kUpHeld, kSteering, kHandsOff, kBoosts };

const char* NameOf(Driving d) {
    switch (d) {
        case Driving::kUpHeld: return "Up held";
        case Driving::kSteering: return "steering";
        case Driving::kHandsOff: return "hands off";
        case Driving::kBoosts: return "boosts";
    }
    return "";
}

struct Steps {
    double largest = 0;
    int over = 0;        // steps longer than kLongestStep, any ship
    int playerOver = 0;  // ... of the player's ship
    int updates = 0;
    bool flown = false;  // the player's ship flew the laps asked for
    double camera = 0;   // the camera's greatest distance from the track's centre line
    std::string cameraAt;
    double cameraStep = 0;  // the camera's largest move in one update
    std::string first;   // where the first long step was
};

class ForkStep : public race_test::RaceFixture {
protected:
    // Races `track` driven as `driving` from the start until the player's ship has finished and
    // measures every ship's step and the camera at every update.
    Steps Race(int32_t track, Driving driving) {
        TheGame->currentTrack = track;
        EnterRace();
        Steps steps;
        if (!Racing()) return steps;
        StartTheRace();
        const Ship& player = *race->ships[race->playerIndex];
        const int32_t until = player.laps;
        if (driving == Driving::kUpHeld) KeyDown(kGameKeyUp);
        pilot::Hand held = pilot::Hand::kNone;
        auto hold = [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); };
        track_geometry::P eye = track_geometry::Of(race->camera->position);
        std::vector<Vec3> before(race->shipCount);
        for (int32_t i = 0; i < race->shipCount; ++i) before[i] = race->ships[i]->position;
        while (Racing() && player.lap <= until && steps.updates < 6000 * until) {
            if (driving == Driving::kSteering) pilot::Drive(player, held, hold);
            if (driving == Driving::kBoosts) {
                pilot::Hold(pilot::SteerForPickups(player), held, hold);
                if (player.boosts > 0 && player.boostTime == 0) {
                    KeyDown(kGameKeyApp1);
                    KeyUp(kGameKeyApp1);
                }
            }
            race->Update();
            ++steps.updates;
            // After the finish the camera swings round the ship.
            const track_geometry::P now = track_geometry::Of(race->camera->position);
            if (!player.Finished()) {
                steps.cameraStep = std::max(steps.cameraStep, track_geometry::Length(track_geometry::Minus(now, eye)));
                const double off = track_geometry::DistanceFromTrack(*race->track, now);
                if (off > steps.camera) {
                    steps.camera = off;
                    steps.cameraAt = "update " + std::to_string(steps.updates) + " at node " +
                                     std::to_string(player.currentNode->nodeSequence);
                }
            }
            eye = now;
            for (int32_t i = 0; i < race->shipCount; ++i) {
                const Ship& s = *race->ships[i];
                const double step = std::sqrt(std::pow((s.position.x - static_cast<double>(before[i].x)) / 65536, 2) +
                                              std::pow((s.position.y - static_cast<double>(before[i].y)) / 65536, 2) +
                                              std::pow((s.position.z - static_cast<double>(before[i].z)) / 65536, 2));
                before[i] = s.position;
                steps.largest = std::max(steps.largest, step);
                if (step <= kLongestStep) continue;
                if (steps.over++ == 0)
                    steps.first = "ship " + std::to_string(i) + " moved " + std::to_string(step) + " at update " +
                                  std::to_string(steps.updates) + ", lap " + std::to_string(s.lap);
                if (i == race->playerIndex) ++steps.playerOver;
            }
        }
        steps.flown = player.lap > until;
        return steps;
    }
};

struct ForkCase {
    int32_t track;
    Driving driving;
};

class ForkedTrackRace : public ForkStep, public ::testing::WithParamInterface<ForkCase> {};

TEST_P(ForkedTrackRace, NoShipJumpsAndTheCameraStaysInTheTube) {
    const ForkCase& c = GetParam();
    const Steps s = Race(c.track, c.driving);
    EXPECT_TRUE(s.flown) << "after " << s.updates << " updates";
    EXPECT_LE(s.largest, kLongestStep) << s.over << " long steps, the first: " << s.first;
    EXPECT_LE(s.camera, race->track->trackHalfTubeSize / 65536.0 + 0.1) << s.cameraAt;
    EXPECT_LE(s.cameraStep, kLongestStep) << "the view snapped";
}

// Every forked track, and Bumpers, whose obstacles slow the pilots so that one spends long on a
// piece: its driver's recovery once moved it on to the next piece while still in this one.
std::vector<ForkCase> ForkCases() {
#if defined(__SANITIZE_ADDRESS__)
    // 29 races are too slow under the sanitizers: one way of driving there.
    const std::vector<Driving> drivings{Driving::kSteering};
#else
    const std::vector<Driving> drivings{Driving::kUpHeld, Driving::kSteering, Driving::kHandsOff, Driving::kBoosts};
#endif
    std::vector<ForkCase> cases;
    for (int32_t track : {5, 6, 8, 18, 21, 23, 24})
        for (Driving driving : drivings) cases.push_back({track, driving});
    cases.push_back({4, Driving::kHandsOff});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ForkedTracks, ForkedTrackRace, ::testing::ValuesIn(ForkCases()),
                         [](const ::testing::TestParamInfo<ForkCase>& info) {
                             std::string name = std::string("Track") + std::to_string(info.param.track) + NameOf(info.param.driving);
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(ForkStep, DISABLED_MeasureEveryTrack) {
    for (int32_t track = 1; track <= 24; ++track) {
        for (Driving driving : {Driving::kUpHeld, Driving::kSteering, Driving::kHandsOff, Driving::kBoosts}) {
            const Steps s = Race(track, driving);
            std::printf("track %2d %-9s: largest step %.3f, %d longer than %.1f (player %d), %d updates%s, camera %.2f off the "
                        "axis (%s), camera step %.2f%s%s\n",
                        track, NameOf(driving), s.largest, s.over, kLongestStep, s.playerOver, s.updates,
                        s.flown ? "" : " (not finished)", s.camera, s.cameraAt.c_str(), s.cameraStep,
                        s.first.empty() ? "" : "; first: ", s.first.c_str());
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
