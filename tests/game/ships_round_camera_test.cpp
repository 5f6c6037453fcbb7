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
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics2d/sprite.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/star_field.h"
#include "game/game_scene.h"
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

// What the player sees of the ships: how much of the 3D view a ship covers (the pixels that
// change when it leaves the frame) and whether the near plane cuts a hull open.
class CameraClearView : public ShipsRoundTheCamera {
protected:
    void SetUp() override {
        ShipsRoundTheCamera::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // Figures of what the view shows, the same in every build; they draw hundreds of frames,
        // too slow for the sanitizer build, whose other race tests draw the same code.
        GTEST_SKIP() << "measured in the release builds";
#endif
    }
    // The hull box's corners in camera space (x right, y down, z ahead).
    std::array<std::array<double, 3>, 8> Corners(const Ship& ship) {
        const Camera& c = *race->camera;
        const Hull h = HullOf(ship, boxes);
        const std::array<double, 3> eye = Eye();
        std::array<std::array<double, 3>, 8> out{};
        for (int k = 0; k < 8; ++k) {
            std::array<double, 3> p = h.centre;
            for (int a = 0; a < 3; ++a)
                for (int r = 0; r < 3; ++r) p[r] += h.axes[a][r] * h.half[a] * ((k >> a & 1) ? 1 : -1);
            for (int r = 0; r < 3; ++r) {
                out[k][r] = 0;
                for (int j = 0; j < 3; ++j) out[k][r] += c.view.m[r][j] / 1073741824.0 * (p[j] - eye[j]);
            }
        }
        return out;
    }
    // The share of the rows `top` to `bottom` (exclusive) that `ship` covers. A hull whose box
    // projects onto less than `least` of those rows is not drawn, to keep the test short.
    double Cover(Ship& ship, int32_t top, int32_t bottom, double least) {
        if (!ship.attached || bottom <= top) return 0;
        const Camera& c = *race->camera;
        const int32_t w = display->width;
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        bool behind = false;
        for (const auto& p : Corners(ship)) {
            if (p[2] < 0.2) behind = true;
            if (behind) break;
            const double sx = c.cx + p[0] * c.focal * 10 / p[2], sy = c.cy + p[1] * c.focal * 10 / p[2];
            x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
        }
        if (!behind) {
            const double cw = std::max(0.0, std::min<double>(x1, w) - std::max(x0, 0.0));
            const double ch = std::max(0.0, std::min<double>(y1, bottom) - std::max<double>(y0, top));
            if (cw * ch < least * w * (bottom - top)) return 0;
        }
        DrawScene(with);
        race->scene->RemoveObject(&ship);
        DrawScene(without);
        race->scene->AddObject(&ship);
        int64_t changed = 0;
        for (size_t i = static_cast<size_t>(top) * w; i < static_cast<size_t>(bottom) * w; ++i) changed += with[i] != without[i];
        return static_cast<double>(changed) / (static_cast<double>(w) * (bottom - top));
    }
    // Whether the near plane, inside the view, crosses the ship's hull box.
    bool NearPlaneCuts(const Ship& ship) {
        const Camera& c = *race->camera;
        const Hull h = HullOf(ship, boxes);
        const double nearZ = ship.nearZ / kUnit, kH = c.kH / kUnit, kV = c.kV / kUnit;
        const std::array<double, 3> eye = Eye();
        for (int u = -4; u <= 4; ++u)
            for (int v = -4; v <= 4; ++v) {
                const double local[3] = {u / 4.0 * kH * nearZ, v / 4.0 * kV * nearZ, nearZ};
                std::array<double, 3> p = eye;
                for (int k = 0; k < 3; ++k)
                    for (int r = 0; r < 3; ++r) p[k] += c.view.m[r][k] / 1073741824.0 * local[r];
                if (DistanceTo(h, p) == 0) return true;
            }
        return false;
    }
    // How far the near plane's corners lie from the eye when `ship` is drawn: a hull farther off
    // cannot be cut.
    double NearPlaneReach(const Ship& ship) const {
        const Camera& c = *race->camera;
        const double kH = c.kH / kUnit, kV = c.kV / kUnit;
        return ship.nearZ / kUnit * std::sqrt(1 + kH * kH + kV * kV);
    }
    // Grid updates of the fly-in in which the near plane cuts another ship's hull; `clearance`
    // becomes the least distance from the eye to another hull beyond the near plane's reach.
    int FlyInCuts(int32_t track, int updates, double& clearance) {
        TheGame->currentTrack = track;
        boxes.clear();
        EnterRace();
        int cuts = 0;
        clearance = 1e9;
        for (int n = 0; n < updates && Racing(); ++n) {
            race->Update();
            bool cut = false;
            for (int32_t i = 1; i < race->shipCount; ++i) {
                const Ship& other = *race->ships[i];
                clearance = std::min(clearance, DistanceTo(HullOf(other, boxes), Eye()) - NearPlaneReach(other));
                cut = cut || (other.attached && NearPlaneCuts(other));
            }
            cuts += cut;
        }
        if (Racing()) TheGame->ChangeScreen("Menu", 0);
        return cuts;
    }
    // The most of the 3D view another ship covers from the countdown to `after` updates past the
    // start, the countdown started after `wait` updates on the grid.
    double CountdownCover(int32_t track, int wait, int after) {
        TheGame->currentTrack = track;
        boxes.clear();
        EnterRace();
        if (!Racing()) return 1;
        Updates(wait);
        KeyUp(kGameKeySpace);
        double worst = 0;
        for (int n = 0; n < 64 + after && Racing(); ++n) {
            race->Update();
            for (int32_t i = 1; i < race->shipCount; ++i)
                worst = std::max(worst, Cover(*race->ships[i], race->layout.CameraTop, race->layout.CameraBottom, std::max(worst, least)));
            if (n == 2 && wait == 1) Shot("countdown");
        }
        if (Racing()) TheGame->ChangeScreen("Menu", 0);
        return worst;
    }
    // The most of the view's rows under the result card that the player's ship covers in the first
    // `seconds` after its finish (every other update).
    double FinishCover(int32_t track, uint32_t seed, int seconds) {
        TheGame->currentTrack = track;
        SeedRandom(seed);
        boxes.clear();
        EnterRace();
        if (!Racing()) return 1;
        StartTheRace();
        RunToPlayerFinish();
        double worst = 0;
        for (int n = 0; n < seconds * kUpdatesPerSecond && Racing(); ++n) {
            race->Update();
            if (n == 3 * kUpdatesPerSecond) Shot("finish");
            if (n % 2) continue;
            const Sprite* card = race->hud.resultPanel;
            const int32_t bottom = race->layout.CameraBottom;
            const int32_t top = std::clamp(card ? card->y + (card->height + 1) / 2 : race->layout.CameraTop, race->layout.CameraTop, bottom);
            worst = std::max(worst, Cover(*race->ships[0], top, bottom, std::max(worst, least)));
        }
        if (Racing()) TheGame->ChangeScreen("Menu", 0);
        return worst;
    }

    std::vector<uint16_t> with, without;
    // Covers below this are not looked at closely (the tests' limits lie well above it).
    double least = 0.05;
};

// Start moments across a whole fly-in orbit (32 s): the countdown cuts the camera straight behind
// the player's ship, so no neighbour's hull sweeps across the view on the way.
constexpr int kStartMoments[] = {1, 130, 260, 390, 520, 650, 780, 910};

// From the countdown to 2 s after the start no other ship covers a tenth of the 3D view, whenever
// the player starts the countdown.
TEST_F(CameraClearView, CountdownKeepsTheNeighboursSmall) {
    for (size_t k = 0; k < std::size(kStartMoments); ++k) {
        // The tracks take turns: their grids lie alike.
        const int32_t track = k % 2 ? 5 : 1;
        const int wait = kStartMoments[k];
        SCOPED_TRACE("track " + std::to_string(track) + ", countdown after " + std::to_string(wait) + " updates");
        SeedRandom(7);
        EXPECT_LT(CountdownCover(track, wait, 2 * kUpdatesPerSecond), 0.10);
    }
}

// A whole fly-in orbit on the grid (the yaw's and the pitch's cycles both, 64 s) keeps the eye
// farther from every neighbour's hull than the near plane reaches, so none is cut open.
TEST_F(CameraClearView, FlyInCutsNoHullOpen) {
    for (int32_t track : {1, 8}) {
        SCOPED_TRACE("track " + std::to_string(track));
        SeedRandom(7);
        double clearance = 0;
        EXPECT_EQ(FlyInCuts(track, 2048, clearance), 0);
        EXPECT_GT(clearance, 0.0);
    }
}

// The first 20 s after the finish: the camera circling the stopped ship keeps it out of most of
// the view's rows under the result card, wherever in the tube the race leaves it.
TEST_F(CameraClearView, FinishedShipLeavesTheRowsUnderTheCard) {
    for (int32_t track : {1, 5, 6})
        for (uint32_t seed : {7u, 11u}) {
            SCOPED_TRACE("track " + std::to_string(track) + ", seed " + std::to_string(seed));
            EXPECT_LE(FinishCover(track, seed, 20), 0.35);
        }
}

// The figures of the three tests above, printed (and with VORN_CAMERA_SHOTS the frames saved):
//   vorn_tests --gtest_also_run_disabled_tests --gtest_filter='*CameraClearView.DISABLED_Measure'
TEST_F(CameraClearView, DISABLED_Measure) {
    least = 0;
    for (int32_t track : {1, 3, 5, 6, 8}) {
        SeedRandom(7);
        double clearance = 0;
        const int cuts = FlyInCuts(track, 2048, clearance);
        std::string line;
        int over = 0, moments = 0;
        for (int wait = 1; wait < 1024; wait += 47) {
            SeedRandom(7);
            shotPrefix = wait == 1 && (track == 1 || track == 5) ? "track" + std::to_string(track) + "_" : "";
            const double c = CountdownCover(track, wait, 2 * kUpdatesPerSecond);
            char b[16];
            std::snprintf(b, sizeof b, " %.0f", c * 100);
            line += b;
            over += c >= 0.10;
            ++moments;
        }
        std::printf("track %d: fly-in: near plane cuts a hull in %d of 2048 updates, hulls %.3f beyond its reach;"
                    " countdown: most of the view another ship covers (%%, %d start moments):%s; %d at 10 %% or more\n",
                    track, cuts, clearance, moments, line.c_str(), over);
    }
    for (int32_t track : {1, 5, 6})
        for (uint32_t seed : {7u, 11u, 23u}) {
            shotPrefix = seed == 7 ? "track" + std::to_string(track) + "_" : "";
            std::printf("track %d seed %u: after the finish the player's ship covers up to %.0f %% of the rows under the card\n", track,
                        seed, FinishCover(track, seed, 20) * 100);
        }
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
