// The generated tracks are drivable: five computer-driven ships of the generated set race every
// track and finish its laps, and a race run twice from the same seed is the same race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fixed_math.h"
#include "game/random.h"
#include "game/ship_stepper.h"
#include "game/track_node.h"
#include "tests/tools/data/ship_data_support.h"
#include "tests/tools/data/track_data_support.h"

namespace {

// The race's start line-up as its set-up builds it, all five computer-driven: the free ship on
// the player's place, then ships of the track's class and the class below.
struct GridRace {
    ShipEnvironment env;
    std::vector<std::unique_ptr<Ship>> ships;
    std::vector<Ship*> order;
    ShipStepper stepper;

    bool Start(const Track& track) {
        const int32_t b = track.opponentClass, below = b > 1 ? b - 1 : 1;
        const int32_t numbers[5] = {1, b, below, b, below};
        const int32_t grid[5] = {0, 1, -1, 0, 0};  // x; the race puts every ship at y 1.0, z 10
        for (int32_t i = 0; i < 5; ++i) {
            std::unique_ptr<Ship> ship = ship_data_test::LoadSampleShip(numbers[i], track.tubeSet, i + 1);
            if (!ship) return false;
            Ship& s = *ship;
            s.environment = &env;
            s.position = Vec3{grid[i] * kFixedOne, kFixedOne, 10 * kFixedOne};
            s.computerDriven = 1;
            s.collisionsOff = track.collisionsOffSetting;
            s.gateSize = track.trackTubeSize;
            s.halfTubeSize = track.trackHalfTubeSize;
            s.lap = 1;
            s.laps = track.raceLaps;
            s.currentNode = s.radiusNode = track.firstNode;
            s.waypointIndex = 1;
            s.waypoint = track.firstNode->nodePoints[1];
            s.radiusFraction = 39322;   // setup.txt's 0.6
            s.wallSpeedFactor = 32768;  // 0.5
            s.aiSpeedLimit = 58982;     // 0.9
            s.aiBonus = (Random() % 5) * 6554;
            s.waypointLane = 3;
            s.aiLaneOffset = (Random() & 65535) * 3 - 65536;
            order.push_back(&s);
            ships.push_back(std::move(ship));
        }
        stepper.ships = order.data();
        stepper.shipCount = 5;
        stepper.playerIndex = 0;
        return true;
    }

    // One race update: every ship's control, then its step, in index order.
    void Update() {
        ++env.raceClock;
        for (Ship* s : order) {
            s->nodeEffect = 0;
            s->topSpeed = s->baseTopSpeed;
            s->DriveAI();
            if (!s->Finished()) ++s->raceTime;
        }
        for (int32_t i = 0; i < 5; ++i) stepper.Step(i);
    }

    // What one update leaves of every ship, folded into one number.
    uint64_t StateHash() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](int64_t v) {
            h ^= static_cast<uint64_t>(v);
            h *= 1099511628211ull;
        };
        for (const Ship* s : order) {
            for (int32_t v : {s->position.x, s->position.y, s->position.z, s->speed, s->pitch, s->yaw, s->roll,
                              s->shownPitch, s->shownYaw, s->shownRoll, s->turnRates[0], s->turnRates[1], s->turnRates[2],
                              s->lockCounters[0], s->lockCounters[1], s->lockCounters[2], s->lockCounters[3], s->lap,
                              s->checkpointCount, s->raceTime, s->boosts, s->boostTime, s->waypointIndex})
                mix(v);
            mix(s->currentNode ? s->currentNode->nodeSequence : -1);
        }
        return h;
    }
};

class RaceDrive : public track_data_test::TrackDataFixture {
protected:
    void SetUp() override {
        TrackDataFixture::SetUp();
        ship_data_test::WriteShipData();
    }
};

// Updates a lap may take at most: the last ship on the cup's long laps needs about 4,600.
constexpr int32_t kUpdatesPerLap = 6000;
// The driver's own recovery jumps after 160 updates on one node; twice that is stuck.
constexpr int32_t kDriveStuckUpdates = 320;

TEST_F(RaceDrive, FiveComputerShipsFinishEveryTrack) {
    std::string figures;
    for (int32_t t = 1; t <= 24; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_TRUE(Load(t)) << track->error;
        SeedRandom(1000 + t);
        GridRace race;
        ASSERT_TRUE(race.Start(*track));
        const int32_t laps = track->raceLaps, bound = laps * kUpdatesPerLap;
        std::vector<int32_t> finishedAt(5, 0), since(5, 0);
        std::vector<const TrackNode*> node(5, nullptr);
        int32_t stall = 0, stalledShip = -1;
        for (int32_t u = 1; u <= bound; ++u) {
            race.Update();
            bool all = true;
            for (int32_t i = 0; i < 5; ++i) {
                const Ship& s = *race.order[i];
                if (s.Finished()) {
                    if (!finishedAt[i]) finishedAt[i] = u;
                    continue;
                }
                all = false;
                if (s.currentNode != node[i]) {
                    node[i] = s.currentNode;
                    since[i] = 0;
                } else if (++since[i] > stall) {
                    stall = since[i];
                    stalledShip = i;
                }
            }
            if (all) break;
        }
        int32_t slowest = 0, fastest = bound;
        for (int32_t i = 0; i < 5; ++i) {
            const Ship& s = *race.order[i];
            EXPECT_GT(finishedAt[i], 0) << "ship " << i << " (number " << s.shipNumber << ") on lap " << s.lap
                                        << " at node " << (s.currentNode ? s.currentNode->nodeSequence : -1);
            slowest = std::max(slowest, finishedAt[i]);
            if (finishedAt[i]) fastest = std::min(fastest, finishedAt[i]);
        }
        EXPECT_LT(stall, kDriveStuckUpdates) << "ship " << stalledShip;
        char line[120];
        std::snprintf(line, sizeof line, "track %2d: %d laps, updates per lap %4d (first) to %4d (last), longest on one node %d\n",
                      t, laps, fastest / laps, slowest / laps, stall);
        figures += line;
    }
    std::printf("%s", figures.c_str());
}

// Two races from the same seed on the same data with the same (no) input are the same race,
// update for update.
TEST_F(RaceDrive, SameSeedSameRace) {
    for (int32_t t : {6, 18, 24}) {
        SCOPED_TRACE("track " + std::to_string(t));
        std::vector<uint64_t> runs[2];
        for (std::vector<uint64_t>& hashes : runs) {
            ASSERT_TRUE(Load(t)) << track->error;
            SeedRandom(77);
            GridRace race;
            ASSERT_TRUE(race.Start(*track));
            for (int32_t u = 0; u < 1500; ++u) {
                race.Update();
                hashes.push_back(race.StateHash());
            }
        }
        ASSERT_EQ(runs[0].size(), runs[1].size());
        for (size_t u = 0; u < runs[0].size(); ++u) ASSERT_EQ(runs[0][u], runs[1][u]) << "update " << u + 1;
    }
}

}  // namespace

namespace {

// The field's mean updates per lap on each track, four races of five computer ships each, as
// they were before the tracks had pick-ups on every lap and objects from track 4 on (the forked
// tracks 5, 6, 8, 18, 21, 23 and 24 measured again on those bare tracks once ships kept to the way
// they fly through a fork: the shortcuts had been taken by ships that jumped over to them).
constexpr int32_t kLapRaces = 4;
constexpr double kBareTrackLap[24] = {538, 635, 542, 713, 877, 755, 773, 816, 964, 956, 753, 849,
                                      865, 750, 770, 775, 1036, 680, 702, 763, 1312, 1258, 1559, 2487};

// The pick-ups, boosters, brake fields and obstacles leave the computer pilots' pace as it was,
// within 5 %: a lone race moves more than that with any change, so the mean of four is kept.
TEST_F(RaceDrive, TrackObjectsKeepTheFieldsLapTimes) {
#if defined(__SANITIZE_ADDRESS__)
    // A figure of the data, the same in every build; 96 races are too slow for the sanitizer build.
    GTEST_SKIP() << "measured in the release builds";
#endif
    std::string figures;
    for (int32_t t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << track->error;
        const int32_t laps = track->raceLaps, bound = laps * kUpdatesPerLap;
        double sum = 0;
        for (int32_t seed = 0; seed < kLapRaces; ++seed) {
            SeedRandom(5000 + 97 * seed + t);
            GridRace race;
            ASSERT_TRUE(race.Start(*track));
            std::vector<int32_t> finishedAt(5, 0);
            for (int32_t u = 1, left = 5; u <= bound && left > 0; ++u) {
                race.Update();
                for (int32_t i = 0; i < 5; ++i)
                    if (race.order[i]->Finished() && !finishedAt[i]) {
                        finishedAt[i] = u;
                        --left;
                    }
            }
            for (int32_t at : finishedAt) sum += at > 0 ? at : bound;
        }
        const double lap = sum / (kLapRaces * 5 * laps), before = kBareTrackLap[t - 1];
        EXPECT_NEAR(lap, before, before * 0.05) << "track " << t;
        char line[80];
        std::snprintf(line, sizeof line, "track %2d: %4.0f updates a lap, bare %4.0f (%+.1f %%)\n", t, lap, before,
                      (lap - before) * 100 / before);
        figures += line;
    }
    std::printf("%s", figures.c_str());
}

}  // namespace
