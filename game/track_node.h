// One tube piece of a track: its model, the object standing in it, its links and the five
// points that ships steer by (0 the radius start and bend pivot, 1 and 2 inside, 3 the main exit,
// 4 the branch exit of a fork).
#pragma once

#include <cstdint>

#include "engine/render3d/vec3.h"

class GameSceneObject;

struct TrackNode {
    GameSceneObject* pieceModel = nullptr;
    GameSceneObject* nodeObject = nullptr;
    int32_t nodeObjectType = 0;  // 0 none, 1 obstacle, 2 brake field, 3 booster, 4 pick-up, 5 sprite, 6 decoration
    Vec3 push;
    int32_t nodeLabel = 0;
    int32_t exitSide = 3;
    int32_t branchSide = -1;
    int32_t entryOrientation = 3;
    int32_t heading = 3;
    int32_t straightFlag = 0;
    int32_t halfLength = 0;
    int32_t trackDistance = 0;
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
