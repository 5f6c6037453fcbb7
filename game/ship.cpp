/*
 * Prepares a Ship for a race. Reset puts steering, speed, lap and ghost state back to their start
 * values. Load parses the ship file through QuotedValueReader, releases the ship's old
 * level-of-detail models once per clearing of the game's flag, builds the skin name, sets and
 * scales the models, and finally copies stats in through ApplyStats. The three-argument Load takes
 * the stats and stored file name for that ship number from the running game and forwards to the
 * six-argument one.
 */
#include "game/ship.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/quoted_value_reader.h"
#include "engine/render3d/model_instance.h"
#include "game/game_app.h"
#include "game/random.h"
#include "game/ship_file.h"
#include "game/ship_math.h"
#include "game/track_node.h"
#include "game/tube_side.h"

using namespace shipmath;

Ship::~Ship() { FreeGhost(); }

void Ship::Reset() {
    pitch = yaw = roll = yawError = 0;
    shownPitch = shownYaw = shownRoll = 0;
    for (int32_t& r : turnRates) r = 0;
    controlBits = 0;
    for (int32_t& c : lockCounters) c = 0;
    lockLength = 10;
    aiSection = -1;
    throttle = 0;
    speed = 0;
    hoverPhase = Random() % 4096;
    raceTime = lap = noseDownAssist = nodeFraction = 0;
    FreeGhost();
    ghostSampleCount = 0;
    isGhost = 0;
    nearZ = 0;
    shipNumber = -1;
    racePosition = 5;
    onBend = 0;
    travelSide = kSidePlusZ;
}

void Ship::ApplyStats(const ShipStats& stats) {
    // All 32 bytes are copied and the last is then forced to a terminator, so a full-length name
    // is cut to 31 characters.
    std::memcpy(shipName, stats.name, sizeof shipName);
    shipName[sizeof shipName - 1] = '\0';
    baseTopSpeed = topSpeed = stats.topSpeed;
    // Scaled by 1.5 in 64 bits before truncating; 40000 becomes 60000.
    acceleration = static_cast<int32_t>(static_cast<int64_t>(stats.acceleration) * 3 / 2);
    turnSpeedFactor = stats.turnSpeedFactor;
    // steering x 4096 as an integer, truncated toward zero (a 32-bit shift would overflow from 8.0).
    int32_t rate = static_cast<int32_t>(static_cast<int64_t>(stats.steeringRate) * 4096 / 65536);
    // One rate for pitch, yaw and roll: a steeringRate of 2.5 (163840) gives 10240.
    // ApplyPlayerControl rebuilds turnRates from this base copy.
    for (int k = 0; k < 3; ++k) baseTurnRates[k] = turnRates[k] = rate;
    speedRating = stats.ratings[0];
    accelRating = stats.ratings[1];
    controlRating = stats.ratings[2];
}

std::string ShipFileName(const char* storedName, int32_t tubeSet) {
    std::string name = storedName ? storedName : "";
    if (tubeSet != 0 && name.size() >= 7) name[6] = '1';
    return name;
}

bool Ship::Load(int32_t n, int32_t tubeSet, int32_t skin, const char* fileName, const ShipStats& stats,
                int32_t& loadedFlag) {
    if (n < 1 || n > 6) return false;
    std::string name = ShipFileName(fileName, tubeSet);
    char* text = nullptr;
    int32_t size = 0;
    if (!QuotedValueReader::Load("race\\", name.c_str(), text, size)) return false;
    ShipFile file;
    bool complete = ParseShipFile(text, size, file);
    // The text is freed before the parse result is checked, so a failed parse releases it too.
    QuotedValueReader::FreeText(text);
    if (!complete) return false;

    // The instances still held in lod are released and marked -1 only while the game's flag for
    // this ship is 0; once the flag is set, later loads skip this until it is cleared.
    if (!loadedFlag) {
        for (int32_t& index : lod) {
            if (index != -1) ReleaseModelInstance(index);
            index = -1;
        }
        loadedFlag = 1;
    }
    if (skin == 0) skin = Random() % 5 + 1;
    char skinName[16] = "ship_X_X.bmp";
    skinName[5] = static_cast<char>('0' + n);
    // Only the last decimal digit of skin is used: n 3 with skin 12 gives "ship_3_2.bmp".
    skinName[7] = static_cast<char>('0' + (skin % 10));
    SetModels(file.levels[0].model, skinName, file.levels[0].depth, file.levels[1].model, skinName,
              file.levels[1].depth, file.levels[2].model, file.levels[2].texture, file.levels[2].depth, 0);
    ScaleModels(111411);

    forcedLod = -1;
    shipNumber = n;
    pulseCounter = Random();
    chainedChild = nullptr;
    checkpointCount = checkpointSeen = checkpointShown = 0;
    previousNode = nullptr;
    noseDownAssist = file.noseDownAssist;
    ApplyStats(stats);
    nearZ = 1280;
    return true;
}

void PlayGameSound(int32_t effect, int32_t volume, int32_t channel, int32_t loop) {
    if (TheGame) TheGame->PlaySound(effect, volume, channel, loop);
}

bool Ship::Load(int32_t n, int32_t tubeSet, int32_t skin) {
    if (!TheGame || n < 1 || n > kShipCount) return false;
    const ShipData& data = TheGame->shipData[n - 1];
    ShipStats stats;
    std::memcpy(stats.name, data.name, sizeof stats.name);
    stats.topSpeed = data.topSpeed;
    stats.acceleration = data.acceleration;
    stats.turnSpeedFactor = data.turnFactor;
    stats.steeringRate = data.steeringRate;
    stats.ratings[0] = data.speedRating;
    stats.ratings[1] = data.accelerationRating;
    stats.ratings[2] = data.controlRating;
    // One byte longer and zero-filled, so a stored name that fills its whole array still ends in a
    // terminator.
    char fileName[sizeof TheGame->shipFileNames[0] + 1] = {};
    std::memcpy(fileName, TheGame->shipFileNames[n - 1], sizeof TheGame->shipFileNames[0]);
    return Load(n, tubeSet, skin, fileName, stats, TheGame->shipLoadedFlags[n - 1]);
}

// Progress is 1 - r / h in 16.16, where r is the ship's distance to nodePoints[3] and h is the
// model's distance to it; h 10.0 and r 2.5 give 49152. It clamps to 0..65536, stays 0 without
// node, model or positive h, and is also stored in nodeFraction.
int32_t Ship::NodeFraction() {
    int32_t f = 0;
    if (currentNode && currentNode->pieceModel) {
        const Vec3& exit = currentNode->nodePoints[3];
        int32_t r = VectorLength(Sub(exit, position));
        int32_t h = VectorLength(Sub(exit, currentNode->pieceModel->position));
        if (h > 0) {
            int64_t v = 65536 - (static_cast<int64_t>(r) << 16) / h;
            f = v < 0 ? 0 : (v > 65536 ? 65536 : static_cast<int32_t>(v));
        }
    }
    nodeFraction = f;
    return f;
}

void Ship::SetOrientation(const Mat3& m) { rotation = m; }
