// Contacts between ships and with the objects of the track.
#pragma once

#include <cstdint>

#include "engine/render3d/vec3.h"

class GameSceneObject;
class Ship;

// 1 when the world point lies inside the object's level-0 model taken as a convex solid: behind
// every face (a point on a face plane is outside).
int32_t IsPointInsideMesh(const GameSceneObject& object, const Vec3& p);

// Pushes ship i and every other ship closer than 0.25 apart, each by half their difference
// (never over the lap line); the index of the last ship touched, or -1.
int32_t CollideShips(Ship* const* ships, int32_t count, int32_t i);
