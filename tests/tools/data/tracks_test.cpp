#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/render3d/model_instance.h"
#include "game/game_scene_object.h"
#include "game/ship_math.h"
#include "tests/game/track_geometry.h"
#include "tools/writers/g3dm_writer.h"
#include "tests/tools/data/track_data_support.h"

namespace {

using track_data_test::TrackDataFixture;

bool Near(const Vec3& a, const Vec3& b) {
    return std::abs(a.x - b.x) <= 64 && std::abs(a.y - b.y) <= 64 && std::abs(a.z - b.z) <= 64;
}

std::string Show(const Vec3& v) {
    return "(" + std::to_string(v.x / 65536.0) + ", " + std::to_string(v.y / 65536.0) + ", " + std::to_string(v.z / 65536.0) + ")";
}

class GeneratedTracks : public TrackDataFixture {};

// Every track builds, is accepted, and is a closed drivable tube: each piece starts where the
// piece before it (or the fork it branches from, or the way that joins it) ends.
TEST_F(GeneratedTracks, EveryTrackBuildsAndCloses) {
    std::set<char> letters;
    for (int t = 1; t <= 24; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_TRUE(Load(t)) << track->error;
        const Track& k = *track;
        EXPECT_GE(k.raceLaps, 1);
        EXPECT_GE(k.opponentClass, 1);
        EXPECT_LE(k.opponentClass, 6);
        for (int n = 0; n < k.trackNodeCount; ++n) {
            const TrackNode* node = k.trackNodes[n];
            SCOPED_TRACE("node " + std::to_string(n));
            const Vec3& start = node->pieceModel->position;
            if (node->previous) {
                const Vec3& from = node->previous->branch == node ? node->previous->nodePoints[4] : node->previous->nodePoints[3];
                EXPECT_TRUE(Near(from, start)) << Show(from) << " " << Show(start);
            }
            if (node->joinFrom) {
                EXPECT_TRUE(Near(node->joinFrom->nodePoints[3], start));
            }
            EXPECT_TRUE(Near(node->next->pieceModel->position, node->nodePoints[3]) ||
                        node->next->joinFrom == node)
                << Show(node->nodePoints[3]);
        }
        EXPECT_TRUE(Near(k.firstNode->previous->nodePoints[3], Vec3{}));
        EXPECT_EQ(k.firstNode->previous->exitSide, 3);
        EXPECT_GT(k.lapEndDistances[0], 0);
    }
}

// The first tracks are short and plain; the last ones long and full of objects.
TEST_F(GeneratedTracks, GrowFromEasyToHard) {
    int nodes[25] = {}, objects[25] = {};
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        nodes[t] = track->trackNodeCount;
        objects[t] = track->trackObjectCount - track->trackNodeCount;
    }
    EXPECT_LT(nodes[1], nodes[24]);
    EXPECT_EQ(objects[1], 3);  // the sign and two pick-ups
    EXPECT_GT(objects[24], 10);
    for (int t = 1; t <= 23; ++t) EXPECT_LE(nodes[t], nodes[24]) << t;
    EXPECT_LT(nodes[24], 500);
}

// Boosts can be won on every track: a lap passes two pick-ups or more, on the axis, where any line
// through the tube takes them, or to the side, where a player steers for them, and one at least to
// the side. The first
// season of the career (tracks 1, 5, 9, 13, 17 and 21) shows every kind of track object.
TEST_F(GeneratedTracks, PickupsOnEveryLapAndEveryObjectInTheFirstSeason) {
    std::set<int32_t> firstSeason;
    for (int t = 1; t <= 24; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_TRUE(Load(t)) << track->error;
        const Track& k = *track;
        // One lap from the start, straight on at every fork that allows it.
        int onAxis = 0, aside = 0;
        const TrackNode* n = k.firstNode;
        for (int steps = 0; n && steps < k.trackNodeCount; ++steps) {
            if (n->nodeObjectType == kNodeObjectPickup) {
                const Vec3 d = shipmath::Sub(n->nodeObject->position, n->pieceModel->position);
                ++(d.x == 0 && d.y == 0 && d.z == 0 ? onAxis : aside);
            }
            n = n->branch && n->branchSide == n->entryOrientation ? n->branch : n->next;
            if (n == k.firstNode) break;
        }
        EXPECT_GE(onAxis + aside, 2);
        EXPECT_GE(aside, 1);
        if ((t - 1) % 4 != 0) continue;
        for (int i = 0; i < k.trackNodeCount; ++i) firstSeason.insert(k.trackNodes[i]->nodeObjectType);
    }
    for (int32_t kind : {kNodeObjectObstacle, kNodeObjectBrake, kNodeObjectBooster, kNodeObjectPickup})
        EXPECT_EQ(firstSeason.count(kind), 1u) << "object type " << kind;
}

TEST_F(GeneratedTracks, PreviewOfEveryTrackReadsTubeSetZero) {
    // The shading textures are the menu's.
    file_test::WriteProgramFile("materials/deep8.bmp", texbmp::CheckerBmp(32, 4, {20, 20, 20}, {40, 40, 60}));
    settings.preview = true;
    settings.previewScale = 66;
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        EXPECT_EQ(track->trackObjectCount, track->trackNodeCount);
    }
}

TEST_F(GeneratedTracks, SeasonTracksAndTubeSets) {
    // The track of long straights has walls too: without them ships and the chase camera
    // leave the tube on its bends.
    ASSERT_TRUE(Load(16));
    EXPECT_EQ(track->tubeSet, 2);
    EXPECT_EQ(track->collisionsOffSetting, 0);
    EXPECT_STREQ(track->shipFileNames[0], "ship1_x.txt");
    ASSERT_TRUE(Load(5));
    EXPECT_EQ(track->tubeSet, 1);
    EXPECT_EQ(track->collisionsOffSetting, 0);
    ASSERT_TRUE(Load(24));
    EXPECT_EQ(track->checkpointDistanceCount, 4 * track->raceLaps);
    EXPECT_STREQ(track->checkpointNames[4].line2, "Final Run");
}

// Tubes meet only where the track joins them: any two pieces that do not share an end keep
// their centre lines a tube size apart, so no tube runs through another.
TEST_F(GeneratedTracks, NoTubeRunsThroughAnother) {
    using namespace track_geometry;
    auto ends = [](const TrackNode& n) {
        std::vector<P> out;
        for (const Stretch& s : StretchesOf(n)) out.insert(out.end(), {s.a, s.b});
        return out;
    };
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        const Track& k = *track;
        const double size = k.trackTubeSize / 65536.0;
        for (int i = 0; i < k.trackNodeCount; ++i)
            for (int j = i + 1; j < k.trackNodeCount; ++j) {
                const TrackNode &a = *k.trackNodes[i], &b = *k.trackNodes[j];
                bool joined = false;
                for (const P& p : ends(a))
                    for (const P& q : ends(b)) joined = joined || Length(Minus(p, q)) < 0.01;
                if (joined) continue;
                const double closest = ClosestApproach(a, b);
                EXPECT_GE(closest, size - 1e-6) << "track " << t << ": pieces " << i << " and " << j << " at "
                                                << Show(a.pieceModel->position) << " and " << Show(b.pieceModel->position);
            }
    }
}

// Each piece's tube is drawn around the way the ships follow: every vertex of a plain or bent
// piece lies one tube radius from the piece's centre line, whichever way the bend turns; a
// fork's vertices lie one radius from one of its two ways, whichever way it branches, or, where
// its walls are cut at the other way's hollow, on a face between the rim's corners: no nearer
// the way than the octagon's inner radius less the sag of a ring's chord round the bend.
TEST_F(GeneratedTracks, EveryTubeIsDrawnAroundItsCentreLine) {
    using namespace track_geometry;
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        const Track& k = *track;
        const double radius = k.trackHalfTubeSize / 65536.0;
        for (int i = 0; i < k.trackNodeCount; ++i) {
            const TrackNode& n = *k.trackNodes[i];
            const GameSceneObject& piece = *n.pieceModel;
            const ModelInstance* instance = GetModelInstance(piece.lod[1]);
            ASSERT_TRUE(instance && instance->model) << "track " << t << " piece " << i;
            const std::vector<Stretch> ways = StretchesOf(n);
            const double inner = n.branchSide >= 0 ? radius * 0.85 : radius;
            double worst = 0;
            for (int32_t v = 0; v < instance->model->vertexCount; ++v) {
                const Vec3 w = shipmath::Add(shipmath::Transform(piece.rotation, instance->model->vertices[v]), piece.position);
                double off = 1e300;
                for (const Stretch& way : ways) {
                    const double d = way.DistanceFrom(Of(w));
                    off = std::min(off, d < inner ? inner - d : d > radius ? d - radius : 0.0);
                }
                worst = std::max(worst, off);
            }
            EXPECT_LT(worst, 0.05) << "track " << t << " piece " << i << " entered " << n.entryOrientation << " left "
                                   << n.exitSide << " branches " << n.branchSide;
        }
    }
}

}  // namespace

namespace {

// Where the floor's middle line (texture u 64, between the two floor sides) meets the end of a
// piece at `end`: the unit direction from the centre line to it, or nothing.
bool FloorAt(const TrackNode& n, const Vec3& end, track_geometry::P& floor) {
    using namespace track_geometry;
    const GameSceneObject& piece = *n.pieceModel;
    const ModelInstance* instance = GetModelInstance(piece.lod[1]);
    if (!instance || !instance->model) return false;
    const Model& m = *instance->model;
    const P e = Of(end);
    for (int32_t f = 0; f < m.faceCount; ++f)
        for (int k = 0; k < m.faces[f].CornerCount(); ++k) {
            const ModelCorner& c = m.faces[f].corners[k];
            if (c.u != 64) continue;
            const P w = Of(shipmath::Add(shipmath::Transform(piece.rotation, m.vertices[c.index]), piece.position));
            const P d = Minus(w, e);
            if (std::abs(Length(d) - 2.0) > 0.05) continue;
            floor = {d.x / 2, d.y / 2, d.z / 2};
            return true;
        }
    return false;
}

}  // namespace

// The floor runs on from piece to piece: where one piece ends and the next begins, the middle of
// the floor lies on the same side of the tube in both.
TEST_F(GeneratedTracks, TheFloorRunsOnFromPieceToPiece) {
    using namespace track_geometry;
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        const Track& k = *track;
        for (int i = 0; i < k.trackNodeCount; ++i) {
            const TrackNode& n = *k.trackNodes[i];
            if (n.branchSide >= 0 || !n.next || n.next->branchSide >= 0 || n.next->joinFrom == &n) continue;
            P out{}, in{};
            if (!FloorAt(n, n.nodePoints[3], out) || !FloorAt(*n.next, n.next->pieceModel->position, in)) continue;
            EXPECT_GT(Dot(out, in), 0.9) << "track " << t << " piece " << i << " (" << n.entryOrientation << " to " << n.exitSide
                                         << ") into the next (" << n.next->entryOrientation << " to " << n.next->exitSide << ")";
        }
    }
}

namespace {

using track_geometry::P;

P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A face's corners in tube units.
using Face = std::vector<P>;

// Where two faces' planes are nearer than this, or their faces overlap by less, they touch.
constexpr double kTouch = 1e-3;

// The span along `line` (through `on`) of the part of `face` in the plane (n, d), when the face
// crosses that plane; false when it lies on one side, touching it at most.
bool SpanInPlane(const Face& face, P n, double d, P on, P line, double& lo, double& hi) {
    std::vector<double> side;
    bool below = false, above = false;
    for (const P& c : face) {
        side.push_back(track_geometry::Dot(n, c) - d);
        below |= side.back() < -kTouch;
        above |= side.back() > kTouch;
    }
    if (!below || !above) return false;
    lo = 1e300, hi = -1e300;
    for (size_t i = 0; i < face.size(); ++i) {
        const size_t j = (i + 1) % face.size();
        auto take = [&](P p) {
            const double t = track_geometry::Dot(track_geometry::Minus(p, on), line);
            lo = std::min(lo, t), hi = std::max(hi, t);
        };
        if (std::abs(side[i]) <= kTouch) take(face[i]);
        if ((side[i] < -kTouch && side[j] > kTouch) || (side[i] > kTouch && side[j] < -kTouch))
            take(track_geometry::Along(face[i], track_geometry::Minus(face[j], face[i]), side[i] / (side[i] - side[j])));
    }
    return true;
}

// Whether the insides of two flat convex faces meet: they cross, or lie in one plane over each other.
bool FacesMeet(const Face& a, const Face& b) {
    P na = Cross(track_geometry::Minus(a[1], a[0]), track_geometry::Minus(a[2], a[0]));
    P nb = Cross(track_geometry::Minus(b[1], b[0]), track_geometry::Minus(b[2], b[0]));
    na = track_geometry::Along({0, 0, 0}, na, 1 / track_geometry::Length(na));
    nb = track_geometry::Along({0, 0, 0}, nb, 1 / track_geometry::Length(nb));
    const double da = track_geometry::Dot(na, a[0]), db = track_geometry::Dot(nb, b[0]);
    P line = Cross(na, nb);
    const double sine = track_geometry::Length(line);
    if (sine < 1e-6) {
        // One plane: does a's inside reach within b's?
        if (std::abs(track_geometry::Dot(na, b[0]) - da) > kTouch) return false;
        Face part = a;
        for (size_t i = 0; i < b.size() && part.size() >= 3; ++i) {
            const P edge = track_geometry::Minus(b[(i + 1) % b.size()], b[i]);
            P in = Cross(nb, edge);
            in = track_geometry::Along({0, 0, 0}, in, 1 / track_geometry::Length(in));
            Face kept;
            for (size_t k = 0; k < part.size(); ++k) {
                const P p = part[k], q = part[(k + 1) % part.size()];
                const double sp = track_geometry::Dot(in, track_geometry::Minus(p, b[i])), sq = track_geometry::Dot(in, track_geometry::Minus(q, b[i]));
                if (sp >= 0) kept.push_back(p);
                if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) kept.push_back(track_geometry::Along(p, track_geometry::Minus(q, p), sp / (sp - sq)));
            }
            part = kept;
        }
        double area = 0;
        for (size_t i = 1; i + 1 < part.size(); ++i)
            area += track_geometry::Length(Cross(track_geometry::Minus(part[i], part[0]), track_geometry::Minus(part[i + 1], part[0]))) / 2;
        return area > kTouch * kTouch;
    }
    line = track_geometry::Along({0, 0, 0}, line, 1 / sine);
    // A point on both planes.
    const P on = track_geometry::Along(track_geometry::Along({0, 0, 0}, Cross(nb, line), da), Cross(line, na), db);
    double alo, ahi, blo, bhi;
    if (!SpanInPlane(a, nb, db, on, line, alo, ahi) || !SpanInPlane(b, na, da, on, line, blo, bhi)) return false;
    return std::min(ahi, bhi) - std::max(alo, blo) > kTouch;
}

// A fork's two ways share one hollow: where they meet, each way's wall ends at the other's, so
// that no face of the model passes through another or lies over it, and faces drawn back to front
// show what a depth test would.
TEST_F(GeneratedTracks, NoTwoFacesOfAForkCross) {
    std::set<const Model*> seen;
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        for (int i = 0; i < track->trackNodeCount; ++i) {
            const TrackNode& n = *track->trackNodes[i];
            if (n.branchSide < 0) continue;
            const ModelInstance* instance = GetModelInstance(n.pieceModel->lod[1]);
            ASSERT_TRUE(instance && instance->model);
            const Model& m = *instance->model;
            if (!seen.insert(&m).second) continue;
            std::vector<Face> faces;
            for (int32_t f = 0; f < m.faceCount; ++f) {
                Face face;
                for (int k = 0; k < m.faces[f].CornerCount(); ++k) face.push_back(track_geometry::Of(m.vertices[m.faces[f].corners[k].index]));
                faces.push_back(face);
            }
            int meeting = 0;
            std::string first;
            for (size_t a = 0; a < faces.size(); ++a)
                for (size_t b = a + 1; b < faces.size(); ++b)
                    if (FacesMeet(faces[a], faces[b]) && meeting++ == 0)
                        first = "faces " + std::to_string(a) + " and " + std::to_string(b);
            EXPECT_EQ(meeting, 0) << "track " << t << " piece " << i << " (" << m.faceCount << " faces): first " << first;
        }
    }
    EXPECT_FALSE(seen.empty());
}

}  // namespace
