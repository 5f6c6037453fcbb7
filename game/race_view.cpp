/*
 * Runs the race camera for the player's ship each frame and decides which track pieces and ships
 * the scene draws. UpdatePlayerShip drives fixed steps in order: turn the camera angles towards
 * the ship, hide all track and opponents, count finishers, run the finish cues, sway the orbit,
 * build the view rotation, settle the distance, place the eye, then show the visible track and the
 * nearby opponents again. The steps share state through raceCamera and setup.cameraRow. Placing
 * the eye may pull it back inside the piece behind or the ship's tube, and HideShipsRoundCamera
 * drops opponents whose hull would contain the eye.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "engine/core/fixed_math.h"
#include "engine/core/mat3.h"
#include "engine/core/sound_manager.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model_instance.h"
#include "game/game_app.h"
#include "game/game_ranges.h"
#include "game/game_scene.h"
#include "game/race_screen.h"
#include "game/random.h"
#include "game/ship_math.h"
#include "game/sound_effects.h"
#include "game/track.h"
#include "game/tube_side.h"

using namespace shipmath;

namespace {

// RotationY(a) x RotationX(b) x RotationZ(c).
Mat3 ViewRotation(int32_t a, int32_t b, int32_t c) {
    Mat3 y, x, z, yx, out;
    Mat3::RotationY(y, a);
    Mat3::RotationX(x, b);
    Mat3::RotationZ(z, c);
    Mat3Multiply(yx, x, y);
    Mat3Multiply(out, z, yx);
    return out;
}

// Whether the ship's near hull, grown by `margin`, holds the point.
bool HullHolds(const Ship& ship, const Vec3Wide& p, int32_t margin) {
    // A corner of the grown box lies within sqrt(3) of this along any world axis.
    const int64_t reach = 2 * (int64_t{ship.radius} + margin);
    // Offsets are kept in 64 bits, since world coordinates are 64-bit and a far point's difference
    // may not fit in 32.
    const int64_t d[3] = {p.x - ship.position.x, p.y - ship.position.y, p.z - ship.position.z};
    // Cheap box test first: with radius 1000 and margin 8192, reach is 18384, so a point 20000
    // away on x is rejected before any vertex is read.
    for (int64_t c : d)
        if (c > reach || c < -reach) return false;
    // Only the lod[0] model is tested; no instance, no model or no vertices counts as not holding
    // the point.
    const ModelInstance* instance = GetModelInstance(ship.lod[0]);
    if (!instance || !instance->model || instance->model->vertexCount == 0) return false;
    const Model& model = *instance->model;
    // The point in the ship's own axes: the rotation turned back.
    int64_t local[3];
    // Each sum dots the offset with a column of the rotation, which applies the transposed
    // rotation, the inverse of a rotation; the shift takes back the fixed-point scale of the
    // matrix entries.
    for (int k = 0; k < 3; ++k)
        local[k] = (d[0] * ship.rotation.m[0][k] + d[1] * ship.rotation.m[1][k] + d[2] * ship.rotation.m[2][k]) >> 30;
    // The model's vertex bounds on each local axis, scanned anew on every call, give a box; the
    // point must fall strictly inside that box grown by margin on all three axes.
    for (int k = 0; k < 3; ++k) {
        int32_t low = INT32_MAX, high = INT32_MIN;
        for (int32_t v = 0; v < model.vertexCount; ++v) {
            const Vec3& c = model.vertices[v];
            const int32_t x = k == 0 ? c.x : k == 1 ? c.y : c.z;
            low = std::min(low, x);
            high = std::max(high, x);
        }
        // Strict comparisons: a point exactly on a grown face counts as outside.
        if (local[k] <= int64_t{low} - margin || local[k] >= int64_t{high} + margin) return false;
    }
    return true;
}

// Out-of-range phases restart at 0 instead of wrapping, so the phase stays in 0..8191; e.g. 8190 +
// 4 gives 8194, which becomes 0.
int32_t WrapPhase(int32_t phase) { return phase >= 8192 || phase < 0 ? 0 : phase; }

void Play(int32_t id, int32_t volume = 256) { TheGame->PlaySound(id, volume, -1, 0); }

}  // namespace

// Gathers the render settings the track needs into one value, built fresh on each call; the piece
// model parameters are copied element by element.
TrackViewContext RaceScreen::ViewContext() const {
    TrackViewContext context;
    context.scene = scene;
    context.raceClock = TheGame->raceClock;
    context.textureDither = TheGame->textureDither;
    context.arrowOnTexture = TheGame->arrowOnTexture;
    context.arrowOffTexture = TheGame->arrowOffTexture;
    context.hoodView = hoodView;
    std::copy(std::begin(TheGame->pieceModelParams), std::end(TheGame->pieceModelParams), context.pieceModelParams);
    return context;
}

void RaceScreen::UpdatePlayerShip(int32_t index) {
    // Does nothing until the race is built with a track and camera, or for an index outside
    // 0..shipCount-1.
    if (!raceBuilt || !track || !camera || index < 0 || index >= shipCount) return;
    Ship& s = *ships[index];
    // Taken before any step, so that RaceGone can tell whether the finish handling below moved the
    // game on to another race; the rest is then skipped.
    const int32_t generation = raceGeneration;

    TurnCameraTowards(s);
    // A finished ship leaves the hood view and the camera rows go back to setup row 0, so the
    // finish orbit always uses the chase camera.
    if (s.Finished()) {
        hoodView = 0;
        for (int32_t c = 0; c < 3; ++c) setup.cameraRow[c] = setup.setupRows[0][c];
    }
    const TrackViewContext context = ViewContext();
    // Everything is hidden first and ShowVisibleTrack adds back what is in view at the end; ship 0
    // is never removed here.
    HideTrackAndOpponents(context);
    CountFinishers();
    const bool done = s.Finished();
    if (done) {
        FinishSequence(&s);
        if (RaceGone(generation)) return;
    }
    SwayOrbit(done);
    const Mat3 rotation = CameraRotation(s, done);
    UpdateCameraDistance(s, done);
    PlaceCamera(s, rotation);
    // While waiting for the start the axis direction is forced to +Z before the visible track is
    // chosen from it.
    if (waitingForStart) s.axisDirection = Vec3{0, 0, 65536};
    ShowVisibleTrack(s, context);
}

void RaceScreen::TurnCameraTowards(Ship& s) {
    RaceCamera& c = raceCamera;
    // The yaws stay within one turn; the ship's move with the camera's.
    if (c.cameraYaw < -4095) {
        c.cameraYaw += 4096;
        s.yaw += 4096;
        s.shownYaw += 4096;
    } else if (c.cameraYaw >= 4096) {
        c.cameraYaw -= 4096;
        s.yaw -= 4096;
        s.shownYaw -= 4096;
    }

    const int32_t skill = TheGame->skill;
    // Each branch moves the camera angles a fixed share of the way to the ship's shown angles each
    // frame: waiting for the start, pitch falls by 1/64 towards 0 and yaw moves 1/10; skill 0 or
    // below uses 1/16 for both; skill 1 uses 1/8 for pitch and 1/10 for yaw; higher skills use
    // 1/16 for pitch, and for yaw 1/10 on a climb, else 1/20.
    if (waitingForStart) {
        c.cameraPitch = c.cameraPitch * 63 / 64;
        c.cameraYaw = c.cameraYaw * 9 / 10 + s.shownYaw / 10;
    } else if (skill <= 0) {
        // Integer division truncates, so a small gap never closes from 0: cameraYaw 0 and shownYaw
        // 15 give 15 / 16 = 0, while shownYaw 160 gives 10.
        c.cameraPitch = (15 * c.cameraPitch + s.shownPitch) / 16;
        c.cameraYaw = (15 * c.cameraYaw + s.shownYaw) / 16;
    } else if (skill == 1) {
        c.cameraPitch = (7 * c.cameraPitch + s.shownPitch) / 8;
        c.cameraYaw = c.cameraYaw * 9 / 10 + s.shownYaw / 10;
    } else {
        c.cameraPitch = (15 * c.cameraPitch + s.shownPitch) / 16;
        if (s.currentNode && s.currentNode->climbKind != 0)
            c.cameraYaw = c.cameraYaw * 9 / 10 + s.shownYaw / 10;
        else
            c.cameraYaw = c.cameraYaw * 95 / 100 + s.shownYaw * 5 / 100;
    }
}

void RaceScreen::HideTrackAndOpponents(const TrackViewContext& context) {
    track->DeactivateAll(context);
    for (int32_t i = 0; i < shipCount; ++i)
        if (i != 0) scene->RemoveObject(ships[i]);
}

void RaceScreen::CountFinishers() {
    // Counted from zero every frame; a ship counts once its lap number passes raceLaps, e.g. lap 4
    // of a 3-lap race. The finished flag is set here and never cleared here, and a ghost takes its
    // recorded time as its race time.
    finishedCount = 0;
    for (int32_t i = 0; i < shipCount; ++i) {
        Ship& other = *ships[i];
        if (other.lap <= raceLaps) continue;
        ++finishedCount;
        other.finished = 1;
        if (other.isGhost) other.raceTime = other.ghostTime;
    }
}

void RaceScreen::SwayOrbit(bool done) {
    RaceCamera& c = raceCamera;
    // Waiting for the start or after the finish the sway is wide; with the countdown sprite up the
    // phase moves 8 times faster, the pitch swing is four times smaller and the yaw is held at 0.
    if (waitingForStart || done) {
        if (!countdownSprite) {
            c.orbitPhase = WrapPhase(c.orbitPhase + 4);
            // Pitch reads the table at 3/2 of the phase, yaw 2048 entries behind, half the masked
            // 4096 range; the shift sets the swing size: 23 here, 25 under the countdown, 26 in
            // the race.
            c.orbitPitch = SineTable[(c.orbitPhase * 3 / 2) & 4095] >> 23;
            c.orbitYaw = SineTable[(c.orbitPhase - 2048) & 4095] >> 19;
        } else {
            c.orbitPhase = WrapPhase(c.orbitPhase + 32);
            c.orbitPitch = SineTable[(c.orbitPhase * 3 / 2) & 4095] >> 25;
            // Pitch decays by 5% each frame during the countdown.
            c.cameraPitch = c.cameraPitch * 95 / 100;
            // Straight behind the ship at once, level: swinging back round it from the side or the
            // front, or tilted by what is left of the pitch bias, carries the eye past a
            // neighbour's hull, which then fills the view.
            c.orbitYaw = 0;
            setup.cameraRow[2] = 0;
        }
    } else if (std::abs(c.orbitPitch) < 64 && std::abs(c.orbitYaw) < 64) {
        c.orbitPhase = WrapPhase(c.orbitPhase + 32);
        c.orbitPitch = SineTable[(c.orbitPhase * 3 / 2) & 4095] >> 26;
        c.orbitYaw = SineTable[(c.orbitPhase - 2048) & 4095] >> 26;
    } else {
        c.orbitPitch = c.orbitPitch * 97 / 100;
        c.orbitYaw = c.orbitYaw * 97 / 100;
    }
}

Mat3 RaceScreen::CameraRotation(const Ship& s, bool done) {
    const RaceCamera& c = raceCamera;
    const bool shaking = s.axisOffset > 39322;
    // On one frame in four, on average, the roll jumps by -16..15.
    auto shake = [](int32_t& roll) {
        if (Random() % 4 == 0) roll += Random() % 32 - 16;
    };
    if (hoodView == 0) {
        // Chase view: cameraRow[2] is rescaled each frame through MulShift16 and added to the
        // pitch as (row << 11) >> 16, that is row / 32 for positive rows: 3200 gives 100.
        int32_t* row = setup.cameraRow;
        row[2] = MulShift16(row[2], 60293);
        const int32_t b =
            static_cast<int32_t>((static_cast<int64_t>(row[2]) << 11) >> 16) + c.orbitPitch + c.cameraPitch;
        const int32_t a = c.orbitYaw + c.cameraYaw;
        // A fifth of the shown roll, clamped to ±512 after any shake; no shake while waiting or
        // finished.
        int32_t roll = s.shownRoll / 5;
        if (shaking && !waitingForStart && !done) shake(roll);
        return ViewRotation(a, b, std::clamp(roll, -512, 512));
    }
    // Hood view: the ship's own angles plus half the orbit sway, pitch raised by 256 for ship
    // number 1; the shake may apply even while waiting.
    int32_t roll = s.roll;
    if (shaking) shake(roll);
    return ViewRotation(s.yaw + c.orbitYaw / 2, s.pitch + c.orbitPitch / 2 + (s.shipNumber == 1 ? 256 : 0), roll);
}

void RaceScreen::UpdateCameraDistance(const Ship& s, bool done) {
    // cameraRow[0] and cameraRow[1] serve as the near and far bounds of the chase distance; mid is
    // their average, summed in 64 bits so large rows do not overflow.
    int32_t d = raceCamera.cameraDistance;
    const int32_t nearBound = setup.cameraRow[0], farBound = setup.cameraRow[1];
    const int32_t mid = static_cast<int32_t>((static_cast<int64_t>(nearBound) + farBound) / 2);
    // After the finish the distance changes only once the ship has stopped, and only while it is
    // below half the far bound or above 1.5 times the near bound.
    if (done) {
        if (s.speed <= 0) {
            if (d < farBound / 2)
                d = MulShift16(d, 65405);
            else if (d > static_cast<int64_t>(nearBound) * 3 / 2)
                d = MulShift16(d, 66847);
        }
    } else {
        // Climb 2 when the pitch is above 512; 1 when the pitch is within ±512 and the speed is
        // above a quarter of top speed, e.g. speed 150 with top speed 400; 0 otherwise, including
        // pitch below -512.
        const int32_t climb = s.pitch > 512 ? 2 : (s.pitch >= -512 && s.speed > s.topSpeed / 4) ? 1 : 0;
        // Waiting again after someone has finished takes the climb-2 rule instead of the climb-1
        // rule.
        const bool waitingAfterFinish = waitingForStart && finishedCount > 0;
        if (climb == 1 && !waitingAfterFinish) d = MulShift16(d, d < mid ? 65405 : 65864);
        if ((climb == 2 || waitingAfterFinish) && d > nearBound) d = MulShift16(d, 65667);
        if (d < mid) d = MulShift16(d, 64225);
    }
    // The hood view rescales the distance each frame and snaps it to 0 once its size is below
    // 6554, so the eye settles on the ship.
    if (hoodView != 0) {
        d = MulShift16(d, 58982);
        if (std::abs(d) < 6554) d = 0;
    } else {
        // No std::clamp: the setup rows may give N above F.
        d = std::min(std::max(d, nearBound), farBound);
    }
    raceCamera.cameraDistance = d;
}

void RaceScreen::PlaceCamera(Ship& s, const Mat3& rotation) {
    const RaceCamera& c = raceCamera;
    const bool hood = hoodView != 0;
    const int32_t d = c.cameraDistance;
    // The eye starts d along the view's z axis and is then turned by the view rotation into world
    // space.
    Vec3 offset{0, 0, d};
    Mat3 viewOf = rotation;
    if (!hood) {
        const int32_t top = s.topSpeed;
        // Above a quarter of top speed the chase distance bobs with the orbit phase, scaled
        // through Ratio by the speed's excess over a quarter of top speed against the remaining
        // three quarters; the product runs in 64 bits.
        if (s.speed > top / 4) {
            const int32_t fraction = Ratio(s.speed - top / 4, 65536, top * 3 / 4);
            const int64_t bob = (static_cast<int64_t>(SineTable[(c.orbitPhase - 2048) & 4095] >> 11) *
                                 ((static_cast<int64_t>(fraction) * 655) >> 16)) >> 16;
            offset.z = static_cast<int32_t>(d + bob);
        }
        TransformVector(offset, rotation);
    } else {
        // Hood view: a small rotation from the orbit sway and half the opposite of the ship's
        // roll, combined with the ship's rotation, turns both the eye offset and hoodOffset, so
        // hoodShip follows the ship with its rotation.
        Mat3 own = ViewRotation(c.orbitYaw, c.orbitPitch, -s.roll / 2);
        Mat3Multiply(viewOf, own, s.rotation);
        TransformVector(offset, viewOf);
        if (hoodShip) {
            hoodShip->rotation = s.rotation;
            Vec3 lift = hoodOffset;
            TransformVector(lift, viewOf);
            hoodShip->position = Add(s.position, lift);
        }
    }
    // The eye is summed in 64 bits; only the chase view with cameraSwitch set goes through the
    // containment gate, which may move it.
    Vec3Wide eye{int64_t{s.position.x} + offset.x, int64_t{s.position.y} + offset.y, int64_t{s.position.z} + offset.z};
    if (setup.cameraSwitch && !hood) CameraContainmentGate(&s, eye);
    camera->position = eye;
    // The camera's view matrix is the transpose of the rotation used to place the eye.
    Mat3Transpose(camera->view, viewOf);
}

void RaceScreen::ShowVisibleTrack(Ship& s, const TrackViewContext& context) {
    // Only position, node, axis fields, viewReversed and throttle go to the track; only
    // viewReversed and throttle are copied back into the ship.
    TrackViewShip view;
    view.position = s.position;
    view.currentNode = s.currentNode;
    view.axisDirection = s.axisDirection;
    view.axisPart = s.axisPart;
    view.viewReversed = s.viewReversed;
    view.throttle = s.throttle;
    track->UpdateVisibleTrack(view, camera, context);
    s.viewReversed = view.viewReversed;
    s.throttle = view.throttle;

    // Opponents return to the scene when their node, its next node or its branch is active, so a
    // ship just short of a visible piece still shows.
    for (int32_t i = 1; i < shipCount; ++i) {
        Ship& other = *ships[i];
        const TrackNode* n = other.currentNode;
        if (n && (n->active || (n->next && n->next->active) || (n->branch && n->branch->active)))
            scene->AddObject(&other);
    }
}

void RaceScreen::HideShipsRoundCamera() {
    if (!camera || !scene) return;
    // From inside, or nearer than the camera's own near plane, a hull's faces fill the whole view.
    constexpr int32_t kMargin = 8192;
    // Tests camera->position as it stands, so it sees this frame's eye only when called after
    // PlaceCamera; the player's ship and unattached ships are never removed.
    for (int32_t i = 0; i < shipCount; ++i) {
        Ship& other = *ships[i];
        if (i != playerIndex && other.attached && HullHolds(other, camera->position, kMargin)) scene->RemoveObject(&other);
    }
}

void RaceScreen::FinishSequence(Ship* s) {
    GameApp& g = *TheGame;
    const int32_t generation = raceGeneration;
    // ShowResults runs on every frame of the finish and may end the race; the generation check
    // then stops before any field is touched.
    ShowResults();
    if (RaceGone(generation)) return;
    const int32_t t = g.raceClock;
    // The first finished frame's clock is latched; the cues below fire on frames whose clock
    // equals that clock, plus 40 or plus 90, so each cue needs a frame with exactly that value.
    if (!finish.finishSeen) {
        finish.finishClock = t;
        finish.finishSeen = 1;
    }
    // Redrawn on every call, so the finish draws from Random each frame: 0..2 for race position 1,
    // else 0..1.
    finish.finishVoice = s->racePosition == 1 ? Random() % 3 : Random() % 2;
    // finishPlace 0 is the win; place 4 gets the losing voice at +40.
    const bool won = s->finishPlace == 0;
    SoundManager* sound = g.soundMode ? g.soundManager : nullptr;
    if (t == finish.finishClock) {
        if (sound) sound->StopMusic();
        Play(kSfxRaceEnd + Random() % 2);
        if (won)
            Play(kSfxWinRace, 255);
        else
            Play(kSfxLoseRace);
    }
    if (t == finish.finishClock + 40) {
        if (won) Play(kSfxWin + finish.finishVoice);
        if (s->finishPlace == 4) Play(kSfxLose + finish.finishVoice);
    }
    // At +90 the music changes and the record voice, if pending, plays once since its flag is
    // cleared.
    if (t == finish.finishClock + 90) {
        g.PlayMusic(7, 255);
        if (sound) {
            sound->SetMusicVolume(g.musicVolume);
            sound->SetMusicOrder(10);
        }
        if (finish.recordVoicePending) {
            finish.recordVoicePending = 0;
            if (results.recordRow == 0 || !won) {
                if (results.winnerTime != -1 && results.secondTime != -1 && g.announcerOn) {
                    // Close when the second's time is under 45 behind the winner's, e.g. 1200 and
                    // 1240.
                    const int32_t gap = results.secondTime - results.winnerTime;
                    const bool close = gap < 45;
                    if ((!close || !won) && close && s->finishPlace == 1) Play(kSfxClose + Random() % 2, 255);
                    if (close && won && Random() % 2 == 0) Play(kSfxCloseRace, 255);
                }
            } else if (g.announcerOn && Random() % 2 == 0 && g.currentTrack == kFinalTrack) {
                Play(kSfxAmazing + Random() % 2);
            } else {
                Play(kSfxPersonalRecord);
            }
        }
    }
    // In career mode a second clock is latched on the first call; from 150 frames later
    // UpdateRaceMessages(0) runs on every frame.
    if (g.raceMode == kRaceCareer) {
        if (finish.careerFinishClock == 0) finish.careerFinishClock = t;
        if (t >= finish.careerFinishClock + 150) UpdateRaceMessages(0);
    }
}

void RaceScreen::CameraContainmentGate(Ship* ship, Vec3Wide& p) {
    // Returns at once for a ship without a node or piece model.
    const TrackNode* n = ship->currentNode;
    if (!n || !n->pieceModel) return;
    const Vec3& piece = n->pieceModel->position;
    bool passed = false;
    // Passed once the eye has reached the piece model's position along the entry side's axis: for
    // orientation 3, eye z 1200 against piece z 1000 has passed. Any orientation outside 0..5
    // never passes.
    switch (n->entryOrientation) {
        case 3: passed = p.z >= piece.z; break;
        case 1: passed = p.z <= piece.z; break;
        case 0: passed = p.x >= piece.x; break;
        case 2: passed = p.x <= piece.x; break;
        case 4: passed = p.y <= piece.y; break;
        case 5: passed = p.y >= piece.y; break;
        default: break;
    }
    // A finished ship skips the piece-behind case and goes straight to the tube.
    if (!passed && !ship->Finished()) {
        // Still in the piece the ship came through: held inside that piece's way, since a camera
        // that lags the turn of a bend or a climb would otherwise stand outside its wall.
        if (track->collisionsOffSetting == 0) KeepCameraInPieceBehind(*n, p);
        return;
    }
    // The orbit round a finished ship swings the camera wide: it is held to the ship's tube even
    // before the entry point, where it would leave the tube and show the void.
    if (ship->Finished()) setup.tubeRadiusFactor = std::min(setup.tubeRadiusFactor, 45875);
    // A collisionsOffSetting other than 0 leaves the eye where it is in both cases; the lowered
    // tubeRadiusFactor stays in setup after this call.
    if (track->collisionsOffSetting == 0) KeepCameraInTube(ship, p);
}

namespace {

// The point of the axis of the way through piece n that leaves it at side `exit` nearest p: on a
// straight way p with the two coordinates across it taken from the piece, round a bend the point
// of the circle about its point 0 through the piece's entry. False for a piece without a model.
bool WayAxisPoint(const TrackNode& n, int32_t exit, const Vec3Wide& p, Vec3Wide& axis) {
    if (!n.pieceModel) return false;
    const Vec3& piece = n.pieceModel->position;
    const Vec3& p0 = n.nodePoints[0];
    // The bend radius is the distance from point 0 to the piece centre; a radius of 0, or an exit
    // on the entry side, takes the straight case.
    const int32_t radius = VectorLength(Sub(piece, p0));
    axis = p;
    if (exit == n.entryOrientation || radius == 0) {
        // The straight axis runs along the exit's direction; the other two coordinates come from
        // the piece centre, and the Y sides fall to the default.
        switch (exit) {
            case kSideMinusZ:
            case kSidePlusZ: axis.x = piece.x; axis.y = piece.y; break;
            case kSidePlusX:
            case kSideMinusX: axis.y = piece.y; axis.z = piece.z; break;
            default: axis.x = piece.x; axis.z = piece.z; break;
        }
        return true;
    }
    // Bend case, worked: point 0 at (0,0,0), piece at (1000,0,0), climbKind 0 and p at
    // (600,50,800) give q (600,0,800), qLength 1000, and axis (600,0,800) on the circle of radius
    // 1000.
    Vec3Wide q = p;
    switch (n.climbKind) {
        case 0: q.y = piece.y; break;
        case 1: q.z = piece.z; break;
        default: q.x = piece.x; break;
    }
    const Vec3 toQ{static_cast<int32_t>(q.x - p0.x), static_cast<int32_t>(q.y - p0.y), static_cast<int32_t>(q.z - p0.z)};
    // qLength is at least 1, so p on point 0 gives no division by 0 and the axis lands on point 0.
    const int32_t qLength = std::max(VectorLength(toQ), 1);
    axis = Vec3Wide{p0.x + int64_t{toQ.x} * radius / qLength, p0.y + int64_t{toQ.y} * radius / qLength,
                    p0.z + int64_t{toQ.z} * radius / qLength};
    return true;
}

int32_t Gap(const Vec3Wide& a, const Vec3Wide& b) {
    // Differences are narrowed to 32 bits before the length is taken.
    return VectorLength(Vec3{static_cast<int32_t>(a.x - b.x), static_cast<int32_t>(a.y - b.y), static_cast<int32_t>(a.z - b.z)});
}

}  // namespace

void RaceScreen::KeepCameraInPieceBehind(const TrackNode& n, Vec3Wide& p) {
    // The piece behind: the previous one, or at a join the one whose way runs nearer the camera.
    Vec3Wide axis{}, other{};
    bool found = false;
    // Candidates are the previous node and the join source, each only if it links into n by next
    // or branch; a branch link uses branchSide, else exitSide. The candidate whose axis lies
    // nearer the eye wins.
    for (const TrackNode* behind : {n.previous, n.joinFrom}) {
        if (!behind || (behind->next != &n && behind->branch != &n)) continue;
        const int32_t exit = behind->branch == &n ? behind->branchSide : behind->exitSide;
        if (!WayAxisPoint(*behind, exit, p, other)) continue;
        if (!found || Gap(other, p) < Gap(axis, p)) axis = other;
        found = true;
    }
    if (!found) return;
    // Same limit as the tube hold: half tube size times the radius factor, never below 0.
    const int32_t limit = std::max(MulShift16(track->trackHalfTubeSize, setup.tubeRadiusFactor), 0);
    const int32_t r = Gap(axis, p);
    if (r <= limit) return;
    // The eye moves straight towards the axis until it sits at the limit: r 500 and limit 300 move
    // it 200, two fifths of the way; r is above the limit here, so above 0.
    const int64_t move = r - limit;
    p.x += (axis.x - p.x) * move / r;
    p.y += (axis.y - p.y) * move / r;
    p.z += (axis.z - p.z) * move / r;
}

void RaceScreen::KeepCameraInTube(Ship* ship, Vec3Wide& p) {
    // Uses the ship's radiusNode, travelSide and onBend flag, not the node's entry side, and
    // builds the axis the way WayAxisPoint does.
    const TrackNode* n = ship->radiusNode;
    if (!n || !n->pieceModel) return;
    const Vec3& piece = n->pieceModel->position;
    // A fraction below 0 (from the setup, or lowered for the hood view) holds the camera on the
    // axis; the push below divides by a distance above the limit, so never by 0.
    const int32_t limit = std::max(MulShift16(track->trackHalfTubeSize, setup.tubeRadiusFactor), 0);
    Vec3Wide axis = p;
    if (ship->onBend == 0) {
        switch (ship->travelSide) {
            case kSideMinusZ:
            case kSidePlusZ: axis.x = piece.x; axis.y = piece.y; break;
            case kSidePlusX:
            case kSideMinusX: axis.y = piece.y; axis.z = piece.z; break;
            default: axis.x = piece.x; axis.z = piece.z; break;
        }
    } else {
        const Vec3& p0 = n->nodePoints[0];
        Vec3Wide q = p;
        switch (n->climbKind) {
            case 0: q.y = piece.y; break;
            case 1: q.z = piece.z; break;
            default: q.x = piece.x; break;
        }
        const Vec3 toQ{static_cast<int32_t>(q.x - p0.x), static_cast<int32_t>(q.y - p0.y), static_cast<int32_t>(q.z - p0.z)};
        const int32_t radius = VectorLength(Sub(piece, p0));
        const int32_t qLength = std::max(VectorLength(toQ), 1);
        axis = Vec3Wide{p0.x + int64_t{toQ.x} * radius / qLength, p0.y + int64_t{toQ.y} * radius / qLength,
                        p0.z + int64_t{toQ.z} * radius / qLength};
    }
    const Vec3 toAxis{static_cast<int32_t>(axis.x - p.x), static_cast<int32_t>(axis.y - p.y), static_cast<int32_t>(axis.z - p.z)};
    const int32_t r = VectorLength(toAxis);
    if (r > limit) {
        // For a computer-driven ship on a straight the chase distance is rescaled by one factor
        // each frame the eye is pushed, while above minus the near row, and by another each frame
        // it is not, while below the far row.
        if (ship->onBend == 0 && ship->computerDriven && raceCamera.cameraDistance > -setup.cameraRow[0])
            raceCamera.cameraDistance = MulShift16(raceCamera.cameraDistance, 72090);
        const int64_t move = r - limit;
        p.x += int64_t{toAxis.x} * move / r;
        p.y += int64_t{toAxis.y} * move / r;
        p.z += int64_t{toAxis.z} * move / r;
    } else if (ship->onBend == 0 && ship->computerDriven && raceCamera.cameraDistance < setup.cameraRow[1]) {
        raceCamera.cameraDistance = MulShift16(raceCamera.cameraDistance, 64881);
    }
}
