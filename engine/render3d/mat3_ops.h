// The matrix operations of the renderer on the 2.30 Mat3 (rotations come with Mat3 itself).
#pragma once

#include "engine/core/mat3.h"
#include "engine/render3d/vec3.h"

void Mat3SetIdentity(Mat3& m);
// out[r][c] = in[c][r].
void Mat3Transpose(Mat3& out, const Mat3& in);
// out = B x A: the third argument is the left factor (View x Object is Mat3Multiply(M, object,
// view)). Each product is shifted on its own before the 32-bit sum.
void Mat3Multiply(Mat3& out, const Mat3& a, const Mat3& b);
// v = M v in place.
void TransformVector(Vec3& v, const Mat3& m);
