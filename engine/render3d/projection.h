// Perspective projection of camera-space points: 160 pixels per unit of x / z from the viewport
// centre, plus a bias of 2048 / (z >> 4) pixels.
#pragma once

#include "engine/render3d/camera.h"
#include "engine/render3d/polygon.h"

// Projects to the vertex's screen point and clamps it into the camera's viewport. Flags are
// left to the caller.
void ProjectPointClamped(const Camera& camera, ViewVertex& vertex);
// ProjectPointClamped for every pool vertex marked inside the frustum, marking it projected.
void ProjectInsideVertices(Camera& camera);
// ProjectPointClamped for every pool vertex, marking each projected.
void ProjectPoolVertices(Camera& camera);
// The same without the clamp.
void ProjectPoint(const Camera& camera, ViewVertex& vertex);
