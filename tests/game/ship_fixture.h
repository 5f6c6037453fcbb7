// Flat tube loops built by hand for the ship tests: straights of 12 units and quarter bends of
// radius 8 (tube size 4.0), with the five points placed as the track builder places them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/fixed_math.h"
#include "game/random.h"
#include "game/ship.h"
#include "game/ship_stepper.h"
#include "game/track_node.h"

namespace ship_fixture {

constexpr int32_t kOne = 65536;
constexpr int32_t kTubeSize = 4 * kOne;
constexpr int32_t kRadius = 52429;  // 0.8 of the half tube

inline Vec3 Dir(int32_t side) {
    switch (side) {
        case 0: return Vec3{kOne, 0, 0};
        case 1: return Vec3{0, 0, -kOne};
        case 2: return Vec3{-kOne, 0, 0};
        default: return Vec3{0, 0, kOne};
    }
}
// The side to the right of a heading (+z turns to +x).
inline int32_t RightOf(int32_t side) {
    switch (side) {
        case 3: return 0;
        case 0: return 1;
        case 1: return 2;
        default: return 3;
    }
}
inline int32_t LeftOf(int32_t side) { return RightOf(RightOf(RightOf(side))); }

struct TrackPieces {
    std::vector<std::unique_ptr<TrackNode>> nodes;
    std::vector<std::unique_ptr<GameSceneObject>> pieces;
    Vec3 at{0, 0, 0};
    int32_t heading = 3;

    // Points as (z, x) pairs in half-tube units; x toward the turn.
    TrackNode& Add(const int32_t (&points)[5][2], int32_t exit, int32_t turnSide) {
        auto piece = std::make_unique<GameSceneObject>();
        piece->position = at;
        auto node = std::make_unique<TrackNode>();
        TrackNode& n = *node;
        n.pieceModel = piece.get();
        n.entryOrientation = heading;
        n.heading = heading;
        n.exitSide = exit;
        n.entryRadius = n.exitRadius = kRadius;
        n.straightFlag = points[1][1] == points[3][1];
        Vec3 f = Dir(heading), x = Dir(turnSide);
        for (int k = 0; k < 5; ++k) {
            int32_t z = points[k][0] * 2, s = points[k][1] * 2;
            n.nodePoints[k] = Vec3{at.x + f.x * z + x.x * s, 0, at.z + f.z * z + x.z * s};
        }
        if (!nodes.empty()) {
            n.previous = nodes.back().get();
            nodes.back()->next = &n;
            n.nodeSequence = nodes.back()->nodeSequence + 1;
        }
        at = n.nodePoints[3];
        heading = exit;
        nodes.push_back(std::move(node));
        pieces.push_back(std::move(piece));
        return n;
    }
    TrackNode& Straight() {
        static const int32_t p[5][2] = {{1, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 0}};
        return Add(p, heading, RightOf(heading));
    }
    TrackNode& Bend(bool right) {
        static const int32_t p[5][2] = {{0, 4}, {2, 1}, {3, 2}, {4, 4}, {4, 4}};
        int32_t side = right ? RightOf(heading) : LeftOf(heading);
        return Add(p, side, side);
    }
    void Close() {
        nodes.back()->next = nodes.front().get();
        nodes.front()->previous = nodes.back().get();
    }
    TrackNode* First() { return nodes.front().get(); }
};

// The six-piece loop: a straight, two right bends, a straight back, two right bends.
inline void SmallLoop(TrackPieces& t) {
    t.Straight();
    t.Bend(true);
    t.Bend(true);
    t.Straight();
    t.Bend(true);
    t.Bend(true);
    t.Close();
}

// Longer straights and turns both ways, closing back on the start.
inline void WindingLoop(TrackPieces& t) {
    t.Straight();
    t.Straight();
    t.Bend(true);
    t.Bend(false);
    t.Straight();
    t.Bend(true);
    t.Bend(true);
    t.Straight();
    t.Straight();
    t.Straight();
    t.Bend(true);
    t.Bend(false);
    t.Bend(true);
    t.Bend(true);
    t.Close();
}

inline ShipStats Stats(int32_t top = 60 * kOne, int32_t accel = kOne / 4) {
    ShipStats s{};
    s.topSpeed = top;
    s.acceleration = accel;
    s.turnSpeedFactor = 64225;
    s.steeringRate = 655 * 2;  // 0.02: 81 units of turn per update
    return s;
}

// Five ships on the start grid, four of them computer-driven.
struct ShipField {
    TrackPieces track;
    ShipEnvironment env;
    std::vector<std::unique_ptr<Ship>> owned;
    std::vector<Ship*> ships;
    ShipStepper stepper;

    explicit ShipField(int32_t shipCount, bool allComputer, int32_t laps = 3) {
        InitMathTables();
        static const int32_t grid[5][2] = {{0, 5}, {-1, 4}, {1, 4}, {0, 3}, {0, 2}};
        for (int32_t i = 0; i < shipCount; ++i) {
            auto ship = std::make_unique<Ship>();
            Ship& s = *ship;
            s.Reset();
            s.ApplyStats(Stats(60 * kOne - i * kOne));
            s.environment = &env;
            s.gateSize = kTubeSize;
            s.halfTubeSize = kTubeSize / 2;
            s.wallSpeedFactor = kOne / 2;
            s.aiSpeedLimit = 62259;  // 0.95
            s.laps = laps;
            s.lap = 1;
            s.computerDriven = allComputer || i > 0;
            s.throttle = s.computerDriven ? 0 : 1;
            s.position = Vec3{grid[i][0] * kOne / 2, kOne / 2, grid[i][1] * 2 * kOne};
            s.aiLaneOffset = (i % 3 - 1) * kOne / 4;
            s.shipNumber = i + 1;
            ships.push_back(&s);
            owned.push_back(std::move(ship));
        }
        stepper.ships = ships.data();
        stepper.shipCount = shipCount;
    }
    void Place() {
        for (Ship* s : ships) s->currentNode = track.First();
    }
    // One race update: control of every ship, then the step of each in index order.
    void Update(int32_t playerCode = 0) {
        ++env.raceClock;
        for (Ship* s : ships) {
            if (s->isGhost) continue;
            s->nodeEffect = 0;
            if (s->computerDriven) {
                s->topSpeed = s->baseTopSpeed;
                s->DriveAI();
            } else {
                s->ApplyPlayerControl(ShipControl{playerCode, 5, 0, 0});
            }
            if (!s->Finished()) ++s->raceTime;
        }
        for (int32_t i = 0; i < static_cast<int32_t>(ships.size()); ++i) stepper.Step(i);
    }
};

}  // namespace ship_fixture
