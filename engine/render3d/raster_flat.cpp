// The passes without texture mapping: the tint pass recolours what lies behind the polygon, the
// flat pass fills one colour with the depth test. Both interpolate z only.
#include "engine/render3d/raster_walk.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture.h"

namespace {

class DepthSpans {
public:
    static constexpr int kValues = 1;

    void Corner(const PolygonCorner& c, int32_t* values) const { values[0] = c.vertex->z; }
};

class TintSpans : public DepthSpans {
public:
    TintSpans(const RasterTarget& target, uint16_t andMask, uint16_t orMask)
        : colour_(target.colour), depth_(target.depth), and_(andMask), or_(orMask) {}

    void Row(int32_t, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
        int32_t dz = RecipStep(start[0], end[0], n);
        uint16_t* colour = colour_ + rowOffset + x;
        const uint16_t* depth = depth_ + rowOffset + x;
        int32_t z = start[0];
        for (int32_t i = 0; i < n; ++i) {
            if (depth[i] > SaturatedDepth(z)) colour[i] = static_cast<uint16_t>((colour[i] & and_) | or_);
            z = WrapAdd(z, dz);
        }
    }

private:
    uint16_t* colour_;
    const uint16_t* depth_;
    uint16_t and_;
    uint16_t or_;
};

class FlatSpans : public DepthSpans {
public:
    FlatSpans(const RasterTarget& target, uint16_t colour) : colour_(target.colour), depth_(target.depth), flat_(colour) {}

    void Row(int32_t, intptr_t rowOffset, int32_t x, int32_t n, const int32_t* start, const int32_t* end) const {
        int32_t dz = RecipStep(start[0], end[0], n);
        uint16_t* colour = colour_ + rowOffset + x;
        uint16_t* depth = depth_ + rowOffset + x;
        int32_t z = start[0];
        for (int32_t i = 0; i < n; ++i) {
            uint32_t d = SaturatedDepth(z);
            if (d < depth[i]) {
                depth[i] = static_cast<uint16_t>(d);
                colour[i] = flat_;
            }
            z = WrapAdd(z, dz);
        }
    }

private:
    uint16_t* colour_;
    uint16_t* depth_;
    uint16_t flat_;
};

// With a texture set, the same sides as the textured modes; without one, always.
bool SideAllowsDrawing(const Texture* texture) {
    return !texture || (texture->log2Side >= 5 && texture->log2Side <= 8);
}

}  // namespace

void RasterTint(ScreenPolygon& polygon, const RasterTarget& target) {
    if (!SideAllowsDrawing(polygon.texture) || !target.colour || !target.depth) return;
    TintSpans spans(target, polygon.tintAnd, polygon.tintOr);
    PolygonWalk<TintSpans>(polygon, spans).Run(target.pitch);
}

void RasterFlatZ(ScreenPolygon& polygon, const RasterTarget& target) {
    if (!SideAllowsDrawing(polygon.texture) || !target.colour || !target.depth) return;
    FlatSpans spans(target, polygon.flatColour);
    PolygonWalk<FlatSpans>(polygon, spans).Run(target.pitch);
}
