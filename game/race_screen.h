// The screen "Race": one race from the grid to the results. Built from the GameApp's selections
// when entered, run on a 32 ms update, left back to "Menu".
//
// The member functions live by concern: race_screen.cpp (entering, the line-up, leaving),
// race_update.cpp (the update, race flow, announcer, engines, flames, flash), race_input.cpp
// (pen and keys), race_view.cpp (the player view step and the finish sequence), race_hud.cpp
// (the HUD), race_results.cpp (results, prize money, records, leaving the race) and
// race_settings.cpp (the in-race settings overlay). Each part's own state is a member of its own
// type (race_parts.h, race_hud.h): setup, input, raceCamera, announcer, flash, finish, hud,
// results and overlay; the screen keeps the views, the ships and the race flow.
#pragma once

#include <cstdint>

#include "engine/core/mat3.h"
#include "engine/render3d/vec3.h"
#include "engine/screens/script_screen.h"
#include "game/race_hud.h"
#include "game/race_layout.h"
#include "game/race_parts.h"
#include "game/ship.h"
#include "game/ship_control.h"
#include "game/ship_stepper.h"
#include "game/track_node.h"

class Camera;
class CallbackLayer;
class EffectGroup;
class FilterLayer;
class GameScene;
class LodSpriteSet;
class SceneLayer;
class Ship;
class Sprite;
class SpriteLayer;
class Track;
class View;

class RaceScreen : public ScriptScreen {
public:
    static constexpr int32_t kMaxShips = 10;

    explicit RaceScreen(FrameSurface* display);
    ~RaceScreen() override;

    void Enter(int32_t argument) override;
    void Leave() override;
    void BeforeDraw() override {}
    void Update() override;
    int32_t OnPointer(int32_t type, int32_t x, int32_t y) override;
    int32_t OnKey(int32_t type, int32_t key, int32_t virtualKey) override;

    // Entering and leaving (race_screen.cpp).
    void LoadLayout();
    void LoadRaceSetup();
    void CreateViews();
    void CreateScene();
    void LoadEffectSprites();
    void CreateField();
    void AddShip(GameScene* scene, Camera* camera, int32_t number, int32_t skin, int32_t x, int32_t y,
                 int32_t z, int32_t computerDriven);
    void CreateHoodShip(int32_t number, int32_t skin);
    void SetHoodModel(int32_t factor, int32_t hoodY, int32_t hoodZ);
    void AddGhost(GameScene* scene, Camera* camera);
    int32_t PrepareStart();
    void DeleteShips();
    void DeleteFlameGroups();
    // Into out (at least 260 characters).
    void GetGhostPath(char* out) const;
    void GhostFileName(char* out) const;
    void LoadRaceTrack();
    // Ship::Load with the game's ship file name and stats of that number.
    bool LoadRaceShip(Ship* ship, int32_t number, int32_t skin);
    // The race settings every ship takes when it joins (AddShip step 3).
    void SetUpRaceShip(Ship* ship, int32_t computerDriven, bool ghost);
    void FreeRace();
    int32_t FrameWidth() const;
    int32_t FrameHeight() const;
    // Switches the screen and tells whether this race is gone (left, or left and built anew).
    bool SwitchTo(const char* name);
    bool RaceGone(int32_t generation) const { return generation != raceGeneration; }

    // The update and race flow (race_update.cpp).
    void StartCountdown();
    void StartRace();
    void TogglePause();
    void UseBoostOrLeave();
    // Each racing ship's distance into its lap, once an update for the places and the HUD's spots.
    void MeasureLapProgress();
    void RankShips();
    void UpdateAnnouncer();
    void PostAnnouncement(int32_t id, int32_t priority);
    void UpdateCheckpointList(int32_t i);
    void UpdateEngineSound(int32_t i);
    void SilenceEngines();
    // What an engine's channel takes once its loop starts: nothing, the grid's idle pitch and
    // volume, or its running pitch and volume at once.
    enum class EngineTune { kAsLeft, kIdle, kRunning };
    // The looping engine sounds: the player's alone, or with sound on every ship's and the field noise.
    void StartEngines(bool playerOnly, EngineTune tune);
    void StartEngine(int32_t i, EngineTune tune);
    // The engine channels and the field noise's to volume 0.
    void MuteEngineChannels();
    void UpdateFlames(int32_t i);
    void SlowAfterFinish(int32_t i);
    void StartFlash(int32_t colour, int32_t length);
    void FadeFlash();
    void UpdateShipDetail(int32_t i);
    void ReadSteeringKeys();
    void StepShip(int32_t i);
    // The steps of the update, in its order.
    void QuietPausedEngines();
    // The race clock one update on, with the countdown's steps; the start update is 0.
    int32_t AdvanceRaceClock();
    void UpdateShipClocks(int32_t t);
    // From the start until every ship has finished and stopped.
    bool Racing() const;
    void RaceShips(int32_t t);
    void SteerPlayerShip(Ship& ship);
    bool BoostButtonFades() const;
    void SteerOpponent(Ship& ship);
    // Before the start, and once every ship has finished and stopped.
    void RestShips(int32_t t);

    // The player view step and the finish sequence (race_view.cpp).
    void UpdatePlayerShip(int32_t i);
    // The steps of the view step, in its order.
    void TurnCameraTowards(Ship& ship);
    void HideTrackAndOpponents(const TrackViewContext& context);
    void CountFinishers();
    void SwayOrbit(bool finished);
    Mat3 CameraRotation(const Ship& ship, bool finished);
    void UpdateCameraDistance(const Ship& ship, bool finished);
    void PlaceCamera(Ship& ship, const Mat3& rotation);
    // Shows the track pieces the camera sees and the opponents on them.
    void ShowVisibleTrack(Ship& ship, const TrackViewContext& context);
    void FinishSequence(Ship* ship);
    TrackViewContext ViewContext() const;
    void CameraContainmentGate(Ship* ship, Vec3Wide& p);
    void KeepCameraInTube(Ship* ship, Vec3Wide& p);
    // Holds a camera that has not yet passed the entry of n inside the way it is in, through the
    // piece before n.
    void KeepCameraInPieceBehind(const TrackNode& n, Vec3Wide& p);
    // Leaves out of the frame every other ship whose hull holds the camera; once every ship
    // has moved.
    void HideShipsRoundCamera();

    // Input (race_input.cpp).
    void TouchSteer(int32_t x, int32_t y);
    // The pitch bit of a downward (or upward) key or pen stroke, by the pitch keys option.
    int32_t PitchSteer(bool downward) const;
    // The pen's steering when there is any, else the keys'.
    ShipControl PlayerControl() const;
    bool InPadBox(int32_t x, int32_t y) const;

    // The HUD (race_hud.cpp).
    void CreateHud();
    void RebuildHud();
    void UpdateHud();
    void UpdateHudStatus();
    void UpdateTurnArrow();
    void ShowCheckpointEntry(int32_t i);
    void ShowStartPanel();
    void ShowTrackTitle();
    void BlinkStartTimes();
    void CreateTrackMarkers();
    // The "WR" line with the track's record time, once (row 2 in a time trial, else row 5).
    void ShowRecordRow();
    // Takes the start panel away at the countdown: the panel, the rows with their times and, in
    // the career, the track title and the sponsor line.
    void RemoveStartPanel();
    // Frees every HUD sprite, display and font and empties the HUD layer; before the layer goes.
    void DeleteHud();
    // The checkpoint list's sprites of every ship.
    void ClearCheckpointList();

    // Results (race_results.cpp).
    void ShowResults();
    // The finish order into order with the player's place in it; returns the finishers' count.
    int32_t SettleFinishOrder(int32_t (&order)[kMaxShips], int32_t& playerPlace);
    // The result table's first step: its panel, the paid place and the career's prize.
    void OpenResultPanel(int32_t playerPlace);
    void GrowResultPanel();
    void KeepRecordTimes(const int32_t* order, int32_t count);
    void ShowResultRows(const int32_t* order, int32_t count);
    void UpdateRaceMessages(int32_t final);
    // One fading step of the result table and the titles, or all of it at once at the end.
    void FadeResultTable(bool end);
    void ShowCareerMessage();
    void LeaveRace();
    // What leaving the race keeps past it: the time trial's ghost, the menu's next page and the
    // career's next track.
    void KeepRaceOutcome();
    // The first results step has settled the player's place and money.
    bool ResultsShown() const { return results.resultPanelStep > 0; }
    void FlashRecordTime();

    // The in-race settings overlay (race_settings.cpp).
    void ShowSettings();
    void HideSettings();
    int32_t OnSettingsPointer(int32_t type, int32_t x, int32_t y);
    // The bottom-right corner that closes the overlay and, while paused, opens it.
    bool InSettingsCorner(int32_t x, int32_t y) const;
    // The opener button in that corner, shown while the race is paused.
    void ShowSettingsOpener(bool shown);
    // 1 (the check's frame flipped) when the point lies on it.
    int32_t HitCheck(Sprite* check, int32_t x, int32_t y);
    // The step the point selects (made the slider's frame), or -1 off the slider.
    int32_t HitSlider(Sprite* slider, int32_t x, int32_t y);
    // The flame check: the flame groups leave the scene, or join it and settle over two steps.
    void SwitchFlames();

    int32_t enterArgument = 0;
    View* raceView = nullptr;
    FilterLayer* flashLayer = nullptr;
    SceneLayer* sceneLayer = nullptr;
    CallbackLayer* callbackLayer = nullptr;
    SpriteLayer* hudLayer = nullptr;
    GameScene* scene = nullptr;
    Camera* camera = nullptr;
    Ship* ships[kMaxShips] = {};
    int32_t shipCount = 0;
    int32_t playerIndex = 0;
    Ship* hoodShip = nullptr;
    Vec3 hoodOffset{};
    LodSpriteSet* flameSpritesA = nullptr;
    LodSpriteSet* flameSpritesB = nullptr;
    LodSpriteSet* nitroSprites = nullptr;
    EffectGroup* flameGroups[kMaxShips] = {};
    int32_t engineVolumes[kMaxShips] = {};
    Vec3 startPositions[kMaxShips] = {};
    int32_t waitingForStart = 0;
    int32_t raceStarted = 0;
    int32_t inputReady = 0;
    int32_t paused = 0;
    int32_t settingsShown = 0;
    int32_t countdownStartClock = 0;
    int32_t raceStartClock = 0;
    int32_t raceLaps = 2;
    int32_t finishedCount = 0;
    int32_t playerWon = 0;
    int32_t hoodView = 0;
    int32_t smallHud = 0;
    int32_t trackViewFlag = 0;

    // The track and what the race takes from it.
    Track* track = nullptr;
    int32_t tubeSet = 0;
    int32_t trackMusic = 0;
    int32_t opponentClass = 1;
    int32_t lastStretchNode = 0;

    // Race flow.
    int32_t checkpointListCount = 0;
    int32_t lastCheckpointClock = 0;
    Ship* leaderShip = nullptr;
    int64_t lapCovered[kMaxShips] = {};  // MeasureLapProgress's
    Sprite* countdownSprite = nullptr;

    // The time trial raced the computer-driven stand-in, not a recorded ghost.
    int32_t ghostWasMissing = 0;
    // Enter built a race that Leave must free.
    int32_t raceBuilt = 0;
    // KeepRaceOutcome has run for this race.
    int32_t outcomeKept = 0;
    // Counts the races left; a handler that sees it change stops touching the race.
    int32_t raceGeneration = 0;
    ShipEnvironment shipEnvironment;
    ShipStepper stepper;  // its announcerWindowStart is the announcer's

    RaceSetup setup;
    RaceInput input;
    RaceCamera raceCamera;
    Announcer announcer;
    ScreenFlash flash;
    // Reads the winner's and second's times and the record row from the results.
    RaceFinish finish;
    RaceLayout layout;
    RaceHud hud;
    RaceResults results;
    SettingsOverlay overlay;
};
