/*
 * Drives one race update of the race screen, plus the countdown, start, pause, boost and
 * engine-sound handlers around it. Update reads the keys, advances the race clock, moves the ships
 * either under race rules or at rest, then measures lap progress, ranks the ships and updates the
 * announcer and HUD in that order. Several calls can end the race or leave the screen, so the race
 * generation is captured first and each such call is followed by RaceGone(generation). Ship i's
 * engine sound plays on channel 40 + i, and channel 40 + shipCount carries a field engine sound
 * tied to ship 0.
 */
#include <algorithm>
#include <cstdlib>

#include "engine/core/fixed_math.h"
#include "engine/core/sound_manager.h"
#include "engine/graphics2d/callback_layer.h"
#include "engine/graphics2d/filter_layer.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/render3d/camera.h"
#include "engine/screens/frame_surface.h"
#include "engine/screens/game_key.h"
#include "game/attached_sprite.h"
#include "game/game_app.h"
#include "game/game_ranges.h"
#include "game/game_scene.h"
#include "game/race_screen.h"
#include "game/random.h"
#include "game/ship_math.h"
#include "game/sound_effects.h"
#include "game/track.h"
#include "game/track_progress.h"

using namespace shipmath;

namespace {

// Menu page set on leaving after winning the final career track.
constexpr int32_t kPageWin = 10;

// Multiplies by a 16.16 factor where 65536 leaves v unchanged; v 1000 with factor 66191 gives
// 1009. The result is clamped into int32.
int32_t Scale16(int32_t v, int32_t factor) {
    const int64_t p = (static_cast<int64_t>(v) * factor) >> 16;
    return static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

// The race's sound manager, when sound is on.
SoundManager* RaceSound() { return TheGame && TheGame->soundMode ? TheGame->soundManager : nullptr; }

void Play(int32_t id, int32_t volume) { TheGame->PlaySound(id, volume, -1, 0); }

// Ignores HUD sprites that were not created.
void SetFrame(Sprite* sprite, int32_t frame) {
    if (sprite) sprite->SetFrame(frame);
}

}  // namespace

// settingsShown stops the race here; SwitchFlames clears it to force steps. While paused, only the
// engine channels are quieted.
void RaceScreen::Update() {
    if (!raceBuilt || shipCount == 0 || !track) return;
    const int32_t generation = raceGeneration;
    if (settingsShown) return;
    if (paused) {
        QuietPausedEngines();
        return;
    }
    ReadSteeringKeys();
    // t is the clock after this update's increment, or 0 on the update that starts the race.
    const int32_t t = AdvanceRaceClock();
    UpdateShipClocks(t);
    UpdatePlayerShip(playerIndex);
    if (RaceGone(generation)) return;
    FadeFlash();
    // Racing is false while waiting for the start, and once every ship has finished and slowed
    // below speed 655.
    if (Racing()) {
        RaceShips(t);
        if (RaceGone(generation)) return;
    } else {
        RestShips(t);
    }
    // Lap distances must be measured before RankShips reads them.
    MeasureLapProgress();
    RankShips();
    UpdateAnnouncer();
    UpdateHudStatus();
    UpdateHud();
    UpdateTurnArrow();
    if (RaceGone(generation)) return;
    HideShipsRoundCamera();
    if (sceneLayer) sceneLayer->Invalidate();
    if (callbackLayer) callbackLayer->Invalidate();
}

// Quiets channels 40 to 40 + shipCount - 1 but not the field channel; MuteEngineChannels covers
// that one too.
void RaceScreen::QuietPausedEngines() {
    SoundManager* sound = TheGame->soundManager;
    if (sound)
        for (int32_t i = 0; i < shipCount; ++i) sound->SetChannelVolume(40 + i, 0);
}

int32_t RaceScreen::AdvanceRaceClock() {
    GameApp& g = *TheGame;
    const int32_t t = ++g.raceClock;
    shipEnvironment.raceClock = t;
    // On the final career track the welcome sound plays once, on update 6 before the start.
    if (g.raceMode == kRaceCareer && g.currentTrack == kFinalTrack && !raceStarted && t == 6 && g.soundManager)
        g.soundManager->Play(u"sounds\\welcome2.wav", 256);
    // countdownStartClock 0 means no countdown is running. At 32 updates in, the countdown sprite
    // moves to frame 1; at 64 StartRace runs and resets the clock to 0.
    if (countdownStartClock == 0) return t;
    const int32_t since = t - countdownStartClock;
    if (since == 32) {
        SetFrame(countdownSprite, 1);
        Play(kSfxSpeedUp2, 256);
    } else if (since == 64) {
        StartRace();
        // The start update is update 0 of the race.
        return g.raceClock;
    }
    return t;
}

void RaceScreen::UpdateShipClocks(int32_t t) {
    for (int32_t i = 0; i < shipCount; ++i) {
        UpdateShipDetail(i);
        Ship& s = *ships[i];
        // raceTime stops growing once a ship's lap passes raceLaps.
        if (s.lap <= raceLaps) s.raceTime = t - raceStartClock;
        s.PulseTint();
    }
}

bool RaceScreen::Racing() const {
    int32_t resting = 0;
    for (int32_t i = 0; i < shipCount; ++i) resting += ships[i]->speed < 655;
    return !waitingForStart && !(finishedCount == shipCount && resting == shipCount);
}

void RaceScreen::RaceShips(int32_t t) {
    const int32_t generation = raceGeneration;
    for (int32_t i = 0; i < shipCount; ++i) {
        SlowAfterFinish(i);
        Ship& s = *ships[i];
        // Ghosts replay one sample per 8 updates: 80 updates after the start reads sample 10, as
        // long as more than 10 samples exist. Ghosts skip all the steps below.
        if (s.isGhost) {
            const int32_t since = t - raceStartClock;
            if (raceStarted && since / 8 < s.ghostSampleCount) s.UpdateGhost(since);
            continue;
        }
        // Human-driven ships record a ghost sample on every 8th update since the start.
        if (!s.computerDriven && (t - raceStartClock) % 8 == 0) s.RecordGhostSample();
        s.nodeEffect = 0;
        // Once every ship has finished, none is allowed to move backwards.
        if (finishedCount == shipCount && s.speed < 0) s.speed = 0;
        UpdateEngineSound(i);
        UpdateFlames(i);
        if (i == playerIndex && !s.computerDriven)
            SteerPlayerShip(s);
        else
            SteerOpponent(s);
        StepShip(i);
        // StepShip can end the race; in that case the checkpoint list is left alone.
        if (RaceGone(generation)) return;
        UpdateCheckpointList(i);
    }
}

// The small layout's boost button fades out with the running boost.
bool RaceScreen::BoostButtonFades() const {
    // Needs a frame taller than 220, the small screen layout and an existing boost button.
    return FrameHeight() > 220 && TheGame->smallScreenLayout && hud.boostButton;
}

void RaceScreen::SteerPlayerShip(Ship& s) {
    s.ApplyPlayerControl(PlayerControl());
    // The boost button is lit while a boost runs; the small layout fades it out with the boost.
    if (!BoostButtonFades()) {
        SetFrame(hud.boostButton, s.boostTime > 0 ? 1 : 0);
        return;
    }
    // Boosts last 96 updates, so the alpha starts at 96 / 3 = 32 and falls to 0; at the end the
    // button returns to frame 0 at alpha 32.
    if (s.boostTime < 1) {
        hud.boostButton->SetFrame(0);
        hud.boostButton->SetAlpha(32);
    } else {
        hud.boostButton->SetAlpha(s.boostTime / 3);
    }
}

void RaceScreen::SteerOpponent(Ship& s) {
    // On a node whose checkpointNumber is positive the opponent gets a random bonus of 0, 3277,
    // 6554, 9831 or 13108; the top speed goes back to its base before the AI drives.
    if (s.currentNode && s.currentNode->checkpointNumber > 0) s.aiBonus = (Random() % 5) * 3277;
    s.topSpeed = s.baseTopSpeed;
    s.DriveAI();
}

// Before the start or after everyone has come to rest, ships only get waypointTime set and their
// flames reset, and engine sounds update every 8th update. Steering input is cleared and
// inputReady set.
void RaceScreen::RestShips(int32_t t) {
    const GameApp& g = *TheGame;
    for (int32_t i = 0; i < shipCount; ++i) {
        Ship& s = *ships[i];
        s.waypointTime = t;
        EffectGroup* group = flameGroups[i];
        if (group && g.engineFlames && (g.raceMode != kRaceTimeTrial || i == 0)) {
            group->RemoveFromScene(scene);
            group->flame->drawCount = 0;
            group->flame->frame = 0;
            // Finished ships keep their flames out of the scene.
            if (!s.finished) group->AddToScene(scene);
        }
        if (t % 8 == 0) UpdateEngineSound(i);
    }
    input.keySteer = 0;
    inputReady = 1;
}

void RaceScreen::ReadSteeringKeys() {
    const auto held = [this](GameKey key) { return (keyState & GameKeyBit(key)) != 0; };
    input.keySteer = (held(kGameKeyLeft) ? kSteerLeft : 0) | (held(kGameKeyRight) ? kSteerRight : 0) |
                     (held(kGameKeyDown) ? PitchSteer(true) : 0) | (held(kGameKeyUp) ? PitchSteer(false) : 0);
    // steerHeldTicks counts consecutive updates with any key or pointer steering and drops to 0 on
    // an update with none.
    if (input.keySteer == 0 && input.pointerSteer == 0)
        input.steerHeldTicks = 0;
    else
        ++input.steerHeldTicks;
}

void RaceScreen::StepShip(int32_t i) {
    // The stepper is refreshed on every call so it always sees the current ship array, count,
    // player and race mode.
    stepper.ships = ships;
    stepper.shipCount = shipCount;
    stepper.playerIndex = playerIndex;
    stepper.timeTrial = TheGame->raceMode == kRaceTimeTrial;
    stepper.Step(i);
}

void RaceScreen::StartCountdown() {
    GameApp& g = *TheGame;
    SetFrame(hud.boostButton, 0);
    SetFrame(hud.pauseButton, 0);
    SoundManager* sound = RaceSound();
    if (g.inGameMusic) {
        // The final track uses music 6; other tracks cycle 1..4, so track 7 gives (6 % 4) + 1 = 3,
        // which also sets music order 16.
        trackMusic = g.currentTrack == kFinalTrack ? 6 : ((CheckedTrack(g.currentTrack) - 1) % 4) + 1;
        g.PlayMusic(trackMusic, 255);
        if (sound) {
            if (trackMusic == 3) sound->SetMusicOrder(16);
            sound->SetMusicVolume(g.musicVolume);
        }
    } else if (sound) {
        sound->StopMusic();
    }
    Play(kSfxReady + Random() % 3, 255);
    // AdvanceRaceClock measures the countdown from this value.
    countdownStartClock = g.raceClock;
    Play(kSfxSpeedUp2, 256);
    RemoveStartPanel();
    if (hudLayer) countdownSprite = hudLayer->CreateSprite(u"gamescreen\\countdown.spr", FrameWidth() / 2, layout.CountdownY, 5500, 0, 0, 0);

    // Opponents from index 1 on have their acceleration scaled by the profile's strength, where
    // 65536 leaves it unchanged. Ship numbers 5 and 6 get a further scale, higher on tracks up to
    // 12, and their turn factor is capped at 65536.
    const int32_t strength = g.profiles[std::clamp(g.currentProfile, 0, kProfileCount - 1)].opponentStrength;
    const bool early = CheckedTrack(g.currentTrack) <= 12;
    for (int32_t i = 1; i < shipCount; ++i) {
        Ship& s = *ships[i];
        s.acceleration = Scale16(s.acceleration, strength);
        if (s.shipNumber == 5 || s.shipNumber == 6) {
            s.acceleration = Scale16(s.acceleration, early ? 66191 : 66847);
            s.turnSpeedFactor = std::min(Scale16(s.turnSpeedFactor, early ? 66191 : 65732), 65536);
        }
    }
}

void RaceScreen::StartRace() {
    GameApp& g = *TheGame;
    if (countdownSprite && hudLayer) hudLayer->DeleteSprite(countdownSprite);
    countdownSprite = nullptr;
    countdownStartClock = 0;
    Ship& player = *ships[playerIndex];
    player.throttle = 1;
    // A player ship kept computer-driven while waiting for the start is handed back to the player.
    if (waitingForStart) player.computerDriven = 0;
    for (int32_t i = 0; i < shipCount; ++i) {
        Ship& s = *ships[i];
        if (!s.computerDriven) continue;
        s.turnSpeedFactor += 33;
        s.baseTopSpeed -= 609485;
        // The random term is (0..80 × 6555) >> 16, so each computer ship's base top speed ends
        // 609485 lower plus 0 to 8.
        s.baseTopSpeed += ((Random() % 81) * 6555) >> 16;
    }
    // Every clock and lap start is reset, so the start update is update 0 of the race.
    g.raceClock = 0;
    shipEnvironment.raceClock = 0;
    raceStartClock = 0;
    for (int32_t i = 0; i < shipCount; ++i) ships[i]->lapStartTime = 0;
    waitingForStart = 0;
    stepper.announcerWindowStart = announcer.pendingCommentClock = announcer.positionChangeClock = 0;
    announcer.pendingComment = 0;
    // The ship on grid place 1 (the fifth of a full field, the second of a time trial).
    leaderShip = ships[shipCount - 1];
    finish.recordVoicePending = 1;
    finish.careerFinishClock = 0;
    // Anything marked for saving during the countdown is cleared.
    g.saveNeeded = 0;
    // Everything below runs only once per race, even if StartRace is called again.
    if (raceStarted) return;
    raceStarted = 1;
    Play(kSfxRaceStart + Random() % 3, 255);
    Play(kSfxSpeedUp, 255);
    player.throttle = 1;
    hoodView = g.profiles[std::clamp(g.currentProfile, 0, kProfileCount - 1)].cockpitView;
    for (int32_t i = 0; i < shipCount; ++i) {
        EffectGroup* group = flameGroups[i];
        if (!group || !g.engineFlames || (g.raceMode == kRaceTimeTrial && i > 0)) continue;
        group->shownCount = 1;
        group->AddToScene(scene);
    }
    raceStartClock = 0;
    // Ghost recording starts with the race.
    player.AllocGhost();
}

void RaceScreen::TogglePause() {
    GameApp& g = *TheGame;
    // Once the player has finished outside career mode, the pause button leaves the race and asks
    // the menu for the same race again.
    if (ships[playerIndex]->Finished() && g.raceMode != kRaceCareer) {
        SetFrame(hud.pauseButton, 2);
        SetFrame(hud.boostButton, 2);
        const int32_t generation = raceGeneration;
        LeaveRace();
        if (RaceGone(generation)) return;
        g.raceAgain = 1;
        SwitchTo("Menu");
        return;
    }
    paused = !paused;
    // The settings opener is shown only while paused.
    ShowSettingsOpener(paused);
    if (paused) {
        SetFrame(hud.pauseButton, 1);
        SetFrame(hud.boostButton, 2);
        // EXIT shows solid, whatever the boost's fade left; resumed, the next update fades it on.
        if (BoostButtonFades()) hud.boostButton->SetAlpha(32);
        MuteEngineChannels();
        return;
    }
    SetFrame(hud.pauseButton, 0);
    SetFrame(hud.boostButton, 0);
    StartEngines(g.playerEngineOnly != 0, EngineTune::kAsLeft);
}

void RaceScreen::UseBoostOrLeave() {
    GameApp& g = *TheGame;
    Ship& player = *ships[playerIndex];
    // While racing and not finished, the button spends one boost: 96 updates of boost, a screen
    // flash over the same length, two sounds and a lit button. With no boosts left it does
    // nothing.
    if (!paused && !player.Finished()) {
        if (player.boosts == 0) return;
        --player.boosts;
        player.boostTime = 96;
        StartFlash(0x07E0, 96);
        Play(kSfxBoost, 255);
        Play(kSfxPickup, 255);
        SetFrame(hud.boostButton, 1);
        return;
    }
    // Otherwise it leaves the race: effects volume is restored before LeaveRace, and career mode
    // shows pause frame 3 instead of 2.
    SetFrame(hud.pauseButton, g.raceMode == kRaceCareer ? 3 : 2);
    SetFrame(hud.boostButton, 2);
    if (g.soundManager) g.soundManager->SetEffectsVolume(g.effectsVolume);
    const int32_t generation = raceGeneration;
    LeaveRace();
    if (RaceGone(generation)) return;
    if (g.raceMode == kRaceCareer && g.currentTrack == kFinalTrack && playerWon) g.menuPage = kPageWin;
    SwitchTo("Menu");
}

void RaceScreen::MeasureLapProgress() {
    for (int32_t k = 0; k < shipCount; ++k) {
        const Ship* s = ships[k];
        // A finished ship's place and spot stay where they are.
        lapCovered[k] = track && s && !s->finished ? LapDistance(*track, s->currentNode, s->position) : 0;
    }
}

void RaceScreen::RankShips() {
    // Once the player has finished, positions are frozen.
    if (ships[playerIndex]->Finished()) return;
    const int32_t n = shipCount;
    int32_t order[kMaxShips];
    // Progress along the track: lap, then the distance covered in it. Neither the order of the
    // nodes nor a ship's heading tells which of two ships is ahead in a bend or on a slope, and a
    // ship on the lap line counts its new lap an update before its node moves on.
    const int64_t* covered = lapCovered;
    // Ranking starts from the last order, clamped to valid indices, so ties keep their places.
    for (int32_t k = 0; k < n; ++k) order[k] = std::clamp(ships[k]->racePosition - 1, 0, n - 1);
    // ahead(bi, ai) is true when ship bi is further along: finished ships come before unfinished
    // ones, lower raceTime first among finished ones, then a higher lap, then more distance
    // covered.
    auto ahead = [&](int32_t bi, int32_t ai) {
        const Ship &b = *ships[bi], &a = *ships[ai];
        const bool bDone = b.Finished(), aDone = a.Finished();
        if (bDone) return aDone ? b.raceTime < a.raceTime : true;
        if (a.lap != b.lap) return a.lap < b.lap;
        return covered[ai] < covered[bi];
    };
    // This double loop swaps whenever order[i] is ahead of order[j], which leaves order[0] as the
    // ship furthest ahead.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (ahead(order[i], order[j])) std::swap(order[i], order[j]);
    for (int32_t k = 0; k < n; ++k) {
        Ship& s = *ships[order[k]];
        s.previousPosition = s.racePosition;
        s.racePosition = k + 1;
    }
    leaderShip = ships[order[0]];
}

void RaceScreen::UpdateCheckpointList(int32_t i) {
    const int32_t t = TheGame->raceClock;
    Ship& s = *ships[i];
    // A ship whose checkpoint count differs from checkpointSeen adds one entry. The player hears
    // the checkpoint sounds only once the lap timer has moved past its start.
    if (s.checkpointCount != s.checkpointSeen) {
        ++checkpointListCount;
        ShowCheckpointEntry(i);
        lastCheckpointClock = t;
        if (i == playerIndex && t - s.lapStartTime > 0) {
            Play(kSfxCheckpoint + Random() % 3, 255);
            Play(kSfxCheckBeep, 255);
        }
    }
    // The list clears after 91 updates without a new entry, once it holds at least shipCount
    // entries, unless the player has finished.
    if (t - lastCheckpointClock >= 91 && checkpointListCount >= shipCount && !ships[playerIndex]->Finished()) {
        ClearCheckpointList();
        for (int32_t k = 0; k < shipCount; ++k) ships[k]->checkpointShown = 0;
        checkpointListCount = 0;
    }
}

void RaceScreen::UpdateAnnouncer() {
    GameApp& g = *TheGame;
    const int32_t t = g.raceClock;
    int32_t& window = stepper.announcerWindowStart;
    // When the window start is more than 1800 updates old it moves to 600 updates ago.
    if (t - window > 1800) window = t - 600;
    const Ship& p = *ships[playerIndex];
    if (p.Finished() || waitingForStart) return;
    const int32_t place = p.racePosition, lapStart = p.lapStartTime;
    // The next-lap call plays 30 updates into laps 2 to raceLaps on channel 37 and ends this
    // update.
    if (t - lapStart == 30 && p.lap >= 2 && p.lap <= raceLaps) {
        g.PlaySound(kSfxNextLap + Random() % 3, 256, 37, 0);
        return;
    }
    // The last-stretch call posts once, when the player's node sequence is 5 to 10 before
    // lastStretchNode and the player's laps is at most lap; lastStretchNode is then zeroed.
    if (lastStretchNode != 0 && p.laps <= p.lap && p.currentNode) {
        const int32_t sequence = p.currentNode->nodeSequence;
        if (sequence >= lastStretchNode - 10 && sequence <= lastStretchNode - 5) {
            lastStretchNode = 0;
            PostAnnouncement(kSfxLastStretch, 0);
            return;
        }
    }
    const bool finalTrack = g.currentTrack == kFinalTrack;
    // Only the final track gets these timed comments; each posts at most one and ends the update.
    if (finalTrack) {
        if (t == lapStart + 60 && p.lap == 1) {
            const int32_t id = Random() % 2 == 0 ? kSfxSilent49 : kSfxSilent39 + Random() % 2;
            PostAnnouncement(id, 1);
            return;
        }
        if (t == lapStart + 240 && p.lap == 1 && place < 3) {
            PostAnnouncement(kSfxGoodStart, 0);
            return;
        }
        if (place == 1 && place < p.previousPosition && t - announcer.positionChangeClock > 120 && t > lapStart + 180 &&
            p.currentNode && p.currentNode->linkKind != 0) {
            PostAnnouncement(kSfxLead + Random() % 2, 1);
            return;
        }
        if (t - announcer.positionChangeClock == 1800 && place == 1) {
            PostAnnouncement(kSfxTooEasy, 0);
            return;
        }
        if (t - window == 900) {
            if (place == 1) PostAnnouncement(kSfxKilling, 0);
            if (place == 2) PostAnnouncement(kSfxExceptional, 0);
            return;
        }
    }
    // At exactly 300 or 750 updates since a position change in fifth place, or when second close
    // behind the leader, the position clock and pending comment are not advanced this update.
    if (place == 5 && (t - announcer.positionChangeClock == 750 || t - announcer.positionChangeClock == 300)) return;
    if (t - announcer.positionChangeClock > 300 && place == 2 && leaderShip && t - window > 300 &&
        VectorLength(Sub(leaderShip->position, p.position)) < 5 * 65536)
        return;
    // positionChangeClock marks the last update on which the player's place changed.
    if (place != p.previousPosition) announcer.positionChangeClock = t;
    if (announcer.pendingComment) {
        const int32_t age = t - announcer.pendingCommentClock;
        // A pending comment plays 20 updates after posting if the announcer is on and is dropped
        // after 60.
        if (age == 20 && g.announcerOn) Play(announcer.pendingComment, 256);
        if (age > 60) announcer.pendingComment = 0;
    }
}

// Priority 0 yields to a pending comment younger than 90 updates; priority 1 always replaces it.
void RaceScreen::PostAnnouncement(int32_t id, int32_t priority) {
    if (ships[playerIndex]->Finished()) return;
    const int32_t t = TheGame->raceClock;
    if (priority == 0 && announcer.pendingComment && t - announcer.pendingCommentClock < 90) return;
    announcer.pendingComment = id;
    announcer.pendingCommentClock = t;
}

void RaceScreen::UpdateEngineSound(int32_t i) {
    GameApp& g = *TheGame;
    // With playerEngineOnly at 1 only ship 0 gets its engine sound updated.
    if (g.playerEngineOnly == 1 && i != 0) return;
    SoundManager* manager = g.soundManager;
    const int32_t channel = 40 + i;
    if (paused) {
        if (manager) {
            manager->SetChannelVolume(channel, 0);
            if (i == 0) manager->SetChannelVolume(40 + shipCount, 0);
        }
        return;
    }
    const Ship& s = *ships[i];
    const int32_t ratio = Ratio(s.speed + s.boostSpeedBonus, 65536, s.baseTopSpeed);
    // With a ratio of 65536 the base volume is 30 + 40 = 70; it is capped at 256.
    int64_t v = std::min<int64_t>(((int64_t{30} * ratio) >> 16) + 40, 256);
    Vec3 d{};
    if (camera) {
        const Vec3Wide& c = camera->position;
        d = Vec3{static_cast<int32_t>(s.position.x - c.x), static_cast<int32_t>(s.position.y - c.y),
                 static_cast<int32_t>(s.position.z - c.z)};
    }
    const int32_t length = VectorLength(d);
    if (length > 0) {
        // The volume falls with camera distance: 70 at a distance of 2 × 65536 stays 70, and d
        // becomes a unit direction.
        v = (v << 17) / length;
        d = DivideVector(d, length);
    }
    // Finished ships drop to 20; others are kept in 20..100, with ship 6 at most 90.
    v = s.Finished() ? 20 : std::clamp<int64_t>(v, 20, 100);
    if (g.currentShip == 6) v = std::min<int64_t>(v, 90);
    Vec3 e = Sub(s.forward, ships[playerIndex]->forward);
    const int32_t eLength = VectorLength(e);
    e = eLength > 0 ? DivideVector(e, eLength) : Vec3{};
    // dot compares the camera direction with the difference between this ship's heading and the
    // player's, and lowers the pitch. With a ratio of 65536 and dot 0 the frequency is 39000,
    // never below 4000.
    const int64_t dot = (int64_t{e.x} * d.x + int64_t{e.y} * d.y + int64_t{e.z} * d.z) >> 16;
    const int32_t frequency =
        static_cast<int32_t>(std::max<int64_t>(4000 + ((int64_t{35000} * ratio) >> 16) - ((6000 * dot) >> 16), 4000));
    const int32_t volume = static_cast<int32_t>(v);
    if (g.soundMode && manager) {
        if (i == 0) {
            // The field channel follows ship 0: its volume comes from axisOffset and speed,
            // clamped to 0..180, and its frequency lies halfway between ship 0's and 4000.
            const int64_t field = (((int64_t{150} * s.axisOffset) >> 16) + 30) * Ratio(s.speed, 65536, s.baseTopSpeed) >> 16;
            manager->SetChannelVolume(40 + shipCount, static_cast<int32_t>(std::clamp<int64_t>(field, 0, 180)));
            manager->SetChannelFrequency(40 + shipCount, (frequency + 4000) / 2);
        }
        manager->SetChannelVolume(channel, volume);
        if (volume != 0) manager->SetChannelFrequency(channel, frequency);
    }
    // The last volume is kept even when no sound manager is present.
    engineVolumes[i] = volume;
}

void RaceScreen::StartEngines(bool playerOnly, EngineTune tune) {
    GameApp& g = *TheGame;
    // The player-only case starts one engine without checking that sound is on.
    if (playerOnly) {
        StartEngine(playerIndex, tune);
        return;
    }
    if (!RaceSound()) return;
    for (int32_t i = 0; i < shipCount; ++i)
        if (ships[i]) StartEngine(i, tune);
    // The field engine starts on channel 40 + shipCount at volume 100.
    g.PlaySound(kSfxFieldEngine, 100, 40 + shipCount, 1);
}

void RaceScreen::StartEngine(int32_t i, EngineTune tune) {
    const int32_t channel = 40 + i;
    if (ships[i]) TheGame->PlaySound(kSfxEngineBase + ships[i]->shipNumber, 40, channel, 1);
    SoundManager* sound = RaceSound();
    // kIdle sets 4000 and 50; kRunning recomputes at once; kAsLeft keeps what PlaySound set.
    if (tune == EngineTune::kIdle && sound) {
        sound->SetChannelFrequency(channel, 4000);
        sound->SetChannelVolume(channel, 50);
    } else if (tune == EngineTune::kRunning) {
        UpdateEngineSound(i);
    }
}

void RaceScreen::MuteEngineChannels() {
    SoundManager* sound = TheGame->soundManager;
    if (sound)
        for (int32_t c = 40; c <= 40 + shipCount; ++c) sound->SetChannelVolume(c, 0);
}

void RaceScreen::SilenceEngines() {
    SoundManager* manager = TheGame->soundManager;
    if (!manager) return;
    // With playerEngineOnly set only channel 40 is cleared, besides the field channel.
    const int32_t last = TheGame->playerEngineOnly ? 40 : 40 + shipCount - 1;
    for (int32_t c = 40; c <= last; ++c) manager->SetChannelVolume(c, 0);
    manager->SetChannelVolume(40 + shipCount, 0);
}

void RaceScreen::UpdateFlames(int32_t i) {
    GameApp& g = *TheGame;
    EffectGroup* group = flameGroups[i];
    if (!group || !g.engineFlames || (g.raceMode == kRaceTimeTrial && i > 0)) return;
    const Ship& s = *ships[i];
    // A finished ship below speed 10 loses its flames; otherwise a moving ship, or the player's at
    // any speed, shows them.
    if (s.Finished() && s.speed < 10) {
        group->RemoveFromScene(scene);
        group->shownCount = 0;
        return;
    }
    if (s.speed > 0 || i == playerIndex) {
        group->shownCount = 1;
        group->AddToScene(scene);
    } else {
        group->RemoveFromScene(scene);
        group->shownCount = 0;
    }
}

void RaceScreen::SlowAfterFinish(int32_t i) {
    Ship& s = *ships[i];
    if (!s.Finished()) return;
    const Ship& player = *ships[playerIndex];
    // Each update scales speed by 63570 / 65536 for the player and 64880 / 65536 for the others,
    // so a player speed of 100000 becomes 96999.
    s.speed = Scale16(s.speed, i == playerIndex ? 63570 : 64880);
    // Once the player has finished, an opponent behind the player plus 3 × 65536 in z keeps at
    // least a quarter of its base top speed.
    if (i != playerIndex && player.Finished() && s.position.z < WrapAdd(player.position.z, 3 * 65536)) {
        if (s.speed < s.baseTopSpeed / 4) s.speed = s.baseTopSpeed / 4;
        return;
    }
    // Otherwise, a finished ship above half its base top speed is throttled back.
    if (s.speed > s.baseTopSpeed / 2) s.throttle = -1;
}

void RaceScreen::StartFlash(int32_t colour, int32_t length) {
    if (length <= 0 || !flashLayer) return;
    // The level is 16.16, starting at 16; the step would reach 0 in length updates, but FadeFlash
    // doubles it while the level is 8 or more, so a length of 96 fades out in about 70 updates.
    flash.flashLevel = 16 << 16;
    flash.flashStep = (16 << 16) / length;
    flashLayer->SetLevel(16);
    flashLayer->SetColor(static_cast<uint16_t>(colour));
}

void RaceScreen::FadeFlash() {
    if (!flashLayer) return;
    // Once faded, the layer level is set to 0 only when it is not already 0.
    if ((flash.flashLevel >> 16) <= 0) {
        if (flashLayer->level != 0) flashLayer->SetLevel(0);
        return;
    }
    flash.flashLevel -= (flash.flashLevel >> 16) >= 8 ? 2 * flash.flashStep : flash.flashStep;
    flashLayer->SetLevel(std::max(flash.flashLevel >> 16, 0));
}

void RaceScreen::UpdateShipDetail(int32_t i) {
    Ship& s = *ships[i];
    const Ship& player = *ships[playerIndex];
    // With textureOption set every ship uses detail level 1; otherwise ships more than 5 × 65536
    // from the player do.
    if (TheGame->textureOption)
        s.forcedLod = 1;
    else
        s.forcedLod = VectorLength(Sub(s.position, player.position)) > 5 * 65536 ? 1 : 0;
    if (i != playerIndex) return;
    // In hood view with the camera closer than 32768, the player's ship leaves the scene and the
    // hood ship, at level 2, is drawn in its place.
    if (std::abs(raceCamera.cameraDistance) < 32768 && hoodView == 1 && hoodShip) {
        scene->RemoveObject(&s);
        s.forcedLod = 2;
        hoodShip->forcedLod = 2;
        scene->AddObject(hoodShip);
    } else {
        scene->AddObject(&s);
        if (hoodShip) scene->RemoveObject(hoodShip);
    }
}
