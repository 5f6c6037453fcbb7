/*
 * Builds one race when the screen is entered and tears it down when it is left. Enter runs a fixed
 * chain: the layout file and setup table are read, then the views and layers, the HUD, the 3D
 * scene and camera, the effect sprites, the track, and finally the field of ships and the start.
 * The track needs the camera and nitro sprites, and the ships need the track's first node, so this
 * order is required. Leave keeps the race outcome, steps the career calendar and bumps
 * raceGeneration before FreeRace, which deletes everything Enter made, guarded by raceBuilt.
 */
#include "game/race_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/ini_file.h"
#include "engine/core/paths.h"
#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/callback_layer.h"
#include "engine/graphics2d/filter_layer.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "engine/screens/frame_surface.h"
#include "game/attached_sprite.h"
#include "game/game_app.h"
#include "game/game_scene.h"
#include "game/ghost_name.h"
#include "game/lod_sprite_set.h"
#include "game/random.h"
#include "game/sound_effects.h"
#include "game/table_text.h"
#include "game/track.h"

namespace {

// Function-pointer hook for the ships' environment; the sound is dropped when no game object
// exists.
void PlayRaceSound(int32_t effect, int32_t volume, int32_t channel, int32_t loop) {
    if (TheGame) TheGame->PlaySound(effect, volume, channel, loop);
}

// a - b - c in 64 bits, held to int32 (money may go below 0).
int32_t SaturatedCharge(int32_t a, int32_t b, int32_t c) {
    // Widening first means a fee plus rent cannot wrap: with a near INT32_MIN and b = 10, the
    // 64-bit result is clamped to INT32_MIN rather than turning positive.
    int64_t v = static_cast<int64_t>(a) - b - c;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// The stepper reaches back into this screen only through these captureless lambdas, which cast
// hookContext back to RaceScreen. So hookContext must stay this for as long as the stepper runs.
RaceScreen::RaceScreen(FrameSurface* frame) : ScriptScreen(frame, "Race") {
    shipEnvironment.playSound = PlayRaceSound;
    stepper.ships = ships;
    stepper.hookContext = this;
    stepper.flash = [](void* context, int32_t colour, int32_t length) {
        static_cast<RaceScreen*>(context)->StartFlash(colour, length);
    };
    stepper.playerViewStep = [](void* context) {
        auto* race = static_cast<RaceScreen*>(context);
        // The per-step player view work is the camera follow for the player's ship, then one fade
        // step of any running flash.
        race->UpdatePlayerShip(race->playerIndex);
        race->FadeFlash();
    };
}

// Safe to run after Leave, because FreeRace returns at once when raceBuilt is already 0.
RaceScreen::~RaceScreen() { FreeRace(); }

// Without a display the sizes fall back to 240 by 320, so layout clamping and view sizes still get
// numbers.
int32_t RaceScreen::FrameWidth() const { return display ? display->width : 240; }
int32_t RaceScreen::FrameHeight() const { return display ? display->height : 320; }

// ChangeScreen may run Leave, which increments raceGeneration. Taking the generation first lets
// callers see that the race was freed under them and stop using its members.
bool RaceScreen::SwitchTo(const char* name) {
    const int32_t generation = raceGeneration;
    if (application) application->ChangeScreen(name, 0);
    return RaceGone(generation);
}

void RaceScreen::Enter(int32_t argument) {
    // Cleared before any early return, so a stale flag from an earlier race cannot stop Leave from
    // keeping this race's outcome.
    outcomeKept = 0;
    LoadLayout();
    if (!TheGame) return;
    GameApp& g = *TheGame;
    // Menu page 0 means no race has been chosen, so the screen goes straight back to the menu.
    if (g.menuPage == 0) {
        SwitchTo("Menu");
        return;
    }
    enterArgument = argument;
    updatePeriod = drawPeriod = 32;
    if (g.soundManager) g.soundManager->StopMusic();
    countdownStartClock = 0;
    g.ClearShipLoadFlags();
    LoadRaceSetup();
    CreateViews();
    // Set right after the view exists, so that FreeRace also frees a race whose track then fails
    // to load.
    raceBuilt = 1;
    CreateHud();
    CreateScene();
    LoadEffectSprites();
    LoadRaceTrack();
    // SetUpRaceShip dereferences firstNode, so CreateField must not run without it.
    if (!track->firstNode) {
        // A track that cannot be raced: the player is told why, then back to the menu.
        ReportDamagedFile(track->refusedFile, track->error);
        SwitchTo("Menu");
        return;
    }
    CreateField();
    PrepareStart();
}

void RaceScreen::LoadLayout() {
    IniFile ini;
    // With no file, every key reads as 0, and the camera rows are repaired below.
    const bool loaded = ini.Load(u"ui/layout_game.ini") != 0;
    const char* size = TheGame && TheGame->smallScreenLayout ? "smallscreen" : "largescreen";
    // Keys in "common" are shared by both screen sizes; "sized" keys come from the smallscreen or
    // largescreen section chosen above.
    auto common = [&](const char* key) { return loaded ? ini.GetInt(0, key, "common") : 0; };
    auto sized = [&](const char* key) { return loaded ? ini.GetInt(0, key, size) : 0; };
    RaceLayout& l = layout;
    l.RaceDataX = common("RaceDataX");
    l.RaceDataY = common("RaceDataY");
    l.ResultPrizeY = common("ResultPrizeY");
    l.ResultPrizeHeight = common("ResultPrizeHeight");
    l.CheckPNameX = common("CheckPNameX");
    l.CheckPNameY = common("CheckPNameY");
    l.CheckPNameAlpha = common("CheckPNameAlpha");
    l.CheckPLineHeight = common("CheckPLineHeight");
    l.CheckPLogoX = common("CheckPLogoX");
    l.CheckPLogoY = common("CheckPLogoY");
    l.ResultBackY = common("ResultBackY");
    l.ResultBackAlpha = common("ResultBackAlpha");
    l.TimeSprX = common("TimeSprX");
    l.TimeSprY = common("TimeSprY");
    l.PosSprX = common("PosSprX");
    l.PosSprY = common("PosSprY");
    l.PosNumSprX = common("PosNumSprX");
    l.PosNumSprY = common("PosNumSprY");
    l.TimeX = common("TimeX");
    l.TimeY = common("TimeY");
    l.ResultTimeX = common("ResultTimeX");
    l.ResultTimeY = common("ResultTimeY");
    l.ResultTimeLine = common("ResultTimeLine");
    l.ResultCarX = common("ResultCarX");
    l.ResultNameX = common("ResultNameX");
    l.ResultWRY = common("ResultWRY");
    l.SpeedSliderX = common("SpeedSliderX");
    l.Display2Y = sized("Display2Y");
    l.DisplayBoostX = sized("DisplayBoostX");
    l.DisplayBoostY = sized("DisplayBoostY");
    l.ButtonBoostX = sized("ButtonBoostX");
    l.ButtonBoostY = sized("ButtonBoostY");
    l.ButtonFreezeX = sized("ButtonFreezeX");
    l.ButtonFreezeY = sized("ButtonFreezeY");
    l.DisplaySpeed1X = sized("DisplaySpeed1X");
    l.DisplaySpeed1Y = sized("DisplaySpeed1Y");
    l.DisplaySpeed2X = sized("DisplaySpeed2X");
    l.DisplaySpeed2Y = sized("DisplaySpeed2Y");
    l.CountdownY = sized("CountdownY");
    l.CameraTop = sized("CameraTop");
    l.CameraBottom = sized("CameraBottom");
    // Six hood entries, keyed Ship1HoodY to Ship6HoodZ, indexed later by ship number minus one.
    for (int32_t n = 0; n < 6; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "Ship%dHoodY", n + 1);
        l.ShipHoodY[n] = sized(key);
        std::snprintf(key, sizeof key, "Ship%dHoodZ", n + 1);
        l.ShipHoodZ[n] = sized(key);
    }
    // The camera draws into the frame's rows only. One of no height (no layout file, or none
    // of its rows inside the frame) would draw nothing and break the touch zones.
    l.CameraTop = std::clamp(l.CameraTop, 0, FrameHeight());
    // Example with a frame 320 high: top 40 and bottom 500 become 40 and 320. Top 400 and bottom
    // 500 both clamp to 320, which has no height, so the whole frame is used.
    l.CameraBottom = std::clamp(l.CameraBottom, 0, FrameHeight());
    if (l.CameraBottom <= l.CameraTop) {
        l.CameraTop = 0;
        l.CameraBottom = FrameHeight();
    }
}

void RaceScreen::LoadRaceSetup() {
    GameApp& g = *TheGame;
    TableText t("setup.txt");
    int32_t ignored = 0;
    // The values are positional, so fields the race does not use are still read into ignored to
    // keep the later fields in place.
    t.Int(ignored);
    t.Int(ignored);
    trackViewFlag = 0;
    t.Int(g.unlockAll);
    t.Int(smallHud);
    for (int32_t k = 5; k <= 12; ++k) t.Int(ignored);
    t.Int(setup.autoThrottle);
    int32_t rows = 0;
    t.Int(rows);
    // At most ten rows are stored, but the loop still reads every claimed row: rows past the tenth
    // are read into skipped, so the fields after the table stay in line.
    setup.speedRowCount = std::clamp(rows, 0, 10);
    // The count may claim more rows than the file holds: the reading ends with the file.
    for (int32_t r = 0; r < rows && !t.Ended(); ++r) {
        int32_t skipped = 0;
        for (int32_t c = 0; c < 3; ++c) t.Fixed(r < 10 ? setup.setupRows[r][c] : skipped);
    }
    // The camera row is a copy of the first speed row, so it holds zeros when the table is empty.
    for (int32_t c = 0; c < 3; ++c) setup.cameraRow[c] = setup.setupRows[0][c];
    hoodView = 0;
    t.Fixed(setup.aiSpeedLimitSetting);
    t.Fixed(setup.wallSpeedSetting);
    t.Fixed(setup.radiusSettingA);
    // The fraction starts equal to radius A. It is copied before the cockpit adjustment, so that
    // adjustment does not reach it.
    setup.radiusFractionSetting = setup.radiusSettingA;
    t.Fixed(setup.radiusSettingB);
    t.Int(setup.cameraSwitch);
    // The adjustment below applies only when this last field was read, and only when the current
    // profile asks for the cockpit view. The profile index is clamped so that a bad currentProfile
    // cannot index outside the array.
    const bool complete = t.Fixed(setup.tubeRadiusFactor);
    if (complete && g.profiles[std::clamp(g.currentProfile, 0, kProfileCount - 1)].cockpitView) {
        setup.tubeRadiusFactor -= 10486;
        setup.radiusSettingA -= 10486;
        setup.radiusSettingB -= 10486;
    }
}

void RaceScreen::CreateViews() {
    smallHud = TheGame->smallScreenLayout;
    const int32_t w = FrameWidth(), h = FrameHeight();
    // Layer depths decide the drawing order: scene 800, callback 850, flash 900, HUD 1000, so the
    // HUD is drawn over everything.
    raceView = CreateView(0, 0, w, h, 0);
    flashLayer = new FilterLayer();
    raceView->AddLayer(flashLayer, 900);
    // The flash covers only the camera rows from the layout and stays at level 0 until StartFlash
    // raises it.
    flashLayer->SetPosition(0, layout.CameraTop);
    flashLayer->SetSize(w, layout.CameraBottom - layout.CameraTop);
    flashLayer->SetLevel(0);
    flashLayer->SetColor(0xFFFF);
    hudLayer = new SpriteLayer();
    raceView->AddLayer(hudLayer, 1000);
}

void RaceScreen::CreateScene() {
    const int32_t w = FrameWidth();
    scene = new GameScene();
    // The camera's rows are the layout's CameraTop to CameraBottom, which LoadLayout has made
    // non-empty. The scene and callback layers get the same rows below, so their pixels line up.
    camera = new Camera(layout.CameraTop, layout.CameraBottom, 0, w, w, 16);
    camera->flags = kCameraClearColour;
    sceneLayer = new SceneLayer(scene, camera, 0);
    raceView->AddLayer(sceneLayer, 800);
    callbackLayer = new CallbackLayer(scene, camera);
    raceView->AddLayer(callbackLayer, 850);
    const int32_t rows = layout.CameraBottom - layout.CameraTop;
    sceneLayer->SetPosition(0, layout.CameraTop);
    sceneLayer->SetSizeQuiet(w, rows);
    callbackLayer->SetPosition(0, layout.CameraTop);
    callbackLayer->SetSizeQuiet(w, rows);
    // The scene reaches the callback layer through user.
    scene->user = callbackLayer;
    camera->LookAt(Vec3{0, 0, 65536}, Vec3{0, -65536, 0});
    scene->SetCamera(camera);

    // Everything from here on resets the per-race state, so a second race entered on the same
    // screen starts clean.
    raceCamera = RaceCamera{};
    input = RaceInput{};
    hoodView = 0;
    waitingForStart = 1;
    paused = raceStarted = inputReady = playerIndex = finishedCount = 0;
    playerWon = 0;
    finish = RaceFinish{};
    raceLaps = 2;
    TheGame->raceClock = 0;
    shipEnvironment.raceClock = 0;
    // Random() & 2047 gives 0 to 2047, so the orbit phase starts between 1024 and 3071.
    raceCamera.orbitPhase = 1024 + (Random() & 2047);
    flash = ScreenFlash{};
    checkpointListCount = lastCheckpointClock = 0;
    announcer.pendingComment = announcer.pendingCommentClock = announcer.positionChangeClock = 0;
    stepper.announcerWindowStart = stepper.lastPickupTime = stepper.soundLatch = 0;
    leaderShip = nullptr;
}

void RaceScreen::LoadEffectSprites() {
    // shipCount restarts here because AddShip fills ships and flameGroups from index 0.
    shipCount = 0;
    nitroSprites = new LodSpriteSet();
    // Each set holds three sizes of the same sprite, the 64, 32 and 16 files.
    nitroSprites->Load("gamescreen\\nitro_64.spr", "gamescreen\\nitro_32.spr", "gamescreen\\nitro_16.spr");
    flameSpritesA = new LodSpriteSet();
    flameSpritesA->Load("gamescreen\\flames\\06_64.spr", "gamescreen\\flames\\06_32.spr",
                        "gamescreen\\flames\\06_16.spr");
    flameSpritesB = new LodSpriteSet();
    flameSpritesB->Load("gamescreen\\flames\\02_64.spr", "gamescreen\\flames\\02_32.spr",
                        "gamescreen\\flames\\02_16.spr");
    for (EffectGroup*& group : flameGroups) group = nullptr;
}

void RaceScreen::LoadRaceTrack() {
    GameApp& g = *TheGame;
    track = new Track();
    // The HUD shares this pointer, and FreeRace clears both when it deletes the track.
    hud.track = track;
    const int32_t number = CheckedTrack(g.currentTrack);
    TrackSettings settings;
    settings.track = number;
    settings.textureDither = g.textureDither;
    settings.radiusSettingA = setup.radiusSettingA;
    settings.radiusSettingB = setup.radiusSettingB;
    // trackSoundPaths is indexed by track number minus one, and the same entry names the ghost
    // files.
    settings.trackSoundName = g.trackSoundPaths[number - 1];
    settings.nitroSprites = nitroSprites;
    settings.camera = camera;
    // On failure the race values below are left as CreateScene set them, and Enter checks
    // firstNode to refuse the race.
    if (!track->LoadTrack(settings)) return;
    raceLaps = track->raceLaps;
    opponentClass = track->opponentClass;
    tubeSet = track->tubeSet;
    trackMusic = track->trackMusic;
    lastStretchNode = track->lastStretchNode;
    // Race ships load by the tube set's file names.
    for (int32_t n = 0; n < kShipCount; ++n)
        if (track->shipFileNames[n][0])
            std::snprintf(g.shipFileNames[n], sizeof g.shipFileNames[n], "%s", track->shipFileNames[n]);
}

bool RaceScreen::LoadRaceShip(Ship* ship, int32_t number, int32_t skin) {
    return ship->Load(CheckedShip(number), tubeSet, skin);
}

void RaceScreen::SetUpRaceShip(Ship* ship, int32_t computerDriven, bool ghost) {
    GameApp& g = *TheGame;
    TrackNode* first = track->firstNode;
    ship->environment = &shipEnvironment;
    shipEnvironment.skill = g.skill;
    shipEnvironment.currentTrack = CheckedTrack(g.currentTrack);
    shipEnvironment.analogSteering = g.smallScreenLayout;
    shipEnvironment.analogKeyMode = g.analogKeyMode;
    ship->computerDriven = computerDriven;
    ship->collisionsOff = track->collisionsOffSetting;
    ship->gateSize = track->trackTubeSize;
    // A ghost keeps the half tube size and waypoint lane it already holds, and is given every
    // other race field here.
    if (!ghost) ship->halfTubeSize = track->trackHalfTubeSize;
    ship->lap = 1;
    ship->laps = raceLaps;
    ship->currentNode = ship->radiusNode = first;
    ship->waypointIndex = 1;
    // Ships start heading for the first node's second point, so firstNode must exist and have at
    // least two points.
    ship->waypoint = first->nodePoints[1];
    ship->radiusFraction = setup.radiusFractionSetting;
    ship->autoThrottle = setup.autoThrottle;
    ship->wallSpeedFactor = setup.wallSpeedSetting;
    ship->aiSpeedLimit = setup.aiSpeedLimitSetting;
    ship->forcedLod = -1;
    ship->finished = ship->boosts = ship->boostTime = ship->boostSpeedBonus = 0;
    ship->raceTime = ship->lapStartTime = ship->crashCount = ship->finishPlace = 0;
    ship->checkpointCount = ship->checkpointSeen = ship->checkpointShown = 0;
    ship->nodeEffect = ship->previousNodeEffect = 0;
    // Random() % 5 gives 0 to 4, so the bonus is one of 0, 6554, 13108, 19662 or 26216.
    ship->aiBonus = (Random() % 5) * 6554;
    if (!ghost) ship->waypointLane = 3;
    // Random() & 65535 is 0 to 65535, so the offset ranges from -65536 to 131069.
    ship->aiLaneOffset = (Random() & 65535) * 3 - 65536;
}

void RaceScreen::AddShip(GameScene* toScene, Camera* toCamera, int32_t number, int32_t skin, int32_t x, int32_t y,
                         int32_t z, int32_t computerDriven) {
    // A full field drops the ship silently; callers that read ships[shipCount - 1] afterwards get
    // the last ship added.
    if (shipCount >= kMaxShips) return;
    GameApp& g = *TheGame;
    Ship* ship = new Ship();
    ship->Reset();
    // The load result is not checked, and the ship joins the field either way.
    LoadRaceShip(ship, number, skin);
    // A fixed height for every place would put opponents 3 and 4 on the player's spot; the grid
    // is a cross around the tube's axis.
    ship->position = Vec3{x * 65536, y * 65536, z * 131072};
    ship->pitch = ship->yaw = ship->roll = 0;
    ship->axisDirection = Vec3{0, 0, 65536};
    ship->upVector = Vec3{0, 65536, 0};
    ship->forward = Vec3{0, 0, 65536};
    Mat3SetIdentity(ship->rotation);
    SetUpRaceShip(ship, computerDriven, false);

    const int32_t i = shipCount;
    // Ship numbers 3 and below use the first flame set; higher numbers use the second.
    EffectGroup* group = new EffectGroup(ship, ship->shipNumber <= 3 ? flameSpritesA : flameSpritesB, nitroSprites,
                                         toCamera);
    flameGroups[i] = group;
    // Every ship gets a group, but it joins the scene only when engine flames are on. In a time
    // trial only the player's group joins, and the stored groups stay ready for the flame setting
    // to add later.
    if (g.engineFlames && (g.raceMode != kRaceTimeTrial || i == 0)) group->AddToScene(toScene);
    toScene->AddObject(ship);
    engineVolumes[i] = 0;
    // Every index below shipCount has its ship, flame group slot and engine volume set together.
    ships[shipCount++] = ship;
}

void RaceScreen::CreateHoodShip(int32_t number, int32_t skin) {
    // The hood model is kept out of ships[] and is not added to the scene here; it is deleted
    // separately in DeleteShips.
    hoodShip = new Ship();
    hoodShip->Reset();
    LoadRaceShip(hoodShip, number, skin);
    hoodShip->position = Vec3{0, 0, 5 * 131072};
    hoodShip->axisDirection = Vec3{0, 0, 65536};
    hoodShip->upVector = Vec3{0, 65536, 0};
    hoodShip->forward = Vec3{0, 0, 65536};
    Mat3SetIdentity(hoodShip->rotation);
    SetUpRaceShip(hoodShip, 1, false);
}

void RaceScreen::SetHoodModel(int32_t factor, int32_t hoodY, int32_t hoodZ) {
    // The factor scales model detail level 2 only, and the offset is stored even when there is no
    // hood ship.
    if (hoodShip) hoodShip->ScaleModelLod(factor, 2);
    hoodOffset = Vec3{0, hoodY, hoodZ};
}

void RaceScreen::AddGhost(GameScene* toScene, Camera* toCamera) {
    GameApp& g = *TheGame;
    char path[260];
    // Same path builder as GetGhostPath, into a 260-character buffer that is then widened and made
    // absolute.
    GetGhostPath(path);
    char16_t wide[260];
    NarrowToWide(wide, path);
    const std::u16string full = MakePath(wide);
    const int32_t player = CheckedShip(g.currentShip);

    Ship* ghost = new Ship();
    ghost->Reset();
    // A file that cannot be read, or names no ship, counts as missing.
    bool present = ghost->ReadGhostFile(full) && ghost->shipNumber >= 1 && ghost->shipNumber <= kShipCount;
    if (present) {
        const int32_t n = ghost->shipNumber;
        ghost->shipNumber = 0;
        present = LoadRaceShip(ghost, n, 1);
        // The file is read again after loading the ship model, so the recorded data replaces
        // whatever the load reset.
        ghost->ReadGhostFile(full);
    }
    if (!present) {
        delete ghost;
        ghostWasMissing = 1;
        AddShip(toScene, toCamera, player, 1, 0, 0, 5, 1);
        Ship* stand = ships[shipCount - 1];
        std::snprintf(stand->shipName, sizeof stand->shipName, "AI");
        stand->SetTint(-32, 31);
        return;
    }
    ghostWasMissing = 0;
    ghost->SetTint(-32, 31);
    // Needs the player's ship at index 0 already; CreateField adds it before calling here.
    ghost->position = ships[0]->position;
    ghost->axisDirection = Vec3{0, 0, 65536};
    ghost->forward = Vec3{0, 0, 65536};
    SetUpRaceShip(ghost, 0, true);
    ghost->isGhost = 1;
    toScene->AddObject(ghost);
    engineVolumes[shipCount] = 0;
    // A ghost has no flame group; a null slot is skipped by DeleteFlameGroups.
    flameGroups[shipCount] = nullptr;
    ships[shipCount++] = ghost;
}

void RaceScreen::CreateField() {
    GameApp& g = *TheGame;
    int32_t skins[4] = {2, 3, 4, 5};
    // Random() % i picks an index below i, mixing the four opponent skins 2 to 5 before they are
    // handed out.
    for (int32_t i = 3; i >= 1; --i) std::swap(skins[i], skins[Random() % i]);

    const int32_t player = CheckedShip(g.currentShip);
    AddShip(scene, camera, player, 1, 0, 0, 5, 1);
    CreateHoodShip(player, 1);
    const int32_t mode = g.textureDither | 4;
    ships[0]->SetRenderMode(mode);

    // Opponent entries are ship numbers, all starting at the track's class clamped to 1 to 6.
    const int32_t b = std::clamp(opponentClass, 1, 6);
    int32_t c[4] = {b, b, b, b};
    // Each draw sets one random opponent to top or top - 1. Example: class 3 becomes, say, {3, 2,
    // 3, 3}. At class 1 both class draws are skipped.
    auto draw = [&c](int32_t top) {
        const int32_t value = top - Random() % 2;
        c[Random() % 4] = value;
    };
    if (Random() % 5 == 0 && b >= 2) draw(b);
    if (b > 1) draw(b);
    // A player in a faster ship than the class may meet two opponents close to the player's ship
    // number.
    if (b < player && Random() % 2 == 1) {
        draw(player);
        draw(player);
    }
    // In a free race one opponent always races the player's own ship number.
    if (g.raceMode == kRaceFree) c[Random() % 4] = player;

    const Profile& profile = g.profiles[std::clamp(g.currentProfile, 0, kProfileCount - 1)];
    if (g.raceMode == kRaceTimeTrial) {
        AddGhost(scene, camera);
        std::snprintf(ships[0]->shipName, sizeof ships[0]->shipName, "%s", profile.name);
        if (shipCount > 1) ships[1]->nearZ = 8192;
    } else {
        static const int32_t grid[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int32_t k = 0; k < 4; ++k) {
            AddShip(scene, camera, c[k], skins[k], grid[k][0], grid[k][1], 5, 1);
            ships[shipCount - 1]->SetRenderMode(mode);
        }
        // Slot 0 is never swapped, so the player keeps its own name. Only the four opponents'
        // naming order is mixed.
        int32_t slots[5] = {0, 1, 2, 3, 4};
        for (int32_t k = 0; k < 10; ++k) {
            const int32_t a = 1 + Random() % 4;
            std::swap(slots[a], slots[1 + Random() % 4]);
        }
        std::snprintf(ships[0]->shipName, sizeof ships[0]->shipName, "%s", profile.name);
        // Tracks go in groups of four, and each group has five pilot names. Example: track 6 is
        // group 1, giving names 5 to 8, one of which may become 9.
        const int32_t group = (CheckedTrack(g.currentTrack) - 1) / 4;
        int32_t names[4] = {5 * group, 5 * group + 1, 5 * group + 2, 5 * group + 3};
        const int32_t r = Random() % 5;
        if (r < 4) names[r] = 5 * group + 4;
        // Each group may borrow one name from the group below (if any) and one from the group
        // above (group below 5), each with a two in three chance.
        if (group > 0 && Random() % 3 != 0) {
            const int32_t value = Random() % 5 + 5 * group - 5;
            names[Random() % 4] = value;
        }
        if (group < 5 && Random() % 3 != 0) {
            const int32_t value = Random() % 5 + 5 * group + 5;
            names[Random() % 4] = value;
        }
        for (int32_t k = 0; k < 4; ++k) {
            Ship* named = ships[slots[k + 1]];
            std::snprintf(named->shipName, sizeof named->shipName, "%s", g.pilotNames[names[k]]);
        }
    }

    for (int32_t i = 0; i < shipCount; ++i) {
        startPositions[i] = ships[i]->position;
        // Places count down from the field size: in a five-ship race the player starts 5th and the
        // last opponent added starts 1st.
        ships[i]->racePosition = shipCount - i;
    }
    static const int32_t factors[6] = {85196, 65536, 65536, 88473, 91750, 72089};
    // The six-entry tables are indexed by ship number minus one, so the player's number must lie
    // in 1 to 6.
    SetHoodModel(factors[player - 1], layout.ShipHoodY[player - 1], layout.ShipHoodZ[player - 1]);
}

int32_t RaceScreen::PrepareStart() {
    ShowStartPanel();
    CreateTrackMarkers();
    GameApp& g = *TheGame;
    // Only the player's engine loops when the game asks for that or in a time trial; all engines
    // start at idle.
    StartEngines(g.playerEngineOnly == 1 || g.raceMode == kRaceTimeTrial, EngineTune::kIdle);
    if (g.raceMode == kRaceCareer) {
        Profile& p = g.profiles[std::clamp(g.currentProfile, 0, kProfileCount - 1)];
        const int32_t t = CheckedTrack(g.currentTrack), s = CheckedShip(g.currentShip);
        // The entry fee and rent are taken once, when the race starts. Money may go negative, and
        // the ship and track are marked unlocked.
        p.money = SaturatedCharge(p.money, g.trackCareer[t - 1].entryFee, g.shipCareer[s - 1].rent);
        p.shipsUnlocked[s] = 1;
        p.tracksUnlocked[t - 1] = 1;
        g.saveNeeded = 1;
    }
    // Always reports success.
    return 1;
}

void RaceScreen::GhostFileName(char* out) const {
    const int32_t t = CheckedTrack(TheGame->currentTrack);
    ::GhostFileName(TheGame->trackSoundPaths[t - 1], t, out, 260);
}

void RaceScreen::GetGhostPath(char* out) const {
    const int32_t t = CheckedTrack(TheGame->currentTrack);
    GhostPath(TheGame->currentProfile, TheGame->trackSoundPaths[t - 1], t, out, 260);
}

void RaceScreen::Leave() {
    GameApp* g = TheGame;
    // Left with the results card up, not by its way out: the program is closing, and no menu
    // entry follows to save. The result is kept and saved as leaving the card would have.
    const bool closedOnCard = g && raceBuilt && ResultsShown() && !outcomeKept;
    // Runs before FreeRace, because it reads the results and ships that FreeRace deletes.
    if (closedOnCard) KeepRaceOutcome();
    if (g && g->soundManager) {
        g->soundManager->StopMusic();
        g->soundManager->SetMusicVolume(0);
    }
    if (g && g->raceMode == kRaceCareer) {
        Profile& p = g->profiles[std::clamp(g->currentProfile, 0, kProfileCount - 1)];
        // A damaged save may hold any season or year: neither count steps past the largest number.
        if (p.season >= 3) {
            p.season = 0;
            if (p.year < INT32_MAX) ++p.year;
        } else {
            ++p.season;
        }
    }
    // Incremented before anything is freed, so a SwitchTo caller inside this change sees the race
    // gone.
    ++raceGeneration;
    FreeRace();
    ScriptScreen::Leave();
    // Saving waits until the screen has fully left, and only for a race closed on its results
    // card.
    if (closedOnCard) g->CapMoneyAndSave();
}

void RaceScreen::DeleteShips() {
    // All ten slots are visited, not just shipCount. Each ship leaves the scene before it is
    // deleted, and empty slots delete null.
    for (int32_t i = 0; i < kMaxShips; ++i) {
        if (ships[i] && scene) scene->RemoveObject(ships[i]);
        delete ships[i];
        ships[i] = nullptr;
    }
    shipCount = 0;
    leaderShip = nullptr;
    if (hoodShip && scene) scene->RemoveObject(hoodShip);
    delete hoodShip;
    hoodShip = nullptr;
}

void RaceScreen::DeleteFlameGroups() {
    for (EffectGroup*& group : flameGroups) {
        if (group && scene) {
            group->shownCount = 1;
            group->RemoveFromScene(scene);
        }
        delete group;
        group = nullptr;
    }
}

void RaceScreen::FreeRace() {
    // raceBuilt makes the teardown run at most once per Enter, whether from Leave or the
    // destructor.
    if (!raceBuilt) return;
    raceBuilt = 0;
    if (track) {
        TrackViewContext context;
        context.scene = scene;
        // Track pieces are taken out of the scene and freed while the scene still exists; the
        // scene is deleted further down.
        if (track->firstNode) track->DeactivateAll(context);
        track->FreeTrack(scene);
    }
    // Flame groups go before ships because each group was built around its ship.
    DeleteFlameGroups();
    DeleteShips();
    for (LodSpriteSet** set : {&flameSpritesA, &flameSpritesB, &nitroSprites}) {
        if (*set) (*set)->Destroy();
        delete *set;
        *set = nullptr;
    }
    // The HUD is freed before its layer is emptied and deleted below.
    DeleteHud();
    if (TheGame && TheTextureCache) {
        for (Texture** t : {&TheGame->arrowOnTexture, &TheGame->arrowOffTexture}) {
            if (*t) TheTextureCache->Release(*t);
            *t = nullptr;
        }
    }
    ReleaseAllModelInstances();
    delete track;
    track = nullptr;
    hud.track = nullptr;
    if (hudLayer) hudLayer->Clear();
    countdownSprite = hud.boostButton = hud.pauseButton = nullptr;
    // Deleted only after every object added to it has been removed.
    delete scene;
    scene = nullptr;
    delete camera;
    camera = nullptr;
    if (raceView) {
        // Layers are deleted from the view before the view is destroyed. The pointers are cleared
        // afterwards even when no view exists.
        for (Layer* layer : {static_cast<Layer*>(sceneLayer), static_cast<Layer*>(callbackLayer),
                             static_cast<Layer*>(hudLayer), static_cast<Layer*>(flashLayer)})
            if (layer) raceView->DeleteLayer(layer);
        DestroyView(raceView);
    }
    sceneLayer = nullptr;
    callbackLayer = nullptr;
    hudLayer = nullptr;
    flashLayer = nullptr;
    raceView = nullptr;
}
