// The ten polygon rasterizers, one per render mode: affine or perspective-correct texture
// mapping, with or without dithered texel offsets and depth test, plus a tint pass and a flat
// pass. All fill a projected, clipped convex polygon into a raster target.
#pragma once

#include <cstdint>

#include "engine/render3d/polygon.h"

void RasterAffine(ScreenPolygon& polygon, const RasterTarget& target);             // mode 0
void RasterAffineDither(ScreenPolygon& polygon, const RasterTarget& target);       // mode 1
void RasterPerspective(ScreenPolygon& polygon, const RasterTarget& target);        // mode 2
void RasterPerspectiveDither(ScreenPolygon& polygon, const RasterTarget& target);  // mode 3
void RasterAffineZ(ScreenPolygon& polygon, const RasterTarget& target);            // mode 4
void RasterAffineDitherZ(ScreenPolygon& polygon, const RasterTarget& target);      // mode 5
void RasterPerspectiveZ(ScreenPolygon& polygon, const RasterTarget& target);       // mode 6
void RasterPerspectiveDitherZ(ScreenPolygon& polygon, const RasterTarget& target); // mode 7
void RasterTint(ScreenPolygon& polygon, const RasterTarget& target);               // mode 8
void RasterFlatZ(ScreenPolygon& polygon, const RasterTarget& target);              // mode 32

// Left shifts that bring the highest set bit of a to bit 30 (31 for 0 and for negative a).
int32_t NormShift(int32_t a);
// 2^37 / a for positive a by Newton steps, without a division; close to, not exactly, 2^37 / a.
int32_t FixedReciprocal(int32_t a);
