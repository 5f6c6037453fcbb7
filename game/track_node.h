// One tube piece of a track: its model, the object standing in it, its links to the pieces
// around it and the values ships and the view read while racing.
#pragma once

#include <cstdint>

#include "engine/render3d/vec3.h"
#include "game/tube_side.h"

class GameScene;
class GameSceneObject;
struct Texture;

// What showing and hiding a node needs from the race.
struct TrackViewContext {
    GameScene* scene = nullptr;
    int32_t raceClock = 0;
    int32_t textureDither = 0;  // the render mode of the texture option
    Texture* arrowOnTexture = nullptr;
    Texture* arrowOffTexture = nullptr;
    int32_t hoodView = 0;
    int32_t pieceModelParams[4] = {};  // the game's, given to every piece shown
};

enum NodeObjectType : int32_t {
    kNodeObjectNone = 0,
    kNodeObjectObstacle = 1,
    kNodeObjectBrake = 2,
    kNodeObjectBooster = 3,
    kNodeObjectPickup = 4,
    kNodeObjectSprite = 5,
    kNodeObjectDecoration = 6,
};

struct TrackNode {
    // 1 when the node was inactive: the caller then links its piece and adds its object.
    int32_t Activate(const TrackViewContext& context);
    // 1 when the node was active: the caller then unlinks and removes them.
    int32_t Deactivate();

    GameSceneObject* pieceModel = nullptr;
    GameSceneObject* nodeObject = nullptr;
    int32_t nodeObjectType = kNodeObjectNone;
    Vec3 push;
    int32_t nodeLabel = 0;
    int32_t exitSide = kSidePlusZ;
    int32_t branchSide = -1;
    int32_t entryOrientation = kSidePlusZ;
    int32_t heading = kSidePlusZ;
    int32_t straightFlag = 0;
    int32_t halfLength = 0;
    int32_t trackDistance = 0;
    // The stretch of the lap the piece covers, from the lap line, in 16.16 track distances: what
    // the race places are measured on (track_progress.h).
    int64_t lapStart = 0;
    int64_t lapSpan = 0;
    int32_t climbKind = 0;
    int32_t blinkMode = 0;
    int32_t specialKind = 0;
    Vec3 nodePoints[5];
    int32_t nodeSequence = 0;
    int32_t linkKind = 0;
    int32_t entryRadius = 0;
    int32_t exitRadius = 0;
    int32_t checkpointNumber = 0;
    int32_t pickupClock = 0;
    int32_t materialSet = -1;
    TrackNode* next = nullptr;
    TrackNode* branch = nullptr;
    TrackNode* previous = nullptr;
    TrackNode* joinFrom = nullptr;
    int32_t active = 0;
};
