// Ships keep to the way they fly through at a fork: no ship moves further in one update than its
// speed takes it, the chase camera stays inside the tube and never snaps from one tube to
// another, and no wall of the pieces as drawn stands between the eye and the player's ship, on
// the tracks with forks, however the player drives.
//
// DISABLED_MeasureEveryTrack prints, for every track and four ways of driving, the largest step
// of any ship in one update, how many steps were longer than the limit, the camera's greatest
// distance from the track's centre line and largest step, and in how many updates a wall hid
// the player's ship:
//   vorn_tests --gtest_also_run_disabled_tests --gtest_filter='*ForkStep*Measure*'
// DISABLED_ForkFrames saves the view of a race with Up held, by default through Vorn Cup's first
// fork (VORN_FORK_SHOTS=<folder>, VORN_FORK_TRACK, VORN_FORK_FROM and VORN_FORK_TO in 1/32 s).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/render3d/camera.h"
#include "engine/render3d/face_batch.h"
#include "engine/render3d/model.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/object3d.h"
#include "engine/render3d/star_field.h"
#include "engine/screens/game_key.h"
#include "game/vector_ops.h"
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

// Whether a face of the track's tube models that the view draws (one that turns its inner side to
// the eye) stands between the eye and the ship's centre: the ship is then hidden behind a wall.
// Only the pieces round the ship's node are asked: nothing further off can come between.
bool WallBetween(const Ship& ship, const Vec3Wide& eye) {
    using track_geometry::P;
    auto cross = [](P a, P b) { return P{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    const P e = track_geometry::Of(eye), s = track_geometry::Of(ship.position);
    const P ray = track_geometry::Minus(s, e);
    const TrackNode* n = ship.currentNode;
    if (!n) return false;
    std::vector<const TrackNode*> near{n, n->previous, n->next, n->branch, n->joinFrom};
    if (n->previous) near.insert(near.end(), {n->previous->previous, n->previous->next, n->previous->branch, n->previous->joinFrom});
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (const TrackNode* m : near) {
        if (!m || !m->pieceModel) continue;
        const ModelInstance* instance = GetModelInstance(m->pieceModel->lod[0]);
        if (!instance || !instance->model) continue;
        const Model& model = *instance->model;
        const Mat3& r = m->pieceModel->rotation;
        const P at = track_geometry::Of(m->pieceModel->position);
        // The model's vertex turned by the piece's rotation (1.0 = 2^30) and moved to its place.
        auto world = [&](int32_t index) {
            const Vec3& v = model.vertices[index];
            auto row = [&](int k) {
                return (r.m[k][0] * static_cast<double>(v.x) + r.m[k][1] * static_cast<double>(v.y) +
                        r.m[k][2] * static_cast<double>(v.z)) / 1073741824.0 / 65536.0;
            };
            return P{at.x + row(0), at.y + row(1), at.z + row(2)};
        };
        for (int32_t f = 0; f < model.faceCount; ++f) {
            const ModelFace& face = model.faces[f];
            const int32_t corners = face.CornerCount();
            if (corners < 3) continue;
            P c[4];
            for (int32_t k = 0; k < corners; ++k) c[k] = world(face.corners[k].index);
            const P normal = cross(track_geometry::Minus(c[1], c[0]), track_geometry::Minus(c[2], c[0]));
            // The view draws a face whose front the eye sees.
            if (track_geometry::Dot(normal, track_geometry::Minus(c[0], e)) >= 0) continue;
            const double along = track_geometry::Dot(normal, ray);
            if (along == 0) continue;
            const double t = track_geometry::Dot(normal, track_geometry::Minus(c[0], e)) / along;
            if (t <= 0 || t >= 1) continue;
            const P hit = track_geometry::Along(e, ray, t);
            // Inside the face: on the inner side of each edge, in the face's plane.
            bool inside = true;
            for (int32_t k = 0; k < corners && inside; ++k) {
                const P edge = track_geometry::Minus(c[(k + 1) % corners], c[k]);
                inside = track_geometry::Dot(cross(edge, track_geometry::Minus(hit, c[k])), normal) >= 0;
            }
            if (inside) return true;
        }
    }
    return false;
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
    int hidden = 0;      // updates in which a wall stood between the eye and the player's ship
    std::string hiddenAt;
};

class ForkStep : public race_test::RaceFixture {
protected:
    // Races `track` driven as `driving` from the start until the player's ship has finished and
    // measures every ship's step and the camera at every update.
    Steps Race(int32_t track, Driving driving, int32_t skill = 1) {
        TheGame->currentTrack = track;
        TheGame->skill = skill;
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
            if (!player.Finished() && WallBetween(player, race->camera->position) && steps.hidden++ == 0)
                steps.hiddenAt = "update " + std::to_string(steps.updates) + " (" + std::to_string(player.raceTime / 32.0) +
                                 " s) at node " + std::to_string(player.currentNode->nodeSequence);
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
    int32_t skill = 1;
};

class ForkedTrackRace : public ForkStep, public ::testing::WithParamInterface<ForkCase> {};

TEST_P(ForkedTrackRace, NoShipJumpsAndTheCameraStaysInTheTube) {
    const ForkCase& c = GetParam();
    const Steps s = Race(c.track, c.driving, c.skill);
    EXPECT_TRUE(s.flown) << "after " << s.updates << " updates";
    EXPECT_LE(s.largest, kLongestStep) << s.over << " long steps, the first: " << s.first;
    EXPECT_LE(s.camera, race->track->trackHalfTubeSize / 65536.0 + 0.1) << s.cameraAt;
    EXPECT_LE(s.cameraStep, kLongestStep) << "the view snapped";
    EXPECT_EQ(s.hidden, 0) << "a wall hid the player's ship, first " << s.hiddenAt;
}

// Every forked track; Bumpers, whose obstacles slow the pilots so that one spends long on a
// piece: its driver's recovery once moved it on to the next piece while still in this one; and
// the expert camera on Mirage.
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
    // The expert camera turns slowly: on Mirage, Up held, it lags a climbing bend and is still in
    // the piece before the ship's while it stands outside that piece's wall.
    cases.push_back({17, Driving::kUpHeld, 2});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ForkedTracks, ForkedTrackRace, ::testing::ValuesIn(ForkCases()),
                         [](const ::testing::TestParamInfo<ForkCase>& info) {
                             std::string name = std::string("Track") + std::to_string(info.param.track) + NameOf(info.param.driving) +
                                                (info.param.skill == 2 ? "Expert" : "");
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(ForkStep, DISABLED_MeasureEveryTrack) {
    for (int32_t track = 1; track <= 24; ++track) {
        for (Driving driving : {Driving::kUpHeld, Driving::kSteering, Driving::kHandsOff, Driving::kBoosts}) {
            const Steps s = Race(track, driving);
            std::printf("track %2d %-9s: largest step %.3f, %d longer than %.1f (player %d), %d updates%s, camera %.2f off the "
                        "axis (%s), camera step %.2f, ship hidden %d (%s)%s%s\n",
                        track, NameOf(driving), s.largest, s.over, kLongestStep, s.playerOver, s.updates,
                        s.flown ? "" : " (not finished)", s.camera, s.cameraAt.c_str(), s.cameraStep, s.hidden, s.hiddenAt.c_str(),
                        s.first.empty() ? "" : "; first: ", s.first.c_str());
            TearDown();
            SetUp();
        }
    }
}

// Saves the view of the player's ship, Up held, as <VORN_FORK_SHOTS>/forkNN_TTTT.png (NN the
// track, TTTT the race time in updates).
TEST_F(ForkStep, DISABLED_ForkFrames) {
    const char* folder = std::getenv("VORN_FORK_SHOTS");
    ASSERT_TRUE(folder && *folder) << "set VORN_FORK_SHOTS to a folder";
    auto setting = [](const char* name, int32_t otherwise) {
        const char* value = std::getenv(name);
        return value && *value ? std::atoi(value) : otherwise;
    };
    TheGame->currentTrack = setting("VORN_FORK_TRACK", 24);
    const int32_t from = setting("VORN_FORK_FROM", 170), to = setting("VORN_FORK_TO", 210);
    EnterRace();
    StartTheRace();
    KeyDown(kGameKeyUp);
    const Ship& player = *race->ships[race->playerIndex];
    while (Racing() && player.raceTime <= to) {
        race->Update();
        if (player.raceTime < from) continue;
        char name[48];
        std::snprintf(name, sizeof name, "/fork%02d_%04d.png", TheGame->currentTrack, player.raceTime);
        SaveFrame(folder + std::string(name));
    }
}

// A fork piece as the race draws it (its faces back to front, without depth test) against the
// same faces drawn with a depth test, which settles pixel by pixel what is in front: where faces
// of the piece cross or overlap, the two pictures differ over an area. Faces that meet at an edge
// may give its pixels to either: lone lines of differing pixels are not counted.
class ForkPieceOrder : public race_test::RaceFixture {
protected:
    void DrawPiece(GameSceneObject& piece, std::vector<uint16_t>& out, bool depthTest) {
        Camera* camera = race->camera;
        out.assign(static_cast<size_t>(display->width) * (race->layout.CameraBottom + 1), 0);
        BeginSceneFrame(nullptr, nullptr, out.data(), race->scene, camera);
        camera->target.colour = out.data();
        const int32_t mode = piece.renderMode;
        if (depthTest) piece.renderMode = mode | kRenderDepthTest;
        face_batch::Begin(camera->target);
        piece.DrawBackToFront(race->scene, camera);
        face_batch::End();
        piece.renderMode = mode;
    }
    // Pixels that differ between the two pictures, and whose four neighbours differ too.
    int PixelsOutOfOrder(GameSceneObject& piece) {
        DrawPiece(piece, sorted_, false);
        DrawPiece(piece, reference_, true);
        const int32_t w = display->width, h = static_cast<int32_t>(sorted_.size()) / w;
        auto differs = [&](int32_t x, int32_t y) { return sorted_[y * w + x] != reference_[y * w + x]; };
        int count = 0;
        for (int32_t y = 1; y + 1 < h; ++y)
            for (int32_t x = 1; x + 1 < w; ++x)
                count += differs(x, y) && differs(x - 1, y) && differs(x + 1, y) && differs(x, y - 1) && differs(x, y + 1);
        return count;
    }
    std::vector<uint16_t> sorted_, reference_;
};

// Through the first lap of every forked track, Up held: every view of a fork piece.
TEST_F(ForkPieceOrder, AForkShowsWhatADepthTestShows) {
#if defined(__SANITIZE_ADDRESS__)
    // Seven laps drawn twice a view are slow under the sanitizers: two tracks there.
    const std::vector<int32_t> tracks{5, 21};
#else
    const std::vector<int32_t> tracks{5, 6, 8, 18, 21, 23, 24};
#endif
    for (int32_t track : tracks) {
        TheGame->currentTrack = track;
        EnterRace();
        ASSERT_TRUE(Racing());
        StartTheRace();
        KeyDown(kGameKeyUp);
        std::set<const SceneNode*> forks;
        for (int32_t n = 0; n < race->track->trackNodeCount; ++n)
            if (race->track->trackNodes[n]->branchSide >= 0) forks.insert(race->track->trackNodes[n]->pieceModel);
        const Ship& player = *race->ships[race->playerIndex];
        int views = 0, worst = 0;
        double worstAt = 0;
        while (Racing() && player.lap <= 1) {
            race->Update();
            for (SceneNode* node = race->scene->firstTrackPiece; node; node = node->next) {
                if (!forks.count(node)) continue;
                const int differ = PixelsOutOfOrder(*static_cast<GameSceneObject*>(node));
                ++views;
                if (differ > worst) worst = differ, worstAt = player.raceTime / 32.0;
            }
        }
        EXPECT_GT(views, 100) << "track " << track;
        EXPECT_LE(worst, 8) << "track " << track << ": " << worst << " pixels out of order at " << worstAt << " s";
        TearDown();
        SetUp();
    }
}
}  // namespace
