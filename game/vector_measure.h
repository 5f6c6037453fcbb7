// Length of a 16.16 vector and the angle between two, shared by the ship steps and the rest of
// the game.
#pragma once

#include <cstdint>

#include "engine/render3d/vec3.h"

// Exact also where the shifted sum of squares no longer fits 31 bits (181 units and more);
// lengths beyond what 16.16 holds (32,768 units) read as the largest value.
int32_t VectorLength(const Vec3& v);
// The angle (1/4096 turn, 0..2048) between a and b and the dot product of their unit vectors;
// false, with nothing written, when either has length 0.
bool AngleBetweenVectors(const Vec3& a, const Vec3& b, int32_t& angle, int32_t& dot);
