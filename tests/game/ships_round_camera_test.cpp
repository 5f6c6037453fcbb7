// The chase camera and the other ships' hulls, raced headless on the sample data: at the grid's
// fly-in the camera swings round the player's ship without entering another, the grid's hulls do
// not cut into each other, and in the race a ship whose hull holds the camera is not drawn (its
// faces would fill the view from inside).
//
// DISABLED_MeasureTracksOneThreeEight is the measuring tool: it prints, for tracks 1, 3 and 8,
// the frames of a whole fly-in orbit, the first 60 s from the countdown on and the results in
// which another ship is drawn round the camera, and the frames in which two hulls overlap:
//   vorn_tests --gtest_also_run_disabled_tests --gtest_filter='*MeasureTracks*'
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render3d/camera.h"
#include "engine/render3d/model_instance.h"
#include "engine/screens/game_key.h"
#include "support/pilot.h"
#include "tests/game/race_test_support.h"

namespace {

// The camera's own near distance: a hull nearer than this is cut open by the near plane.
constexpr double kNear = 0.125;
constexpr double kUnit = 65536.0;
constexpr int kUpdatesPerSecond = 1000 / 32;

// A ship's hull box (its near level's vertices) in world units.
struct Hull {
    std::array<std::array<double, 3>, 3> axes{};  // rotation columns: the ship's x, y, z in the world
    std::array<double, 3> centre{}, half{};
};

// The box in the ship's own axes, kept per model for one race: its models do not change.
using Boxes = std::map<const Model*, std::pair<std::array<double, 3>, std::array<double, 3>>>;

Hull HullOf(const Ship& s, Boxes& boxes) {
    Hull h;
    const ModelInstance* instance = GetModelInstance(s.lod[0]);
    const Model* model = instance ? instance->model : nullptr;
    auto found = boxes.find(model);
    if (found == boxes.end()) {
        std::array<double, 3> lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (int32_t v = 0; model && v < model->vertexCount; ++v) {
            const Vec3& p = model->vertices[v];
            const double c[3] = {p.x / kUnit, p.y / kUnit, p.z / kUnit};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
        found = boxes.emplace(model, std::make_pair(lo, hi)).first;
    }
    const auto& [lo, hi] = found->second;
    const double pos[3] = {s.position.x / kUnit, s.position.y / kUnit, s.position.z / kUnit};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) h.axes[col][row] = s.rotation.m[row][col] / 1073741824.0;
    for (int k = 0; k < 3; ++k) h.half[k] = std::max(0.0, (hi[k] - lo[k]) / 2);
    for (int row = 0; row < 3; ++row) {
        h.centre[row] = pos[row];
        for (int k = 0; k < 3; ++k) h.centre[row] += h.axes[k][row] * (lo[k] + hi[k]) / 2;
    }
    return h;
}

double Dot(const std::array<double, 3>& a, const std::array<double, 3>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Distance from a world point to the hull box, 0 inside.
double DistanceTo(const Hull& h, const std::array<double, 3>& p) {
    const std::array<double, 3> d{p[0] - h.centre[0], p[1] - h.centre[1], p[2] - h.centre[2]};
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        const double out = std::abs(Dot(d, h.axes[k])) - h.half[k];
        if (out > 0) sum += out * out;
    }
    return std::sqrt(sum);
}

// Separating axes of two boxes: their faces and the cross products of their edges.
bool Overlap(const Hull& a, const Hull& b) {
    const std::array<double, 3> d{b.centre[0] - a.centre[0], b.centre[1] - a.centre[1], b.centre[2] - a.centre[2]};
    auto separated = [&](const std::array<double, 3>& axis) {
        const double length = std::sqrt(Dot(axis, axis));
        if (length < 1e-9) return false;
        double ra = 0, rb = 0;
        for (int k = 0; k < 3; ++k) {
            ra += a.half[k] * std::abs(Dot(a.axes[k], axis));
            rb += b.half[k] * std::abs(Dot(b.axes[k], axis));
        }
        return std::abs(Dot(d, axis)) > ra + rb;
    };
    for (int k = 0; k < 3; ++k)
        if (separated(a.axes[k]) || separated(b.axes[k])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const auto& u = a.axes[i];
            const auto& v = b.axes[j];
            if (separated({u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]})) return false;
        }
    return true;
}

struct Counts {
    int flyInFrames = 0, flyInThrough = 0;     // grid and countdown: frames, frames through a drawn ship
    int gridOverlaps = 0;                      // grid and countdown: frames with two hulls overlapping
    int startOverlaps = 0;                     // first 5 s of the race: the same
    int raceFrames = 0, raceInside = 0;        // race: frames, frames with the camera at another hull
    int raceThrough = 0;                       // ... with that ship drawn
    int resultFrames = 0, resultThrough = 0;   // after the player's finish
    double nearest = 1e9;                      // fly-in: the camera's least distance to another hull
};

class ShipsRoundTheCamera : public race_test::RaceFixture {
protected:
    std::array<double, 3> Eye() const {
        return {race->camera->position.x / kUnit, race->camera->position.y / kUnit, race->camera->position.z / kUnit};
    }
    // The other ships round the camera: how many, and how many of them the frame draws. With
    // `render` the frame is drawn to see it; otherwise what the scene holds counts.
    void Round(int& inside, int& drawn, double* nearest = nullptr, bool render = false) {
        inside = drawn = 0;
        bool near[10] = {};
        for (int32_t i = 1; i < race->shipCount; ++i) {
            const double d = DistanceTo(HullOf(*race->ships[i], boxes), Eye());
            if (nearest) *nearest = std::min(*nearest, d);
            near[i] = d < kNear;
            inside += near[i];
        }
        if (inside == 0) return;
        // A few frames drawn keep the test short.
        render = render && ++rendered <= 8;
        if (render) {
            for (int32_t i = 0; i < race->shipCount; ++i) race->ships[i]->drawn = 0;
            RenderFrame();
        }
        for (int32_t i = 1; i < race->shipCount; ++i)
            if (near[i]) drawn += render ? race->ships[i]->drawn : race->ships[i]->attached;
    }
    // With VORN_CAMERA_SHOTS=<folder> the measuring run saves the frame as <folder>/<prefix><what>.png.
    void Shot(const std::string& what) {
        const char* folder = std::getenv("VORN_CAMERA_SHOTS");
        if (folder && *folder && !shotPrefix.empty()) SaveFrame(std::string(folder) + "/" + shotPrefix + what + ".png");
    }
    bool HullsOverlap() {
        std::vector<Hull> hulls;
        for (int32_t i = 0; i < race->shipCount; ++i) hulls.push_back(HullOf(*race->ships[i], boxes));
        for (size_t i = 0; i < hulls.size(); ++i)
            for (size_t j = i + 1; j < hulls.size(); ++j)
                if (Overlap(hulls[i], hulls[j])) return true;
        return false;
    }

    // A race on `track`: `wait` updates at the grid, the countdown, `race` updates from the
    // countdown on with the player steering, then, when `results` > 0, the player's ship driven
    // to its finish and `results` updates of the result table.
    Counts Run(int32_t track, uint32_t seed, int wait, int raceUpdates, int results, bool render = false) {
        Counts c;
        TheGame->currentTrack = track;
        SeedRandom(seed);
        rendered = 0;
        boxes.clear();
        EnterRace();
        EXPECT_TRUE(Racing());
        if (!Racing()) return c;
        auto flyIn = [&] {
            int inside = 0, drawn = 0;
            Round(inside, drawn, &c.nearest);
            ++c.flyInFrames;
            c.flyInThrough += drawn > 0;
            if (c.flyInFrames == 150 || c.flyInFrames == 527) Shot("flyin" + std::to_string(c.flyInFrames));
            c.gridOverlaps += HullsOverlap();
        };
        for (int n = 0; n < wait && Racing(); ++n) {
            race->Update();
            flyIn();
        }
        KeyUp(kGameKeySpace);
        const Ship& player = *race->ships[race->playerIndex];
        pilot::Hand held = pilot::Hand::kNone;
        for (int n = 0; n < raceUpdates && Racing(); ++n) {
            if (race->raceStarted) pilot::Drive(player, held, [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); });
            race->Update();
            if (race->waitingForStart) {
                flyIn();
                continue;
            }
            int inside = 0, drawn = 0;
            Round(inside, drawn, nullptr, render);
            if (race->raceStarted && TheGame->raceClock < 5 * kUpdatesPerSecond) c.startOverlaps += HullsOverlap();
            if (race->raceStarted && TheGame->raceClock == 4 * kUpdatesPerSecond) Shot("start4s");
            if (inside > 0 && !player.Finished() && !c.raceInside) Shot("race_at_hull");
            if (player.Finished()) {
                ++c.resultFrames;
                c.resultThrough += drawn > 0;
            } else {
                ++c.raceFrames;
                c.raceInside += inside > 0;
                c.raceThrough += drawn > 0;
            }
        }
        if (results <= 0) return c;
        race->ships[race->playerIndex]->computerDriven = 1;
        bool sawInside = false;
        for (int n = 0; n < 20000 && Racing() && !player.Finished(); ++n) race->Update();
        for (int n = 0; n < results && Racing(); ++n) {
            race->Update();
            int inside = 0, drawn = 0;
            Round(inside, drawn);
            if (n == 3 * kUpdatesPerSecond) Shot("results");
            if (inside > 0 && !sawInside) Shot("results_at_hull");
            sawInside = sawInside || inside > 0;
            ++c.resultFrames;
            c.resultThrough += drawn > 0;
        }
        return c;
    }

    std::string shotPrefix;
    int rendered = 0;
    Boxes boxes;
};

// One whole sweep of the grid's orbit round the player's ship (16 s), whatever its start.
constexpr int kOrbitUpdates = 520;

// On each track: a whole fly-in orbit and the countdown clear of every other hull, the grid's
// hulls apart, and the first 10 s from the countdown on with no ship drawn round the camera
// (the frame drawn whenever the camera is at another hull, which the first track's race has).
TEST_F(ShipsRoundTheCamera, NoShipDrawnThroughTheCamera) {
    int atHull = 0;
    for (int32_t track : {1, 3, 8}) {
        SCOPED_TRACE("track " + std::to_string(track));
        const Counts c = Run(track, 7, kOrbitUpdates, 10 * kUpdatesPerSecond, 0, true);
        EXPECT_EQ(c.flyInThrough, 0);
        EXPECT_GT(c.nearest, kNear);
        EXPECT_EQ(c.gridOverlaps, 0);
        EXPECT_EQ(c.raceThrough, 0) << "of " << c.raceInside << " frames with the camera at another hull";
        atHull += c.raceInside;
        if (Racing()) TheGame->ChangeScreen("Menu", 0);
    }
    EXPECT_GT(atHull, 0) << "no frame had the camera at another hull: the race part showed nothing";
}

TEST_F(ShipsRoundTheCamera, DISABLED_MeasureTracksOneThreeEight) {
    for (int32_t track : {1, 3, 8})
        for (uint32_t seed : {7u, 11u, 23u}) {
            shotPrefix = seed == 7 || (track == 3 && seed == 11) ? "track" + std::to_string(track) + "_seed" + std::to_string(seed) + "_" : "";
            const Counts c = Run(track, seed, kOrbitUpdates, 60 * kUpdatesPerSecond, 20 * kUpdatesPerSecond);
            std::printf(
                "track %d seed %2u: fly-in %d frames, %d through a ship (nearest %.2f), %d with hulls overlapping;"
                " first 5 s %d overlapping; race %d frames, camera at a hull in %d, drawn in %d;"
                " results %d frames, drawn round the camera in %d\n",
                track, seed, c.flyInFrames, c.flyInThrough, c.nearest, c.gridOverlaps, c.startOverlaps, c.raceFrames,
                c.raceInside, c.raceThrough, c.resultFrames, c.resultThrough);
            if (Racing()) TheGame->ChangeScreen("Menu", 0);
        }
}

}  // namespace
