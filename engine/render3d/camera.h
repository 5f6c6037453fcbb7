// The eye of a 3D view (position, view matrix, viewport, frustum) and at the same time the
// raster target of its frame (colour buffer, 16-bit depth buffer) and the owner of the vertex
// pool that every object draw fills.
#pragma once

#include <cstdint>

#include "engine/core/mat3.h"
#include "engine/render3d/polygon.h"
#include "engine/render3d/scene_node.h"
#include "engine/render3d/vec3.h"

constexpr int32_t kVertexPoolSize = 3000;

enum : uint32_t { kCameraClearColour = 1 };

class Camera : public SceneNode {
public:
    // Viewport rows y0..y1 and columns x0..x1 (exclusive ends), each taken as 16 bits unsigned.
    Camera(int32_t y0, int32_t y1, int32_t x0, int32_t x1, int32_t pitch, int32_t focal);
    ~Camera() override;

    // Centre, frustum slopes, a fresh depth buffer for the viewport and the clip rectangle.
    void SetupProjection(int32_t pitch, int32_t focal);
    // View matrix from a forward and an up vector (16.16 unit vectors).
    void LookAt(const Vec3& forward, const Vec3& up);
    // Depth buffer to 0xFFFF over the viewport and, with kCameraClearColour, the colour to black.
    void ClearBuffers();
    // False for a viewport that cannot be drawn safely: empty, wider than the pitch, taller than
    // the rasterizers' step table, or without buffers.
    bool CanDraw() const;

    RasterTarget target;
    ViewVertex pool[kVertexPoolSize];
    int32_t poolCount = 0;
    Mat3 view{};
    int32_t viewX0 = 0;
    int32_t viewY0 = 0;
    int32_t viewX1 = 0;
    int32_t viewY1 = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    uint32_t flags = 0;
    int32_t nearZ = 8192;  // 0.125; every object draw puts its own here
    int32_t farZ = 0x7FFFFFFF;
    int32_t kH = 0;  // 16.16 slopes of the side planes: x = +-kH z, y = +-kV z
    int32_t kV = 0;
    int32_t focal = 0;
};
