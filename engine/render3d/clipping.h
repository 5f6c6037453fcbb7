// Frustum culling of whole objects and clipping of polygons against the five frustum planes of
// the camera (near, right, left, bottom, top), with new vertices taken from the camera's pool;
// and the merge of corners that project to the same pixel.
#pragma once

#include <cstdint>

#include "engine/render3d/camera.h"
#include "engine/render3d/polygon.h"
#include "engine/render3d/vec3.h"

// Inside tests of a point against one plane; k is the near distance, kH or kV.
bool NearPlaneInside(const ViewVertex& p, int32_t k);
bool RightPlaneInside(const ViewVertex& p, int32_t k);
bool LeftPlaneInside(const ViewVertex& p, int32_t k);
bool BottomPlaneInside(const ViewVertex& p, int32_t k);
bool TopPlaneInside(const ViewVertex& p, int32_t k);

// Where the edge from a (inside) along d crosses the plane: 16.16, 0 at a, 65536 at a + d.
int32_t NearPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t RightPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t LeftPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t BottomPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);
int32_t TopPlaneIntersect(const ViewVertex& a, const ViewVertex& d, int32_t k);

using PlaneInside = bool (*)(const ViewVertex&, int32_t);
using PlaneIntersect = int32_t (*)(const ViewVertex&, const ViewVertex&, int32_t);

// Clips *current against one plane into *other and swaps the pointers when it changed
// anything. 0 when nothing is left (every corner outside, or no room in the pool or the polygon).
int32_t ClipPolygonToPlane(ScreenPolygon** current, ScreenPolygon** other, Camera& camera, PlaneIntersect intersect,
                           PlaneInside inside, int32_t k);
// All five planes in order; 0 as soon as one leaves nothing.
int32_t ClipPolygon(ScreenPolygon** current, ScreenPolygon** other, Camera& camera);

// Marks every pool vertex inside or outside the five planes, as ClipPolygon would find it.
void ClassifyPoolVertices(Camera& camera);

// With r = -radius: true unless the sphere lies wholly outside; with r = +radius: true when it
// lies wholly inside. The centre is offset along the axes, not the plane normals.
bool SphereInFrustum(const Vec3& centre, int32_t r, const Camera& camera);

// Removes a corner that lands on the same pixel as the one before it (the corner that slides
// into its place is not compared again), then the last corner when it equals the first.
// True when more than 2 corners remain.
bool RemoveDuplicateCorners(ScreenPolygon& polygon);
