// One racing craft: the player's ship, a computer-driven opponent, a time-trial ghost, the
// cockpit hood or a ship shown by the menu. Units: positions, lengths and speeds 16.16; a ship
// moves speed / 100 world units along `forward` per race update; angles in 1/4096 turn.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_scene_object.h"
#include "game/ghost_file.h"
#include "game/ship_control.h"
#include "game/tube_side.h"

struct TrackNode;

// A ship's stats as race\shipdata.txt gives them.
struct ShipStats {
    char name[32] = {};
    int32_t topSpeed = 0;
    int32_t acceleration = 0;
    int32_t turnSpeedFactor = 0;
    int32_t steeringRate = 0;
    int32_t ratings[3] = {0, 0, 0};  // speed, acceleration, control sliders
};

// The running game's GameApp::PlaySound; nothing without a game.
void PlayGameSound(int32_t effect, int32_t volume, int32_t channel, int32_t loop);

// What the ship steps read from the game and the race; the race screen fills it.
struct ShipEnvironment {
    int32_t raceClock = 0;
    int32_t skill = 1;
    int32_t currentTrack = 1;
    int32_t analogSteering = 0;  // the small-screen layout option
    int32_t analogKeyMode = 0;
    // GameApp::PlaySound (id, volume, channel, loop); channel -1 for a free one.
    void (*playSound)(int32_t effect, int32_t volume, int32_t channel, int32_t loop) = PlayGameSound;
};

enum NodeEffect : int32_t {
    kEffectNone = 0,
    kEffectCrash = 1,
    kEffectLightCrash = 2,
    kEffectSlowed = 3,
    kEffectSpedUp = 4,
    kEffectPickup = 5,
};

class Ship : public GameSceneObject {
public:
    int32_t Update(ControllerList*, Camera*) override { return 1; }

    // State before a race.
    void Reset();
    // Takes name, speeds, rates and ratings from the stats record.
    void ApplyStats(const ShipStats& stats);
    // Models, skins and stats: ship file race\<fileName> (its seventh character made '1' for tube
    // sets above 0), skins "ship_N_K.bmp" on the two near levels, scaled by 1.7. `loadedFlag`
    // is the game's per-ship flag of models already released since the last screen entry.
    bool Load(int32_t shipNumber, int32_t tubeSet, int32_t skin, const char* fileName, const ShipStats& stats,
              int32_t& loadedFlag);
    // The same with the game's file name, stats and flag of that ship number; false when there
    // is no game or the number is outside 1..6.
    bool Load(int32_t shipNumber, int32_t tubeSet, int32_t skin);
    // 0 up to the piece's model position, rising to 1.0 at the main exit.
    int32_t NodeFraction();

    // Player control and motion.
    void ApplyPlayerControl(const ShipControl& control);
    void UpdateSpeed();
    void AdvanceNode();
    void WallBounceSteer();
    void MovePlayer();

    // Computer driver.
    void DriveAI();
    void NextWaypoint();
    void MoveAI();

    // Tube containment and contacts.
    void UpdateRadius();
    int32_t ResolveCollisions();
    int32_t TouchesNodeObject();
    // Moves the ship by a push that is not a move of its own (a wall's or another ship's). Laps
    // are counted by moves only, so a push never carries the ship over the lap line: the next
    // move would count the lap twice, or miss it.
    void PushBy(Vec3 push);

    // Ghost recording and replay.
    void AllocGhost();
    void FreeGhost();
    void RecordGhostSample();
    void ApplyGhostPose(int32_t t);
    void UpdateGhost(int32_t t);
    // The run with the recording profile's name; false when the file could not be written.
    bool WriteGhostFile(const std::u16string& path, const char* profileName) const;
    // False (the ship unchanged) when the file is missing or not a valid ghost.
    bool ReadGhostFile(const std::u16string& path);

    bool Finished() const { return lap > laps; }
    int32_t RaceClock() const { return environment ? environment->raceClock : 0; }

    ~Ship() override;

    ShipEnvironment* environment = nullptr;

    Vec3 upVector;
    Vec3 rightVector;
    Vec3 forward;
    int32_t hoverPhase = 0;
    int32_t hoverYaw = 0;
    char shipName[32] = {};
    int32_t shipNumber = -1;
    int32_t pitch = 0;
    int32_t yaw = 0;
    int32_t roll = 0;
    int32_t yawError = 0;
    int32_t shownPitch = 0;
    int32_t shownYaw = 0;
    int32_t shownRoll = 0;
    int32_t baseTurnRates[3] = {0, 0, 0};  // pitch, yaw, roll
    int32_t turnRates[3] = {0, 0, 0};
    GhostSample* ghostSamples = nullptr;
    int32_t ghostSampleCount = 0;
    int32_t ghostTime = 0;
    int32_t controlBits = 0;      // SteerBits
    int32_t lockCounters[4] = {0, 0, 0, 0};
    int32_t lockLength = 10;
    int32_t waypointLane = 0;
    int32_t aiSection = -1;
    int32_t throttle = 0;
    int32_t autoThrottle = 0;
    int32_t speed = 0;
    int32_t baseTopSpeed = 0;
    int32_t topSpeed = 0;
    int32_t acceleration = 0;
    int32_t aiBonus = 0;
    int32_t turnSpeedFactor = 0;
    int32_t wallSpeedFactor = 0;
    int32_t aiSpeedLimit = 0;
    int32_t computerDriven = 0;
    int32_t isGhost = 0;
    int32_t boosts = 0;
    int32_t boostTime = 0;
    int32_t boostSpeedBonus = 0;
    int32_t noseDownAssist = 0;
    Vec3 slideVelocity;
    int32_t crashCount = 0;
    int32_t finished = 0;
    int32_t racePosition = 5;
    int32_t previousPosition = 0;
    int32_t finishPlace = 0;
    int32_t onBend = 0;
    int32_t travelSide = kSidePlusZ;
    int32_t speedRating = 0;
    int32_t accelRating = 0;
    int32_t controlRating = 0;
    TrackNode* currentNode = nullptr;
    TrackNode* radiusNode = nullptr;
    TrackNode* previousNode = nullptr;
    int32_t axisPart = 0;
    Vec3 waypoint;
    int32_t waypointIndex = 1;
    int32_t waypointTime = 0;
    Vec3 axisPoint;
    Vec3 axisDirection;
    int32_t aiLaneOffset = 0;
    int32_t radiusFraction = 0;
    int32_t axisOffset = 0;
    int32_t nodeFraction = 0;
    int32_t nodeEffect = 0;
    int32_t previousNodeEffect = 0;
    int32_t viewReversed = 0;
    int32_t wallTouch = 0;
    int32_t checkpointCount = 0;
    int32_t checkpointSeen = 0;
    int32_t checkpointShown = 0;
    int32_t raceTime = 0;
    int32_t lapStartTime = 0;
    int32_t lap = 0;
    int32_t laps = 0;
    int32_t gateSize = 0;
    int32_t halfTubeSize = 0;
    int32_t collisionsOff = 0;

private:
    void SetOrientation(const Mat3& m);
    // Crossing of the lap line z = 0 inside the gate; +1 forward, -1 backward, 0 none.
    int32_t LapLineCrossing(int32_t z, int32_t dz) const;
    // Counts a lap or takes one back when this update's move crosses the line; the player's
    // ship hears the lap sound.
    void CountLapLine(bool lapSound);
};

// The file the ship loads: race\<name> as the game stores it, with the seventh character made
// '1' for tube sets above 0 (names shorter than seven characters stay as they are).
std::string ShipFileName(const char* storedName, int32_t tubeSet);
