#include <gtest/gtest.h>

#include "game/ship_collide.h"
#include "game/ship_math.h"
#include "tests/game/ship_fixture.h"

namespace {

using namespace ship_fixture;

class ShipMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMathTables();
        SeedRandom(1);
        SmallLoop(track);
        ship.Reset();
        ship.ApplyStats(Stats());
        ship.environment = &env;
        ship.gateSize = kTubeSize;
        ship.halfTubeSize = kTubeSize / 2;
        ship.wallSpeedFactor = kOne / 2;
        ship.laps = 3;
        ship.lap = 1;
        ship.currentNode = track.First();
    }
    TrackPieces track;
    ShipEnvironment env;
    Ship ship;
};

TEST_F(ShipMotionTest, SpeedBandsOfThePlayersShip) {
    ship.currentNode = nullptr;
    const int32_t top = ship.topSpeed, a = ship.acceleration;
    struct Case {
        int32_t speed;
        int32_t throttle;
        int32_t expected;
    } cases[] = {
        {MulShift16(top, 19661), 1, MulShift16(top, 19661) + MulShift16(a, 196608)},   // 0.3: 3a
        {MulShift16(top, 26214), 1, MulShift16(top, 26214) + MulShift16(a, 104858)},   // 0.4: 1.6a
        {MulShift16(top, 39322), 1, MulShift16(top, 39322) + a},                       // 0.6: a
        {top, 1, top},                                                                  // at the top: nothing
        {MulShift16(top, 39322), -1, MulShift16(top, 39322) - 4 * a},                  // braking: 4a
        {3 * a, -1, 0},                                                                 // never below 0
    };
    for (const Case& c : cases) {
        ship.speed = c.speed;
        ship.throttle = c.throttle;
        ship.UpdateSpeed();
        EXPECT_EQ(ship.speed, c.expected) << c.speed;
    }
}

TEST_F(ShipMotionTest, SteeringAboveSevenTenthsCostsSpeedEveryUpdate) {
    ship.currentNode = nullptr;
    ship.throttle = 0;
    ship.speed = MulShift16(ship.topSpeed, 52429);  // 0.8
    int32_t expected = ship.speed;
    for (int k = 0; k < 3; ++k) {
        ship.controlBits = 2;
        ship.UpdateSpeed();
        expected = MulShift16(expected, ship.turnSpeedFactor);
        EXPECT_EQ(ship.speed, expected);
    }
    ship.speed = MulShift16(ship.topSpeed, 39322);  // 0.6: no loss
    ship.UpdateSpeed();
    EXPECT_EQ(ship.speed, MulShift16(ship.topSpeed, 39322));
}

TEST_F(ShipMotionTest, RadiusInterpolatesOverTheFirstGate) {
    TrackNode& n = *track.First();
    n.entryRadius = 52429;
    n.exitRadius = 39322;
    ship.collisionsOff = 1;
    // Point 0 of the first straight lies at z = 2.0; past the gate the entry value comes back.
    struct Case {
        int32_t into;
        int32_t expected;
    } cases[] = {{-1, 52429}, {0, 52429}, {65536, 49153}, {131072, 45877}, {262143, 39325}, {262144, 52429}};
    for (const Case& c : cases) {
        ship.position = Vec3{0, 0, 2 * kOne + c.into};
        ship.UpdateRadius();
        EXPECT_EQ(ship.radiusFraction, c.expected) << c.into;
        EXPECT_EQ(ship.radiusNode, &n);
    }
}

TEST_F(ShipMotionTest, ShipAtTheAllowedRadiusIsLeftAlone) {
    ship.speed = 40 * kOne;
    // A distance the table square root gives exactly, and the radius fraction that allows it.
    int32_t allowed = MulShift16(kTubeSize / 2, kRadius);
    while (VectorLength(Vec3{allowed, 0, 0}) % 2 != 0) --allowed;
    ship.radiusFraction = VectorLength(Vec3{allowed, 0, 0}) / 2;
    ship.position = Vec3{allowed, 0, 6 * kOne};
    ship.ResolveCollisions();
    EXPECT_EQ(ship.nodeEffect, 0);
    EXPECT_EQ(ship.position, (Vec3{allowed, 0, 6 * kOne}));
    EXPECT_EQ(ship.speed, 40 * kOne);
    EXPECT_EQ(ship.axisOffset, kOne);
}

TEST_F(ShipMotionTest, SideWallHitCutsSpeedLocksSteeringAndPushesBack) {
    ship.speed = 40 * kOne;
    ship.yaw = 200;  // heading into the +x wall
    ship.rightVector = shipmath::Transform(shipmath::YawPitchRoll(200, 0, 0), Vec3{kOne, 0, 0});
    ship.radiusFraction = kRadius;
    ship.position = Vec3{2 * kOne, 0, 6 * kOne};
    EXPECT_EQ(ship.ResolveCollisions(), kEffectCrash);
    // Pushed back onto the allowed radius of 1.6.
    EXPECT_EQ(ship.position.x, 2 * kOne - 26214);
    EXPECT_EQ(ship.lockCounters[1], 10);
    EXPECT_LT(ship.yaw, 200);
    EXPECT_GT(ship.yaw, 80);
    // A fresh hit at more than half the top speed: 0.8 of the speed, then 0.1 less.
    EXPECT_EQ(ship.speed, MulShift16(40 * kOne, 52429) - 6554);
    EXPECT_NE(ship.roll, 0);

    // The next update still against the wall: only the 0.1, no roll change.
    int32_t speed = ship.speed, roll = ship.roll;
    ship.position = Vec3{2 * kOne, 0, 6 * kOne};
    EXPECT_EQ(ship.ResolveCollisions(), kEffectCrash);
    EXPECT_EQ(ship.speed, speed - 6554);
    EXPECT_EQ(ship.roll, roll);
}

TEST_F(ShipMotionTest, CollisionsOffLeavesShipsUncontained) {
    ship.collisionsOff = 1;
    ship.speed = 40 * kOne;
    ship.position = Vec3{5 * kOne, 0, 6 * kOne};
    ship.UpdateRadius();
    EXPECT_EQ(ship.position.x, 5 * kOne);
    EXPECT_EQ(ship.speed, 40 * kOne);
}

TEST_F(ShipMotionTest, ShipsCloserThanAQuarterArePushedApart) {
    Ship other;
    Ship* ships[2] = {&ship, &other};
    struct Case {
        Vec3 a, b;
        int32_t touched;
        Vec3 a2, b2;
    } cases[] = {
        // 0.2 apart end 0.4 apart
        {{0, 0, 6 * kOne}, {0, 0, 6 * kOne + 13107}, 1, {0, 0, 6 * kOne - 6553}, {0, 0, 6 * kOne + 19660}},
        {{0, 0, 0}, {16384, 0, 0}, -1, {0, 0, 0}, {16384, 0, 0}},           // exactly 0.25: not touched
        {{kOne, 0, 0}, {kOne, 0, 0}, 1, {kOne, 0, 0}, {kOne, 0, 0}},        // on the same point: no push
    };
    for (const Case& c : cases) {
        ship.position = c.a;
        other.position = c.b;
        EXPECT_EQ(CollideShips(ships, 2, 0), c.touched);
        EXPECT_EQ(ship.position, c.a2);
        EXPECT_EQ(other.position, c.b2);
    }
    EXPECT_EQ(CollideShips(ships, 0, 0), -1);
}

TEST_F(ShipMotionTest, PickupTouchedBelowOneAndAHalf) {
    GameSceneObject pickup, chained;
    pickup.position = Vec3{0, 0, 6 * kOne};
    chained.position = Vec3{0, 0, 20 * kOne};
    pickup.chainedChild = &chained;
    TrackNode& n = *track.First();
    n.nodeObject = &pickup;
    n.nodeObjectType = 4;
    struct Case {
        Vec3 at;
        int32_t touched;
    } cases[] = {{{0, 0, 6 * kOne + 98303}, 1}, {{0, 0, 6 * kOne + 98304}, 0}, {{0, 0, 20 * kOne - 98303}, 1}};
    for (const Case& c : cases) {
        ship.position = c.at;
        EXPECT_EQ(ship.TouchesNodeObject(), c.touched);
    }
    n.nodeObjectType = 5;
    ship.position = pickup.position;
    EXPECT_EQ(ship.TouchesNodeObject(), 0);
}

TEST_F(ShipMotionTest, LapLineCountsInsideTheGateOnly) {
    track.First()->straightFlag = 0;
    struct Case {
        Vec3 at;
        int32_t speed;
        int32_t lap;
    } cases[] = {
        {{0, 0, -kOne / 10}, 20 * kOne, 2},           // forward across z = 0
        {{0, 0, -kOne / 5}, 20 * kOne, 2},            // lands exactly on z = 0: counts
        {{2 * kOne, 0, -kOne / 10}, 20 * kOne, 1},    // at half the gate: outside
        {{0, 0, -kOne}, 20 * kOne, 1},                // does not reach the line
    };
    for (const Case& c : cases) {
        ship.lap = 1;
        ship.checkpointCount = 0;
        ship.yaw = ship.pitch = ship.roll = 0;
        ship.position = c.at;
        ship.speed = c.speed;
        ship.MovePlayer();
        EXPECT_EQ(ship.lap, c.lap) << c.at.x << "," << c.at.z;
        EXPECT_EQ(ship.checkpointCount, c.lap - 1);
    }
    // Backward across the line takes the lap back.
    ship.lap = 2;
    ship.yaw = 2048;
    ship.position = Vec3{0, 0, kOne / 10};
    ship.speed = 20 * kOne;
    ship.MovePlayer();
    EXPECT_EQ(ship.lap, 1);
}

// A wall hit at the lap line: the push back toward the axis found before the last move must not
// carry the ship over the line, or the next move counts the lap twice (or misses it).
TEST_F(ShipMotionTest, AWallHitAtTheLapLineCountsTheLapOnce) {
    struct Case {
        int32_t z, axisZ;  // the ship's and the stale axis point's, in 1/100 units
        int32_t lapBefore;
    } cases[] = {
        {1, -30, 2},   // just over the line, pushed back toward an axis point behind it
        {-1, 30, 1},   // just short of it, pushed toward one beyond it
    };
    for (const Case& c : cases) {
        ship.lap = c.lapBefore;
        ship.yaw = ship.pitch = ship.roll = 0;
        ship.speed = 20 * kOne;
        ship.position = Vec3{kOne / 2, 0, c.z * kOne / 100};
        ship.axisPoint = Vec3{0, 0, c.axisZ * kOne / 100};
        ship.currentNode = c.z > 0 ? track.First() : track.nodes.back().get();
        ship.lockCounters[0] = 3;
        for (int k = 0; k < 3; ++k) {
            ship.ApplyPlayerControl(ShipControl{});
            ship.MovePlayer();
        }
        EXPECT_EQ(ship.lap, 2) << "from " << c.z;
    }
}

// Two ships side by side at the lap line: pushing them apart must not carry either over the line,
// or its next move counts the lap again (or never counts it).
TEST_F(ShipMotionTest, TwoShipsPushedApartAtTheLapLineCountTheLapOnce) {
    Ship other;
    Ship* ships[2] = {&ship, &other};
    ShipStepper stepper;
    stepper.ships = ships;
    stepper.shipCount = 2;
    struct Case {
        int32_t z0, z1;  // the two ships' z, in 1/100 units; x 0.1 apart
    } cases[] = {
        {2, 12},    // the first just over the line, the one beside it pushes it back
        {12, 2},    // the same with the second ship pushed back
        {-2, -12},  // just short of the line, pushed over it from behind
        {-12, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z0 << " / " << c.z1);
        const int32_t z[2] = {c.z0, c.z1};
        for (int32_t i = 0; i < 2; ++i) {
            Ship& s = *ships[i];
            if (i > 0) {
                s.Reset();
                s.ApplyStats(Stats());
                s.environment = &env;
                s.gateSize = kTubeSize;
                s.halfTubeSize = kTubeSize / 2;
                s.wallSpeedFactor = kOne / 2;
                s.laps = 3;
            }
            s.lap = z[i] > 0 ? 2 : 1;
            s.checkpointCount = 0;
            s.yaw = s.pitch = s.roll = 0;
            s.speed = 20 * kOne;
            s.position = Vec3{i * kOne / 10, 0, z[i] * kOne / 100};
            s.currentNode = z[i] > 0 ? track.First() : track.nodes.back().get();
        }
        // Three updates: each ship is pushed by the field, then moves 0.2 ahead.
        for (int k = 0; k < 3; ++k)
            for (int32_t i = 0; i < 2; ++i) {
                ships[i]->ApplyPlayerControl(ShipControl{});
                stepper.Step(i);
            }
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(ships[i]->lap, 2) << "ship " << i;
            EXPECT_GT(ships[i]->position.z, 0) << "ship " << i;
        }
    }
}

TEST_F(ShipMotionTest, OnlyShipsNotComputerDrivenStepBack) {
    TrackNode* second = track.nodes[1].get();
    for (int32_t computer : {0, 1}) {
        ship.computerDriven = computer;
        ship.currentNode = second;
        ship.position = Vec3{0, 0, 10 * kOne};  // back inside the first piece
        ship.AdvanceNode();
        EXPECT_EQ(ship.currentNode, computer ? second : track.First()) << computer;
    }
}

TEST_F(ShipMotionTest, PickupCanBeTakenAgainAfterThirtyTwoUpdates) {
    GameSceneObject pickup;
    pickup.position = Vec3{0, 0, 6 * kOne};
    TrackNode& n = *track.First();
    n.nodeObject = &pickup;
    n.nodeObjectType = 4;
    Ship* ships[1] = {&ship};
    ShipStepper stepper;
    stepper.ships = ships;
    stepper.shipCount = 1;
    stepper.timeTrial = 1;
    ship.boosts = 5;
    struct Case {
        int32_t clock;
        int32_t boosts;
    } cases[] = {{100, 6}, {132, 6}, {133, 7}, {200, 7}};
    for (const Case& c : cases) {
        env.raceClock = c.clock;
        ship.position = pickup.position;
        ship.speed = 0;
        pickup.hideCounter = 0;  // the view step clears it before the next update
        stepper.Step(0);
        EXPECT_EQ(ship.boosts, c.boosts) << c.clock;
    }
}

// The same seed, data and input give the same ship states on every update.
TEST(ShipDeterminismTest, TwoRacesAreIdentical) {
    auto run = [](std::vector<std::vector<int32_t>>& trace) {
        SeedRandom(12345);
        ShipField race(5, false);
        WindingLoop(race.track);
        race.Place();
        race.ships[0]->autoThrottle = 1;
        for (int32_t u = 0; u < 900; ++u) {
            int32_t code = (u / 40) % 3 == 1 ? 2 : ((u / 40) % 5 == 3 ? 1 : 0);
            race.Update(code);
            std::vector<int32_t> row;
            for (Ship* s : race.ships)
                for (int32_t v : {s->position.x, s->position.y, s->position.z, s->speed, s->yaw, s->pitch, s->roll,
                                  s->lap, s->currentNode->nodeSequence, s->lockCounters[0], s->lockCounters[1]})
                    row.push_back(v);
            trace.push_back(row);
        }
    };
    std::vector<std::vector<int32_t>> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t u = 0; u < first.size(); ++u) ASSERT_EQ(first[u], second[u]) << "update " << u;
}

}  // namespace
