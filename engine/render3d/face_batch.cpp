#include "engine/render3d/face_batch.h"

#include "engine/render3d/rasterizers.h"
#include "engine/render3d/raster_walk.h"
#include "engine/render3d/texture.h"

namespace face_batch {
namespace {

constexpr int32_t kMaxFaces = 1024;
constexpr int32_t kMaxVertices = 4 * kMaxFaces;
constexpr int32_t kColumnWords = kDrawnRowsLimit / 64;  // also enough columns for either layout
constexpr int32_t kRowWords = kDrawnRowsLimit / 64;
// Faces whose areas add up to more than this percentage of the view are searched for hidden rows.
constexpr int64_t kSearchFromCover = 125;

// Faces in perspective modes are the near ones: large, costly per row and the ones that hide the
// rest. Their rows are walked, tested and marked covered one by one; every other face is left out
// only where the rectangle around its corners is covered whole.
struct Face {
    Rasterizer raster;
    ScreenPolygon polygon;
    uint64_t rows[kRowWords];
    bool walked;
    bool hidden;
    bool drawsOutside;  // has rows outside the mask
};

// Faces are measured between Begin and End, and collected only where the faces of the run before
// were heavy: successive frames of a race mostly are alike, and collecting costs where the search
// then finds little.
struct Batch {
    bool open = false;
    bool collecting = false;
    bool heavy = true;  // the last run's faces
    RasterTarget target;
    int32_t faceCount = 0;
    int32_t vertexCount = 0;
    int64_t area = 0;  // twice the faces' screen areas since Begin, summed
    Face faces[kMaxFaces];
    ViewVertex vertices[kMaxVertices];
    uint64_t covered[kDrawnRowsLimit][kColumnWords];
};

Batch batch;

// True for a perspective face that writes colour and depth of every pixel of its rows, whatever
// was there.
bool CoversItsRows(Rasterizer raster, const ScreenPolygon& polygon, const RasterTarget& target) {
    if (raster != RasterPerspective && raster != RasterPerspectiveDither) return false;
    if (!polygon.texture || !target.colour || !target.depth) return false;
    const int32_t side = polygon.texture->log2Side;
    return side >= 5 && side <= 8;
}

// The walk's rows of one face, back to front: a row is drawn unless the faces after it covered
// it whole; a covering face's rows then count as covered.
class CoverSpans {
public:
    static constexpr int kValues = 0;

    CoverSpans(Face& face, int32_t width, int32_t height) : face_(face), width_(width), height_(height) {}

    void Corner(const PolygonCorner&, int32_t*) const {}

    [[gnu::always_inline]] void Row(int32_t row, intptr_t, int32_t x, int32_t n, const int32_t*, const int32_t*) const {
        const int32_t r = row - batch.target.y0;
        if (r < 0 || r >= kDrawnRowsLimit) {  // outside the mask: drawn in any case
            face_.drawsOutside = true;
            return;
        }
        const int32_t a = x - batch.target.x0;
        const int32_t b = a + n;
        // Pixels outside the rectangle are not tracked, so they are never covered.
        if (r >= height_ || a < 0 || b > width_ || !Cover(batch.covered[r], a, b))
            face_.rows[r >> 6] |= uint64_t{1} << (r & 63);
    }

    // True when columns a .. b - 1 (b > a) are all covered.
    static bool Covered(const uint64_t* words, int32_t a, int32_t b) {
        const int32_t wa = a >> 6, wb = (b - 1) >> 6;
        const uint64_t first = ~uint64_t{0} << (a & 63);
        const uint64_t last = ~uint64_t{0} >> (63 - ((b - 1) & 63));
        if (wa == wb) return (~words[wa] & first & last) == 0;
        uint64_t open = (~words[wa] & first) | (~words[wb] & last);
        for (int32_t w = wa + 1; w < wb; ++w) open |= ~words[w];
        return open == 0;
    }

private:
    // Covered, and the columns are covered from now on.
    [[gnu::always_inline]] static bool Cover(uint64_t* words, int32_t a, int32_t b) {
        const int32_t wa = a >> 6, wb = (b - 1) >> 6;
        const uint64_t first = ~uint64_t{0} << (a & 63);
        const uint64_t last = ~uint64_t{0} >> (63 - ((b - 1) & 63));
        if (wa == wb) {
            const uint64_t m = first & last;
            const bool hidden = (~words[wa] & m) == 0;
            words[wa] |= m;
            return hidden;
        }
        uint64_t open = (~words[wa] & first) | (~words[wb] & last);
        words[wa] |= first;
        words[wb] |= last;
        for (int32_t w = wa + 1; w < wb; ++w) {
            open |= ~words[w];
            words[w] = ~uint64_t{0};
        }
        return open == 0;
    }

    Face& face_;
    int32_t width_;
    int32_t height_;
};

// True when the rectangle around the face's corners lies in the batch's rectangle and is covered
// whole. An edge steps its x by a step rounded down, so x can end up to one pixel left of the
// lowest corner x (and never right of the highest); rows run from the top corner to the row
// before the bottom one.
bool RectangleCovered(const ScreenPolygon& polygon, int32_t width, int32_t height) {
    const RasterTarget& t = batch.target;
    int32_t minX = polygon.corners[0].vertex->screenX, maxX = minX;
    int32_t minY = polygon.corners[0].vertex->screenY, maxY = minY;
    for (int32_t c = 1; c < polygon.count; ++c) {
        const ViewVertex& v = *polygon.corners[c].vertex;
        minX = v.screenX < minX ? v.screenX : minX;
        maxX = v.screenX > maxX ? v.screenX : maxX;
        minY = v.screenY < minY ? v.screenY : minY;
        maxY = v.screenY > maxY ? v.screenY : maxY;
    }
    // Corners far outside could wrap the walk's 16.16 x.
    if (minX - 1 < t.x0 || maxX >= t.x1 || minY < t.y0 || maxY > t.y1) return false;
    const int32_t a = minX - 1 - t.x0;
    const int32_t b = maxX + 1 - t.x0;
    if (b > width) return false;
    for (int32_t r = minY - t.y0; r < maxY - t.y0; ++r)
        if (r >= height || !CoverSpans::Covered(batch.covered[r], a, b)) return false;
    return true;
}

[[gnu::flatten]] void WalkCover(Face& face, int32_t width, int32_t height) {
    for (uint64_t& w : face.rows) w = 0;
    face.drawsOutside = false;
    CoverSpans spans(face, width, height);
    PolygonWalk<CoverSpans>(face.polygon, spans).Run(batch.target.pitch);
}

void Search(int32_t width, int32_t height);

// Where the faces together are not much larger than the view, little can be hidden and the search
// costs more than it finds.
bool Heavy() {
    const RasterTarget& t = batch.target;
    return batch.area > int64_t{2} * (t.x1 - t.x0) * (t.y1 - t.y0) * kSearchFromCover / 100;
}

void DrawAll() {
    for (int32_t i = 0; i < batch.faceCount; ++i) batch.faces[i].raster(batch.faces[i].polygon, batch.target);
}

void Flush() {
    const RasterTarget& t = batch.target;
    const int32_t width = t.x1 - t.x0;
    const int32_t height = t.y1 - t.y0;
    if (Heavy()) {
        Search(width, height);
    } else {
        DrawAll();
    }
    batch.faceCount = 0;
    batch.vertexCount = 0;
}

void Search(int32_t width, int32_t height) {
    const RasterTarget& t = batch.target;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t w = 0; w < kColumnWords; ++w) batch.covered[r][w] = 0;
    for (int32_t i = batch.faceCount - 1; i >= 0; --i) {
        Face& face = batch.faces[i];
        // The rectangle first: it finds a hidden face for a fraction of the walk, and an open
        // row mostly at its first rows.
        face.hidden = RectangleCovered(face.polygon, width, height);
        if (face.walked && !face.hidden) WalkCover(face, width, height);
    }
    RasterTarget masked = t;
    for (int32_t i = 0; i < batch.faceCount; ++i) {
        Face& face = batch.faces[i];
        if (face.hidden) continue;
        if (face.walked) {
            uint64_t any = 0;
            for (uint64_t w : face.rows) any |= w;
            if (!any && !face.drawsOutside) continue;
            masked.drawnRows = face.rows;
            face.raster(face.polygon, masked);
        } else {
            face.raster(face.polygon, t);
        }
    }
}

}  // namespace

void Begin(const RasterTarget& target) {
    End();
    if (target.x0 < 0 || target.x1 - target.x0 > 64 * kColumnWords || target.x1 <= target.x0 ||
        target.y1 <= target.y0 || target.y1 - target.y0 > kDrawnRowsLimit || target.drawnRows)
        return;
    batch.open = true;
    batch.collecting = batch.heavy;
    batch.target = target;
    batch.area = 0;
}

void End() {
    if (!batch.open) return;
    if (batch.collecting) Flush();
    batch.heavy = Heavy();
    batch.open = false;
}

void Draw(Rasterizer raster, ScreenPolygon& polygon, const RasterTarget& target) {
    if (!batch.open) {
        raster(polygon, target);
        return;
    }
    // Every rasterizer leaves such a polygon undrawn.
    if (polygon.count < 3 || polygon.count > kMaxPolygonCorners) return;
    // Twice the area: the cross product of the diagonals for a quad, of two sides for a triangle,
    // the sum over the edges otherwise.
    const ViewVertex& p0 = *polygon.corners[0].vertex;
    const ViewVertex& p1 = *polygon.corners[1].vertex;
    const ViewVertex& p2 = *polygon.corners[2].vertex;
    int64_t twiceArea;
    if (polygon.count <= 4) {
        const ViewVertex& q = polygon.count == 4 ? *polygon.corners[3].vertex : p0;
        twiceArea = int64_t{p2.screenX - p0.screenX} * (q.screenY - p1.screenY) -
                    int64_t{p2.screenY - p0.screenY} * (q.screenX - p1.screenX);
    } else {
        twiceArea = 0;
        for (int32_t c = 0, prev = polygon.count - 1; c < polygon.count; prev = c++) {
            const ViewVertex& a = *polygon.corners[prev].vertex;
            const ViewVertex& b = *polygon.corners[c].vertex;
            twiceArea += int64_t{a.screenX} * b.screenY - int64_t{b.screenX} * a.screenY;
        }
    }
    batch.area += twiceArea < 0 ? -twiceArea : twiceArea;
    if (!batch.collecting) {
        raster(polygon, target);
        return;
    }
    if (batch.faceCount == kMaxFaces || batch.vertexCount + polygon.count > kMaxVertices) Flush();
    Face& face = batch.faces[batch.faceCount++];
    face.raster = raster;
    face.walked = CoversItsRows(raster, polygon, target);
    ScreenPolygon& p = face.polygon;
    p.count = polygon.count;
    p.texture = polygon.texture;
    p.tintAnd = polygon.tintAnd;
    p.tintOr = polygon.tintOr;
    p.flatColour = polygon.flatColour;
    ViewVertex* v = batch.vertices + batch.vertexCount;
    batch.vertexCount += polygon.count;
    for (int32_t c = 0; c < polygon.count; ++c) {
        v[c] = *polygon.corners[c].vertex;
        p.corners[c].vertex = v + c;
        p.corners[c].u = polygon.corners[c].u;
        p.corners[c].v = polygon.corners[c].v;
    }
}

}  // namespace face_batch
