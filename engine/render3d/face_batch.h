// Faces drawn one over another in a fixed order, most without depth test: there a later face's
// row replaces colour and depth of whatever was under it, so a row of an earlier face that later
// such rows cover whole never shows. A batch collects the faces of such a run and draws them at
// its end in the same order, each without those rows. Every pixel comes out as drawing them one
// by one gives.
#pragma once

#include <cstdint>

#include "engine/render3d/polygon.h"

namespace face_batch {

// Opens a batch for the faces `Draw` is given for `target` (the target must stay the same until
// `End`). Where the faces of the last batch added up to little more than the view, they are
// drawn at once and only measured. Nothing happens where the target is not one a batch can
// describe.
void Begin(const RasterTarget& target);
// Draws what was collected and closes the batch.
void End();
// The face through `raster` now, or collected while a batch collects.
void Draw(Rasterizer raster, ScreenPolygon& polygon, const RasterTarget& target);

}  // namespace face_batch
