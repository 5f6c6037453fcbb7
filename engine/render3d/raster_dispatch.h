// Runs the polygon walk of a textured span family for the polygon's texture side, on the AVX2
// path where RasterUseAvx2 is set. Spans<L, Dither, Test, Wide> is the family for textures of
// side 2^L, Wide choosing its AVX2 rows.
#pragma once

#include "engine/render3d/polygon.h"
#include "engine/render3d/raster_simd.h"
#include "engine/render3d/raster_walk.h"
#include "engine/render3d/texture.h"

template <template <int, bool, bool, bool> class Spans, int L, bool Dither, bool Test, bool Wide>
void WalkSpans(const ScreenPolygon& polygon, const RasterTarget& target) {
    Spans<L, Dither, Test, Wide> spans(target, polygon.texture->Texels());
    PolygonWalk<Spans<L, Dither, Test, Wide>> walk(polygon, spans);
    // Only faces that write every pixel of their rows come with rows left out.
    if constexpr (!Test) {
        if (target.drawnRows) {
            walk.template Run<true>(target.pitch, target.drawnRows, target.y0);
            return;
        }
    }
    walk.Run(target.pitch);
}

#if VORN_RASTER_AVX2
VORN_AVX2_BEGIN
// The walk and its rows in one AVX2 function, so that no row pays a call.
template <template <int, bool, bool, bool> class Spans, int L, bool Dither, bool Test>
[[gnu::flatten]] void WalkSpansAvx2(const ScreenPolygon& polygon, const RasterTarget& target) {
    WalkSpans<Spans, L, Dither, Test, true>(polygon, target);
}
VORN_AVX2_END
#endif

template <template <int, bool, bool, bool> class Spans, int L, bool Dither, bool Test>
void WalkSpansOnPath(const ScreenPolygon& polygon, const RasterTarget& target) {
#if VORN_RASTER_AVX2
    if (RasterUseAvx2) {
        WalkSpansAvx2<Spans, L, Dither, Test>(polygon, target);
        return;
    }
#endif
    WalkSpans<Spans, L, Dither, Test, false>(polygon, target);
}

// Textures of side 32 to 256 are drawn; other sides are not.
template <template <int, bool, bool, bool> class Spans, bool Dither, bool Test>
void WalkTextured(const ScreenPolygon& polygon, const RasterTarget& target) {
    switch (polygon.texture->log2Side) {
    case 5: WalkSpansOnPath<Spans, 5, Dither, Test>(polygon, target); break;
    case 6: WalkSpansOnPath<Spans, 6, Dither, Test>(polygon, target); break;
    case 7: WalkSpansOnPath<Spans, 7, Dither, Test>(polygon, target); break;
    case 8: WalkSpansOnPath<Spans, 8, Dither, Test>(polygon, target); break;
    default: break;
    }
}
