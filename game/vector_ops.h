// The vector and orientation helpers game code shares (subtraction, dot and cross products are
// the renderer's, from vec3.h). Values are 16.16 and products are formed in 64 bits.
#pragma once

#include <cstdint>

#include "engine/core/mat3.h"
#include "engine/render3d/vec3.h"
#include "game/vector_measure.h"

class GameSceneObject;

// v = m^T v in place: the inverse of TransformVector for a rotation.
void TransformVectorTransposed(Vec3& v, const Mat3& m);
// min(|x|, 1.0).
int32_t ClampUnitMagnitude(int32_t x);
Vec3& ScaleVector(Vec3& out, int32_t x, int32_t y, int32_t z, int32_t s);
// Each component becomes (c << 16) / s, truncated; a zero s leaves v as it is.
void DivideVector(Vec3& v, int32_t s);
Vec3& DivideVectorInto(Vec3& out, int32_t x, int32_t y, int32_t z, int32_t s);

// The scene node's wide position from the object's 16.16 position.
void SyncScenePosition(GameSceneObject& object);
// Turns the orientation about the object's own axis; the Euler angles stay.
void RotateObjectX(GameSceneObject& object, int32_t angle);
void RotateObjectY(GameSceneObject& object, int32_t angle);
void RotateObjectZ(GameSceneObject& object, int32_t angle);
