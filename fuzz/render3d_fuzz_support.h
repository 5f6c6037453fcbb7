// Drawing for the renderer's fuzz targets: a camera whose viewport lies inside a frame with a
// margin, and polygons pushed through clipping, projection and a rasterizer. Nothing may land in
// the margin.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/clipping.h"
#include "engine/render3d/projection.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture.h"

namespace render3d_fuzz {

// An 80-by-64 frame whose viewport spans columns 8 to 71 and rows 8 to 55, leaving an eight-pixel
// margin on every side.
constexpr int32_t kPitch = 80, kRows = 64;
constexpr int32_t kX0 = 8, kY0 = 8, kX1 = 72, kY1 = 56;
// The margin's fill value: CheckMargin aborts on any pixel outside the viewport that no longer
// holds it.
constexpr uint16_t kMargin = 0xA5A5;

inline Rasterizer ModeRasterizer(uint32_t pick) {
    static const Rasterizer kAll[] = {RasterAffine,   RasterAffineDither,   RasterPerspective,  RasterPerspectiveDither,
                                      RasterAffineZ,  RasterAffineDitherZ,  RasterPerspectiveZ, RasterPerspectiveDitherZ,
                                      RasterTint,     RasterFlatZ};
    // Ten rasterizers, chosen by the pick modulo ten; for example, pick 13 gives index 3,
    // RasterPerspectiveDither.
    return kAll[pick % 10];
}

class Canvas {
public:
    Canvas() : camera_(kY0, kY1, kX0, kX1, kPitch, 16), colour_(kPitch * kRows, kMargin) {
        // The static local's initializer runs InitMathTables only once per process, when the first
        // Canvas is built.
        static bool tables = (InitMathTables(), true);
        (void)tables;
        camera_.LookAt(Vec3{0, 0, 65536}, Vec3{0, -65536, 0});
        camera_.flags = kCameraClearColour;
        camera_.target.colour = colour_.data();
        // Runs after the colour target is set, so the clear has a buffer to write to.
        camera_.ClearBuffers();
    }

    Camera& camera() { return camera_; }

    // Clips, projects and draws a polygon whose corners are already in the pool.
    void Draw(ScreenPolygon* polygon, uint32_t mode, bool clip) {
        ScreenPolygon other;
        ScreenPolygon* current = polygon;
        ScreenPolygon* spare = &other;
        // Kept so it can be restored at the next step, since clipping may leave the result in the
        // spare polygon.
        const Texture* texture = polygon->texture;
        if (clip && !ClipPolygon(&current, &spare, camera_)) return;
        current->texture = texture;
        for (int32_t c = 0; c < current->count; ++c) {
            ViewVertex& v = *current->corners[c].vertex;
            // Corners already projected are skipped, so a vertex that several polygons share is
            // projected only once.
            if (v.flags & kVertexProjected) continue;
            ProjectPointClamped(camera_, v);
            v.flags |= kVertexProjected;
        }
        if (!RemoveDuplicateCorners(*current)) return;
        ModeRasterizer(mode)(*current, camera_.target);
    }

    void CheckMargin() const {
        for (int32_t y = 0; y < kRows; ++y)
            for (int32_t x = 0; x < kPitch; ++x) {
                bool inside = x >= kX0 && x < kX1 && y >= kY0 && y < kY1;
                // Any write outside the viewport rectangle is a finding and ends the run.
                if (!inside && colour_[y * kPitch + x] != kMargin) std::abort();
            }
    }

private:
    Camera camera_;
    std::vector<uint16_t> colour_;
};

}  // namespace render3d_fuzz
