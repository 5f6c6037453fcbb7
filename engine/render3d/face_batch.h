// Faces drawn one over another in a fixed order, most without depth test: there a later face's
// row replaces colour and depth of whatever was under it, so a row of an earlier face that later
// such rows cover whole never shows. A batch collects the faces of such a run and draws them at
// its end in the same order, each without those rows. Every pixel comes out as drawing them one
// by one gives.
#pragma once

#include <cstdint>

#include "engine/render3d/polygon.h"

namespace face_batch {

// Starts collecting the faces `Draw` is given for `target` (the target must stay the same until
// `End`). Nothing happens where the target is not one the batch can describe.
void Begin(const RasterTarget& target);
// Draws what was collected and stops collecting.
void End();
// The face through `raster` now, or collected while a batch is open.
void Draw(Rasterizer raster, ScreenPolygon& polygon, const RasterTarget& target);

}  // namespace face_batch
