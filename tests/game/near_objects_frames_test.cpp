// Objects the chase camera flies through: a pick-up on the tube's axis, a booster or a brake
// field across it. Near the eye none of them may cover the view: the frame drawn with the object
// is compared with the same frame drawn without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render3d/camera.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/star_field.h"
#include "engine/screens/game_key.h"
#include "game/ship_collide.h"
#include "game/track.h"
#include "game/track_node.h"
#include "game/vector_ops.h"
#include "tests/game/race_test_support.h"
#include "tests/game/track_geometry.h"

namespace {

using track_geometry::P;

// A turned and placed frame in doubles: world = m local + origin, with the origin taken from `from`.
struct Placement {
    double m[3][3];
    P origin;

    Placement(const Mat3& r, const Vec3& at, const Vec3Wide& from) {
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 3; ++k) m[a][k] = r.m[a][k] / 1073741824.0;
        origin = {WrapSub(at.x, static_cast<int32_t>(from.x)) / 65536.0, WrapSub(at.y, static_cast<int32_t>(from.y)) / 65536.0,
                  WrapSub(at.z, static_cast<int32_t>(from.z)) / 65536.0};
    }
    P Out(P l) const {
        const double v[3] = {l.x, l.y, l.z};
        double w[3];
        for (int a = 0; a < 3; ++a) w[a] = m[a][0] * v[0] + m[a][1] * v[1] + m[a][2] * v[2];
        return {w[0] + origin.x, w[1] + origin.y, w[2] + origin.z};
    }
    // The inverse of Out for a direction (with_origin false) or a point.
    P In(P w, bool point = true) const {
        if (point) w = track_geometry::Minus(w, origin);
        const double v[3] = {w.x, w.y, w.z};
        double l[3];
        for (int k = 0; k < 3; ++k) l[k] = m[0][k] * v[0] + m[1][k] * v[1] + m[2][k] * v[2];
        return {l[0], l[1], l[2]};
    }
};

P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Where a ray from the origin of `field` space along `d` first meets a face of the model that
// faces it (edges widened by `slack`); false when it meets none.
bool FirstHit(const Model& model, P from, P d, double slack, P& hit) {
    double best = 1e300;
    for (int32_t f = 0; f < model.faceCount; ++f) {
        const ModelFace& face = model.faces[f];
        const int n = std::min(face.CornerCount(), 4);
        if (n < 3) continue;
        P c[4];
        for (int k = 0; k < n; ++k) c[k] = track_geometry::Of(model.vertices[face.corners[k].index]);
        const P normal = Cross(track_geometry::Minus(c[1], c[0]), track_geometry::Minus(c[2], c[0]));
        const double toward = track_geometry::Dot(normal, d);
        if (toward >= 0) continue;
        const double t = track_geometry::Dot(normal, track_geometry::Minus(c[0], from)) / toward;
        if (t <= 0 || t >= best) continue;
        const P p = track_geometry::Along(from, d, t);
        bool within = true;
        for (int k = 0; k < n && within; ++k) {
            const P inward = Cross(normal, track_geometry::Minus(c[(k + 1) % n], c[k]));
            within = track_geometry::Dot(inward, track_geometry::Minus(p, c[k])) / track_geometry::Length(inward) >= -slack;
        }
        if (!within) continue;
        best = t;
        hit = p;
    }
    return best < 1e300;
}

struct Worst {
    double share = 0;
    int32_t clock = -1;
    int frames = 0;
};

class NearObjects : public race_test::RaceFixture {
protected:
    // The share of the 3D view that `object` changes, drawn as it is and then left out.
    double Coverage(GameSceneObject& object, bool sprite) {
        const int32_t hidden = object.hideCounter;
        const Vec3 at = object.position;
        object.hideCounter = 0;
        DrawScene(with_);
        if (sprite) {
            object.hideCounter = 1;
        } else {
            object.position.y = WrapAdd(object.position.y, 1000 * 65536);
        }
        DrawScene(without_);
        object.hideCounter = hidden;
        object.position = at;
        // With VORN_NEAR_SHOTS set, every measured view is saved there as near_<race clock>.png.
        if (const char* folder = std::getenv("VORN_NEAR_SHOTS"); folder && *folder)
            host::headless::SavePng565(std::string(folder) + "/near_" + std::to_string(TheGame->raceClock) + ".png", with_,
                                       display->width, race->layout.CameraBottom);
        const int32_t w = display->width;
        int changed = 0, all = 0;
        for (int32_t y = race->layout.CameraTop; y < race->layout.CameraBottom; ++y)
            for (int32_t x = 0; x < w; ++x, ++all) {
                const size_t i = static_cast<size_t>(y) * w + x;
                changed += with_[i] != without_[i];
            }
        return all ? static_cast<double>(changed) / all : 0;
    }

    // The computer flies the player's ship over one lap; whenever the eye is within 3 units of
    // a pick-up or a field, the view is measured. Returns the worst frame of each kind.
    void FlyLap(int track, Worst& pickups, Worst& fields) {
        StartComputerFlownRace(track);
        if (HasFatalFailure()) return;
        const Track& t = *race->track;
        int updates = 0;
        while (Racing() && race->ships[0]->lap < 2 && updates < 4000) {
            race->Update();
            ++updates;
            const Vec3Wide& eye = race->camera->position;
            for (int32_t n = 0; n < t.trackNodeCount; ++n) {
                TrackNode& node = *t.trackNodes[n];
                const bool pickup = node.nodeObjectType == kNodeObjectPickup;
                const bool field = node.nodeObjectType == kNodeObjectBooster || node.nodeObjectType == kNodeObjectBrake;
                if (!node.nodeObject || !(pickup || field) || !node.active) continue;
                const Vec3& p = node.nodeObject->position;
                const double dx = WrapSub(p.x, static_cast<int32_t>(eye.x)) / 65536.0;
                const double dy = WrapSub(p.y, static_cast<int32_t>(eye.y)) / 65536.0;
                const double dz = WrapSub(p.z, static_cast<int32_t>(eye.z)) / 65536.0;
                if (std::sqrt(dx * dx + dy * dy + dz * dz) > 3) continue;
                Worst& worst = pickup ? pickups : fields;
                const double share = Coverage(*node.nodeObject, pickup);
                ++worst.frames;
                if (share > worst.share) worst = Worst{share, TheGame->raceClock, worst.frames};
            }
        }
        EXPECT_EQ(race->ships[0]->lap, 2) << "the lap was not flown";
    }

    // The pixels of the view that `field` alone draws (in `alone_`), each traced back along its
    // ray (at its corners and middle) to the field's faces. Counts the pixels all of whose
    // traced points lie farther than `reach` from the track's centre line; `deepest` the farthest.
    int PixelsBeyond(GameSceneObject& field, double reach, double& deepest) {
        const int32_t w = display->width;
        alone_.assign(static_cast<size_t>(w) * (race->layout.CameraBottom + 1), 0);
        BeginSceneFrame(nullptr, nullptr, alone_.data(), race->scene, race->camera);
        SyncScenePosition(field);
        field.Draw(race->scene, race->camera);
        const Camera& camera = *race->camera;
        const Vec3Wide eye = camera.position;
        const Placement placed(field.rotation, field.position, eye);
        Placement view(camera.view, Vec3{}, Vec3Wide{});
        const Model& model = *GetModelInstance(field.lod[0])->model;
        const double focal = camera.focal * 10.0;
        const P eyeAt = track_geometry::Of(eye);
        int beyond = 0;
        for (int32_t y = race->layout.CameraTop; y < race->layout.CameraBottom; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (!alone_[static_cast<size_t>(y) * w + x]) continue;
                bool within = false, outside = false;
                double deep = 0;
                for (double sx : {0.0, 0.5, 1.0})
                    for (double sy : {0.0, 0.5, 1.0}) {
                        // Camera space to world: the transpose of the view.
                        const P ray = view.In({(x + sx - camera.cx) / focal, (y + sy - camera.cy) / focal, 1}, false);
                        P hit;
                        if (!FirstHit(model, placed.In({0, 0, 0}), placed.In(ray, false), 0.02, hit)) continue;
                        const P at = placed.Out(hit);
                        const double off = track_geometry::DistanceFromTrack(*race->track, {at.x + eyeAt.x, at.y + eyeAt.y, at.z + eyeAt.z});
                        if (off > reach) {
                            outside = true;
                            deep = std::max(deep, off - reach);
                        } else {
                            within = true;
                        }
                    }
                if (outside && !within) {
                    ++beyond;
                    deepest = std::max(deepest, deep);
                }
            }
        return beyond;
    }

    std::vector<uint16_t> with_, without_, alone_;
};

// Halo (track 1) has pick-ups only; Fork Lane (track 5) a pick-up, a booster and a brake field on
// the way the computer takes. A pick-up passed close by may fill a good part of the view for a
// moment; a field across the way, which the eye always flies through, only its rim.
TEST_F(NearObjects, PickUpsAndFieldsNeverCoverTheView) {
    struct Case {
        int track;
        bool hasField;
    };
    for (const Case c : {Case{1, false}, Case{5, true}}) {
        SCOPED_TRACE("track " + std::to_string(c.track));
        if (c.track != 1) {
            TearDown();
            SetUp();
        }
        Worst pickups, fields;
        ASSERT_NO_FATAL_FAILURE(FlyLap(c.track, pickups, fields));
        std::printf("track %d: pick-ups %d frames, worst %.3f at %d; fields %d frames, worst %.3f at %d\n", c.track,
                    pickups.frames, pickups.share, pickups.clock, fields.frames, fields.share, fields.clock);
        EXPECT_GT(pickups.frames, 0) << "the eye never came near a pick-up";
        EXPECT_LT(pickups.share, 0.5) << "a pick-up covered that share of the view at race clock " << pickups.clock;
        if (!c.hasField) continue;
        EXPECT_GT(fields.frames, 0) << "the eye never came near a field";
        EXPECT_LT(fields.share, 0.2) << "a field covered that share of the view at race clock " << fields.clock;
    }
}

// The eye flying straight into a pick-up: moved along the line from where it first sees the
// pick-up near, so that the sprite stays on the same spot of the view and only grows.
TEST_F(NearObjects, PickUpStraightAheadNeverFillsTheView) {
    StartComputerFlownRace(1);
    ASSERT_FALSE(HasFatalFailure());
    const Track& t = *race->track;
    GameSceneObject* pickup = nullptr;
    for (int updates = 0; !pickup && Racing() && updates < 2000; ++updates) {
        race->Update();
        const Vec3Wide& eye = race->camera->position;
        for (int32_t n = 0; n < t.trackNodeCount && !pickup; ++n) {
            TrackNode& node = *t.trackNodes[n];
            if (node.nodeObjectType != kNodeObjectPickup || !node.nodeObject || !node.active) continue;
            const Vec3& p = node.nodeObject->position;
            const double d = std::hypot(WrapSub(p.x, static_cast<int32_t>(eye.x)), WrapSub(p.y, static_cast<int32_t>(eye.y)),
                                        WrapSub(p.z, static_cast<int32_t>(eye.z))) / 65536.0;
            if (d < 3 && Coverage(*node.nodeObject, true) > 0.02) pickup = node.nodeObject;
        }
    }
    ASSERT_TRUE(pickup) << "no pick-up came into view near the eye";
    const Vec3Wide from = race->camera->position;
    const Vec3 p = pickup->position;
    const double to[3] = {static_cast<double>(WrapSub(p.x, static_cast<int32_t>(from.x))),
                          static_cast<double>(WrapSub(p.y, static_cast<int32_t>(from.y))),
                          static_cast<double>(WrapSub(p.z, static_cast<int32_t>(from.z)))};
    const double length = std::hypot(to[0], to[1], to[2]) / 65536.0;
    std::string shares;
    double worst = 0;
    for (double d : {2.0, 1.0, 0.5, 0.3, 0.2, 0.15, 0.11}) {
        const double k = 1 - d / length;
        race->camera->position = Vec3Wide{from.x + std::llround(to[0] * k), from.y + std::llround(to[1] * k),
                                          from.z + std::llround(to[2] * k)};
        const double share = Coverage(*pickup, true);
        shares += " " + std::to_string(d).substr(0, 4) + ": " + std::to_string(share).substr(0, 5) + ";";
        worst = std::max(worst, share);
    }
    race->camera->position = from;
    std::printf("pick-up ahead, share of the view by distance:%s\n", shares.c_str());
    EXPECT_LT(worst, 0.5) << "share of the view by distance:" << shares;
}

// A field's box is wider than the tube where it stands off the axis, bobs or turns, but nothing
// of it may show beyond the walls (objects are drawn over the tube pieces). Up held over a lap
// of every track with fields, each field within 12 units of the eye: every pixel it draws lies
// on its faces within the tube's corners (2 units) of the centre line.
TEST_F(NearObjects, FieldsAreDrawnWithinTheTube) {
#if defined(__SANITIZE_ADDRESS__)
    // Twenty-one laps are slow under the sanitizers: there Long Haul and Deceiver, whose fields
    // reached past the walls.
    const std::vector<int> tracks{16, 21};
    const int enough = 100;
#else
    std::vector<int> tracks;
    for (int track = 4; track <= 24; ++track) tracks.push_back(track);
    const int enough = 500;
#endif
    int measured = 0;
    for (int track : tracks) {
        SCOPED_TRACE("track " + std::to_string(track));
        if (track != tracks.front()) {
            TearDown();
            SetUp();
        }
        TheGame->currentTrack = track;
        EnterRace();
        ASSERT_TRUE(Racing());
        StartTheRace();
        KeyDown(kGameKeyUp);
        const Ship& player = *race->ships[race->playerIndex];
        const Track& t = *race->track;
        int worst = 0, worstAt = -1;
        double deepest = 0;
        for (int updates = 0; Racing() && player.lap < 2 && updates < 4000; ++updates) {
            race->Update();
            if (updates % 2) continue;
            for (int32_t n = 0; n < t.trackNodeCount; ++n) {
                TrackNode& node = *t.trackNodes[n];
                if (!node.nodeObject || !node.active) continue;
                if (node.nodeObjectType != kNodeObjectBooster && node.nodeObjectType != kNodeObjectBrake) continue;
                const P off = Placement(Mat3{}, node.nodeObject->position, race->camera->position).origin;
                if (track_geometry::Length(off) > 12) continue;
                ++measured;
                const int beyond = PixelsBeyond(*node.nodeObject, 2.0 + 0.05, deepest);
                if (beyond > worst) {
                    worst = beyond;
                    worstAt = player.raceTime;
                    if (const char* folder = std::getenv("VORN_NEAR_SHOTS"); folder && *folder) {
                        DrawScene(with_);
                        host::headless::SavePng565(std::string(folder) + "/beyond_" + std::to_string(track) + ".png", with_,
                                                   display->width, race->layout.CameraBottom);
                    }
                }
            }
        }
        EXPECT_EQ(worst, 0) << "a field drew " << worst << " pixels beyond the walls at " << worstAt / 32.0
                            << " s of the race, up to " << deepest << " units past the tube's corners";
    }
    EXPECT_GT(measured, enough) << "too few fields came near the eye";
}

// Drawn as a rim, a field is still met where its box stands: the ship is in it exactly while it
// lies within 1.2 across and 0.1 along the way of the field's middle. Fork Lane's fields stand
// still; Skyward's bob and spin.
TEST_F(NearObjects, FieldsAreMetWithinTheirBox) {
    for (int track : {5, 7}) {
        SCOPED_TRACE("track " + std::to_string(track));
        if (track != 5) {
            TearDown();
            SetUp();
        }
        TheGame->currentTrack = track;
        EnterRace();
        ASSERT_TRUE(Racing());
        const Track& t = *race->track;
        int fields = 0, wrong = 0;
        std::string where;
        for (int32_t n = 0; n < t.trackNodeCount; ++n) {
            const TrackNode& node = *t.trackNodes[n];
            if (!node.nodeObject || (node.nodeObjectType != kNodeObjectBooster && node.nodeObjectType != kNodeObjectBrake))
                continue;
            ++fields;
            const GameSceneObject& field = *node.nodeObject;
            // Points kept off the box's faces by more than the rounding of the turned model.
            for (double x = -1.463; x < 1.5; x += 0.1)
                for (double y = -1.463; y < 1.5; y += 0.1)
                    for (double z = -0.287; z < 0.3; z += 0.05) {
                        Vec3 p{static_cast<int32_t>(std::lround(x * 65536)), static_cast<int32_t>(std::lround(y * 65536)),
                               static_cast<int32_t>(std::lround(z * 65536))};
                        TransformVector(p, field.rotation);
                        Vec3::Add(p, field.position);
                        const bool inBox = std::fabs(x) < 1.2 && std::fabs(y) < 1.2 && std::fabs(z) < 0.1;
                        if ((IsPointInsideMesh(field, p) != 0) != inBox && ++wrong <= 3)
                            where += " node " + std::to_string(n) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                                     ", " + std::to_string(z) + ");";
                    }
        }
        EXPECT_GT(fields, 0);
        EXPECT_EQ(wrong, 0) << where;
    }
}

}  // namespace
