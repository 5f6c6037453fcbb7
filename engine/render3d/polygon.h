// The records that carry a polygon from the vertex transform through clipping and projection to
// the rasterizers, and the raster target they draw into.
#pragma once

#include <cstdint>

struct Texture;

enum : uint32_t {
    kVertexProjected = 1,
    kVertexFrustumKnown = 2,  // kVertexInFrustum holds whether the vertex is inside every clip plane
    kVertexInFrustum = 4,
};

// An entry of the camera's vertex pool.
struct ViewVertex {
    int32_t x = 0;  // camera space, 16.16: x right, y down, z forward
    int32_t y = 0;
    int32_t z = 0;
    int32_t screenX = 0;  // pixels, valid once projected
    int32_t screenY = 0;
    uint32_t flags = 0;
};

struct PolygonCorner {
    ViewVertex* vertex = nullptr;
    int32_t u = 0;  // 16.16 texels
    int32_t v = 0;
    int32_t invZ = 0;  // 1/z, u/z and v/z: written by the perspective rasterizers
    int32_t uOverZ = 0;
    int32_t vOverZ = 0;
};

constexpr int32_t kMaxPolygonCorners = 10;

struct ScreenPolygon {
    int32_t count = 0;  // 3 to 10
    const Texture* texture = nullptr;
    uint16_t tintAnd = 0;
    uint16_t tintOr = 0;
    PolygonCorner corners[kMaxPolygonCorners];
    uint16_t flatColour = 0;
};

// What the rasterizers read of the camera: row pitch in pixels, the clip rectangle (x1, y1
// exclusive), the RGB565 colour buffer and the 16-bit depth buffer of the same pitch.
struct RasterTarget {
    int32_t pitch = 0;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    uint16_t* colour = nullptr;
    uint16_t* depth = nullptr;
    // Rows the textured rasterizers without depth test leave out, where later faces cover them
    // whole: bit (row - y0) of these words clear. Null: every row is drawn.
    const uint64_t* drawnRows = nullptr;
};

// Rows a drawnRows mask describes, from y0.
constexpr int32_t kDrawnRowsLimit = 320;

using Rasterizer = void (*)(ScreenPolygon& polygon, const RasterTarget& target);
