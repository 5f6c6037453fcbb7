// The distance covered along the track that the race places are ranked by: the stretch of the lap
// each piece covers, both ways of a fork, the lap line, and the share of a piece behind a ship.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/track.h"
#include "game/track_progress.h"
#include "tests/game/race_test_support.h"

namespace track_progress {

constexpr double kOne = 65536.0;
constexpr double kPi = 3.14159265358979323846;

Vec3 At(double x, double y, double z) {
    return Vec3{static_cast<int32_t>(std::lround(x * kOne)), static_cast<int32_t>(std::lround(y * kOne)),
                static_cast<int32_t>(std::lround(z * kOne))};
}

// The point `share` of the way along a straight piece's axis, moved `aside` units along x.
Vec3 OnStraight(const TrackNode& n, double share, double aside = 0) {
    const Vec3 &a = n.pieceModel->position, &b = n.nodePoints[3];
    return At((a.x + (b.x - a.x) * share) / kOne + aside, (a.y + (b.y - a.y) * share) / kOne,
              (a.z + (b.z - a.z) * share) / kOne);
}

// The point `degrees` round a bend's pivot from the radius to its entry, `radius` from the pivot.
Vec3 OnBend(const TrackNode& n, const Vec3& exit, double degrees, double radius) {
    const Vec3 &c = n.nodePoints[0], &a = n.pieceModel->position;
    const double ux = (a.x - c.x) / kOne, uy = (a.y - c.y) / kOne, uz = (a.z - c.z) / kOne;
    const double vx = (exit.x - c.x) / kOne, vy = (exit.y - c.y) / kOne, vz = (exit.z - c.z) / kOne;
    const double lu = std::sqrt(ux * ux + uy * uy + uz * uz), lv = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double cu = std::cos(degrees * kPi / 180) * radius / lu, cv = std::sin(degrees * kPi / 180) * radius / lv;
    return At(c.x / kOne + ux * cu + vx * cv, c.y / kOne + uy * cu + vy * cv, c.z / kOne + uz * cu + vz * cv);
}

class TrackProgress : public race_test::RaceFixture {
protected:
    const Track& RaceOn(int32_t number) {
        if (Racing()) TheGame->ChangeScreen("Menu", 0);
        TheGame->currentTrack = number;
        EnterRace();
        EXPECT_TRUE(Racing());
        return *race->track;
    }
    // The first node built with this order number.
    static const TrackNode& Node(const Track& t, int32_t sequence) {
        for (int32_t i = 0; i < t.trackNodeCount; ++i)
            if (t.trackNodes[i]->nodeSequence == sequence) return *t.trackNodes[i];
        return *t.firstNode;
    }
};

// Each piece begins where every piece leading into it ends, on every way, forks and joins
// nested or not; the lap begins at the start piece's entry and ends at the closing piece's exit.
TEST_F(TrackProgress, EveryPieceStartsWhereThePiecesBeforeItEnd) {
    for (int32_t number = 1; number <= 24; ++number) {
        SCOPED_TRACE("track " + std::to_string(number));
        const Track& t = RaceOn(number);
        ASSERT_GT(t.trackNodeCount, 0);
        EXPECT_EQ(t.firstNode->lapStart, 0);
        EXPECT_EQ(t.lapProgressLength, t.firstNode->previous->lapStart + t.firstNode->previous->lapSpan);
        for (int32_t i = 0; i < t.trackNodeCount; ++i) {
            const TrackNode& n = *t.trackNodes[i];
            EXPECT_GT(n.lapSpan, 0) << "node " << i;
            for (const TrackNode* after : {n.next, n.branch}) {
                if (!after || after == t.firstNode) continue;
                EXPECT_EQ(after->lapStart, n.lapStart + n.lapSpan) << "node " << i << " to its " << (after == n.next ? "next" : "branch");
            }
        }
    }
}

// The Shortcut's branch is five straights (15 lengths), its main way ten pieces (27): a ship that
// has come a share of either way has covered the same distance.
TEST_F(TrackProgress, ShipsOnBothWaysOfAForkCompareByTheShareOfTheirWay) {
    const Track& t = RaceOn(6);
    const TrackNode& fork = Node(t, 2);
    ASSERT_TRUE(fork.branch);
    const int64_t from = fork.lapStart + fork.lapSpan;
    // The main way leaves along +x; the branch goes on along the axis x = 0.
    const TrackNode& mainWay = *fork.next;
    const TrackNode& branch = *fork.branch;
    ASSERT_GT(mainWay.pieceModel->position.x, 0);
    struct Case {
        double share;             // of the way
        int32_t mainPiece, branchPiece;  // counted from the fork, 0 first
        double mainShare, branchShare;   // of that piece
    } cases[] = {
        {1.0 / 3, 3, 1, 1.0 / 3, 2.0 / 3},  // 9 of 27, 5 of 15
        {0.5, 4, 2, 5.0 / 6, 0.5},          // 13.5 of 27, 7.5 of 15
        {0.8, 7, 4, 2.6 / 3, 0.0},          // 21.6 of 27, 12 of 15
    };
    const TrackNode* end = &branch;
    while (!end->next->joinFrom) end = end->next;
    const int64_t to = end->next->lapStart;
    ASSERT_EQ(end->next, &Node(t, 13)) << "the join";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        const TrackNode* m = &mainWay;
        for (int k = 0; k < c.mainPiece; ++k) m = m->next;
        const TrackNode* b = &branch;
        for (int k = 0; k < c.branchPiece; ++k) b = b->next;
        const int64_t onMain = LapDistance(t, m, OnStraight(*m, c.mainShare));
        const int64_t onBranch = LapDistance(t, b, OnStraight(*b, c.branchShare));
        EXPECT_NEAR(onMain, onBranch, 8);
        EXPECT_NEAR(onBranch, from + static_cast<int64_t>(std::llround(c.share * (to - from))), 8);
    }
}

// The lap line is the closing piece's exit: a ship on it or past it has covered nothing of its new
// lap, also in the update before its node moves on; one back across it has covered all of its old.
TEST_F(TrackProgress, TheLapLineStartsTheLap) {
    const Track& t = RaceOn(1);
    const TrackNode& closing = *t.firstNode->previous;
    const TrackNode& first = *t.firstNode;
    const int64_t lap = t.lapProgressLength;
    // A straight piece 12 units long covers 3 lengths: half a unit is 1/8 of a length.
    struct Case {
        const char* name;
        const TrackNode* node;
        double z;
        int64_t covered;
    } cases[] = {
        {"before the line", &closing, -0.5, lap - 8192},
        {"a step before the line", &closing, -1.0 / 65536, lap - 1},
        {"on the line", &closing, 0, 0},
        {"past it, the node not moved on", &closing, 0.5, 8192},
        {"past it", &first, 0.5, 8192},
        {"back across it, the node not moved back", &first, -0.5, lap - 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Positions are measured to 1/4096 of a unit.
        EXPECT_NEAR(LapDistance(t, c.node, At(0.3, -0.2, c.z)), c.covered, 8);
    }
}

// The share of a piece behind a ship: along a straight's axis whatever the ship's distance from it,
// by the angle turned round a bend's pivot whatever the radius; in a fork piece on the nearer way.
TEST_F(TrackProgress, ThePieceShareIsMeasuredAlongThePiece) {
    const Track& halo = RaceOn(1);
    const TrackNode& straight = Node(halo, 1);
    const TrackNode& bend = Node(halo, 3);
    ASSERT_NE(bend.exitSide, bend.entryOrientation);
    struct Case {
        const char* name;
        const TrackNode* node;
        Vec3 at;
        double share;
    } cases[] = {
        {"straight, on the axis", &straight, OnStraight(straight, 0.25), 0.25},
        {"straight, by the wall", &straight, OnStraight(straight, 0.25, 1.8), 0.25},
        {"bend, inner side", &bend, OnBend(bend, bend.nodePoints[3], 30, 6.5), 1.0 / 3},
        {"bend, outer side", &bend, OnBend(bend, bend.nodePoints[3], 30, 9.5), 1.0 / 3},
        {"bend, half way", &bend, OnBend(bend, bend.nodePoints[3], 45, 8), 0.5},
        {"bend, near the exit", &bend, OnBend(bend, bend.nodePoints[3], 85, 9.8), 85.0 / 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PieceShare(*c.node, c.at) / kOne, c.share, 1e-4);
    }

    const Track& forkLane = RaceOn(5);
    const TrackNode& fork = Node(forkLane, 2);
    ASSERT_TRUE(fork.branch);
    ASSERT_EQ(fork.branchSide, fork.entryOrientation) << "the branch goes straight on";
    const Vec3& entry = fork.pieceModel->position;
    const Vec3 straightOn = At(entry.x / kOne + 0.4, entry.y / kOne, entry.z / kOne + 6);
    EXPECT_NEAR(PieceShare(fork, straightOn) / kOne, 0.75, 1e-4) << "on the straight way, 6 of its 8 units";
    EXPECT_NEAR(PieceShare(fork, OnBend(fork, fork.nodePoints[3], 60, 8.5)) / kOne, 2.0 / 3, 1e-4) << "in the bend";
}

// A ship leaves a fork through the exit of the way it flies in, and backs out of a join along the
// way it flies in. Near its end the bend's outer side lies past the plane of the straight way's
// exit, and the last pieces of both ways end on one plane at the join.
TEST_F(TrackProgress, AShipChangesWayOnlyByFlyingThere) {
    const Track& t = RaceOn(5);
    const TrackNode& fork = Node(t, 2);
    ASSERT_TRUE(fork.branch);
    ASSERT_EQ(fork.branchSide, fork.entryOrientation) << "the branch goes straight on";
    const Vec3& entry = fork.pieceModel->position;
    auto onFork = [&](double x, double z) { return At(entry.x / kOne + x, entry.y / kOne, entry.z / kOne + z); };
    // The straight way runs 8 units along +z; the bend turns round (8, 0) to leave along +x.
    ASSERT_EQ(fork.nodePoints[4].z, onFork(0, 8).z);
    ASSERT_EQ(fork.nodePoints[3].x, onFork(8, 8).x);
    struct Case {
        const char* name;
        Vec3 at;
        const TrackNode* past;
    } forkCases[] = {
        {"bend, outer side, past the straight way's exit only", OnBend(fork, fork.nodePoints[3], 80, 9.8), nullptr},
        {"bend, outer side, past both exits", OnBend(fork, fork.nodePoints[3], 95, 8.5), fork.next},
        {"bend, before both exits", OnBend(fork, fork.nodePoints[3], 60, 8), nullptr},
        {"straight way, past its exit", onFork(0.5, 8.3), fork.branch},
        {"straight way, by the wall toward the bend, past its exit", onFork(1.9, 8.2), fork.branch},
        {"straight way, before its exit", onFork(0, 7.5), nullptr},
    };
    for (const Case& c : forkCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NodePast(fork, c.at), c.past);
        // The distance covered is the one of the piece the ship flies in.
        const TrackNode& in = c.past ? *c.past : fork;
        EXPECT_NEAR(LapDistance(t, &fork, c.at), in.lapStart + ((in.lapSpan * PieceShare(in, c.at)) >> 16), 1);
    }

    // The join: the main way's last bend comes in from +x, the straight way's last piece along +z.
    const TrackNode* join = fork.branch;
    while (!join->joinFrom) join = join->next;
    ASSERT_NE(join->previous, join->joinFrom);
    const Vec3& in = join->pieceModel->position;
    auto atJoin = [&](double x, double z) { return At(in.x / kOne + x, in.y / kOne, in.z / kOne + z); };
    ASSERT_GT(join->previous->nodePoints[0].x, in.x) << "the bend turns round a pivot on the +x side";
    const Case joinCases[] = {
        {"back on the straight way", atJoin(-1.5, -2), join->joinFrom},
        {"back in the bend", atJoin(1.9, -1.5), join->previous},
        {"still in the join", atJoin(0, 0.5), nullptr},
    };
    for (const Case& c : joinCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NodeBefore(*join, c.at), c.past);
    }
}

}  // namespace track_progress
