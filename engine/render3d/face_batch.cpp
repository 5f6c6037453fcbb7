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
// Rows of a word of columns in the coverage mask: a power of two, so a row's word is an address
// of a shift and an add.
constexpr int32_t kMaskStride = 512;
static_assert(kMaskStride >= kDrawnRowsLimit);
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
    // Word by word of columns, rows one after another: a rectangle's test reads a run of rows.
    uint64_t covered[kColumnWords][kMaskStride];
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
// it whole; a covering face's rows then count as covered. With Inside every row the walk can give
// lies in the mask and the rectangle, and the tests for that are left out.
template <bool Inside>
class CoverSpans {
public:
    CoverSpans(Face& face, int32_t width, int32_t height)
        : rows_(face.rows), outside_(face.drawsOutside), x0_(batch.target.x0), y0_(batch.target.y0),
          width_(width), height_(height) {}

    [[gnu::always_inline]] void Row(int32_t row, intptr_t, int32_t x, int32_t n, const int32_t*, const int32_t*) const {
        const int32_t r = row - y0_;
        const int32_t a = x - x0_;
        const int32_t b = a + n;
        if constexpr (!Inside) {
            if (r < 0 || r >= kDrawnRowsLimit) {  // outside the mask: drawn in any case
                outside_ = true;
                return;
            }
            // Pixels outside the rectangle are not tracked, so they are never covered.
            if (r >= height_ || a < 0 || b > width_) {
                ++drawn_;
                return;
            }
        }
        // The face's rows start out drawn; hidden ones are few.
        if (Cover(r, a, b))
            rows_[r >> 6] &= ~(uint64_t{1} << (r & 63));
        else
            ++drawn_;
    }

    int32_t Drawn() const { return drawn_; }

private:
    // True when columns a .. b - 1 (b > a) of row r were covered; they are covered from now on.
    [[gnu::always_inline]] static bool Cover(int32_t r, int32_t a, int32_t b) {
        const int32_t wa = a >> 6, wb = (b - 1) >> 6;
        const uint64_t first = ~uint64_t{0} << (a & 63);
        const uint64_t last = ~uint64_t{0} >> (-b & 63);
        uint64_t& ca = batch.covered[wa][r];
        if (wa == wb) {
            const uint64_t m = first & last;
            const uint64_t old = ca;
            ca = old | m;
            return (old & m) == m;
        }
        uint64_t& cb = batch.covered[wb][r];
        const uint64_t oa = ca, ob = cb;
        uint64_t open = (~oa & first) | (~ob & last);
        ca = oa | first;
        cb = ob | last;
        for (int32_t w = wa + 1; w < wb; ++w) {
            open |= ~batch.covered[w][r];
            batch.covered[w][r] = ~uint64_t{0};
        }
        return open == 0;
    }

    uint64_t* rows_;
    bool& outside_;
    mutable int32_t drawn_ = 0;
    int32_t x0_;
    int32_t y0_;
    int32_t width_;
    int32_t height_;
};

// Corners' bounds on the screen.
struct Bounds {
    int32_t minX, maxX, minY, maxY;
};

Bounds CornerBounds(const ScreenPolygon& polygon) {
    Bounds k;
    k.minX = k.maxX = polygon.corners[0].vertex->screenX;
    k.minY = k.maxY = polygon.corners[0].vertex->screenY;
    for (int32_t c = 1; c < polygon.count; ++c) {
        const ViewVertex& v = *polygon.corners[c].vertex;
        k.minX = v.screenX < k.minX ? v.screenX : k.minX;
        k.maxX = v.screenX > k.maxX ? v.screenX : k.maxX;
        k.minY = v.screenY < k.minY ? v.screenY : k.minY;
        k.maxY = v.screenY > k.maxY ? v.screenY : k.maxY;
    }
    return k;
}

// True when the rectangle around the face's corners lies in the batch's rectangle and is covered
// whole. An edge steps its x by a step rounded down, so x can end up to one pixel left of the
// lowest corner x (and never right of the highest); rows run from the top corner to the row
// before the bottom one.
bool RectangleCovered(const Bounds& k, int32_t width) {
    const RasterTarget& t = batch.target;
    // Corners far outside could wrap the walk's 16.16 x.
    if (k.minX - 1 < t.x0 || k.maxX >= t.x1 || k.minY < t.y0 || k.maxY > t.y1) return false;
    const int32_t a = k.minX - 1 - t.x0;
    const int32_t b = k.maxX + 1 - t.x0;
    if (b > width) return false;
    const int32_t r0 = k.minY - t.y0, rows = k.maxY - k.minY;
    const int32_t wa = a >> 6, wb = (b - 1) >> 6;
    for (int32_t w = wa; w <= wb; ++w) {
        const uint64_t m = (w == wa ? ~uint64_t{0} << (a & 63) : ~uint64_t{0}) &
                           (w == wb ? ~uint64_t{0} >> (-b & 63) : ~uint64_t{0});
        const uint64_t* c = batch.covered[w] + r0;
        int32_t r = 0;
        // Four rows a test: most rectangles tested are hidden, and then every row is read.
        for (; r + 4 <= rows; r += 4)
            if (((~c[r] | ~c[r + 1] | ~c[r + 2] | ~c[r + 3]) & m) != 0) return false;
        for (; r < rows; ++r)
            if ((~c[r] & m) != 0) return false;
    }
    return true;
}

// One edge of the cover walk: x alone, in 16.16, stepped as the rasterizers' walk steps it.
struct XEdge {
    int32_t x = 0;
    int32_t step = 0;
    int32_t corner = 0;
    int32_t height = 0;
    int32_t walked = 0;
};

// The edge from its corner to the next corner below `row` in direction `dir`, as the
// rasterizers' walk starts it; false where that walk stops.
[[gnu::always_inline]] inline bool StartXEdge(const ScreenPolygon& polygon, XEdge& e, int32_t dir, int32_t row) {
    const int32_t count = polygon.count;
    int32_t a = e.corner;
    for (;;) {
        if (++e.walked > count) return false;
        int32_t b = a + dir;
        if (b < 0) b = count - 1;
        if (b >= count) b = 0;
        const ViewVertex& vb = *polygon.corners[b].vertex;
        if (vb.screenY <= row) {
            a = b;
            continue;
        }
        const int32_t h = vb.screenY - row;
        if (h > kMaxStepCount) return false;
        e.x = WrapShl(polygon.corners[a].vertex->screenX, 16);
        e.step = RecipStep(e.x, WrapShl(vb.screenX, 16), h);
        e.corner = b;
        e.height = h;
        return true;
    }
}

// The rows the rasterizers' walk gives the face, with only their x: each goes to
// `spans.Row`. False when every row of the face is left out.
template <bool Inside>
bool WalkCover(Face& face, int32_t width, int32_t height) {
    for (uint64_t& w : face.rows) w = ~uint64_t{0};
    face.drawsOutside = false;
    CoverSpans<Inside> spans(face, width, height);
    const ScreenPolygon& polygon = face.polygon;
    const int32_t count = polygon.count;
    int32_t top = 0;
    int32_t bottomY = polygon.corners[0].vertex->screenY;
    for (int32_t i = 1; i < count; ++i) {
        const ViewVertex& v = *polygon.corners[i].vertex;
        const ViewVertex& t = *polygon.corners[top].vertex;
        if (v.screenY < t.screenY || (v.screenY == t.screenY && v.screenX < t.screenX)) top = i;
        if (v.screenY > bottomY) bottomY = v.screenY;
    }
    int32_t row = polygon.corners[top].vertex->screenY;
    XEdge left, right;
    left.corner = right.corner = top;
    while (row < bottomY) {
        if (left.height == 0 && !StartXEdge(polygon, left, -1, row)) break;
        if (right.height == 0 && !StartXEdge(polygon, right, 1, row)) break;
        int32_t rows = left.height < right.height ? left.height : right.height;
        left.height -= rows;
        right.height -= rows;
        int32_t lx = left.x, rx = right.x;
        const int32_t dl = left.step, dr = right.step;
        bool stop = false;
        for (; rows > 0; --rows, ++row) {
            const int32_t w = WrapSub(rx, lx) >> 16;
            if (w >= kRasterRowLimit || w <= -kRasterRowLimit) {
                stop = true;
                break;
            }
            if (w > 0)
                spans.Row(row, 0, lx >> 16, w + 1, nullptr, nullptr);
            else if (w < 0)
                spans.Row(row, 0, rx >> 16, -w, nullptr, nullptr);
            lx = WrapAdd(lx, dl);
            rx = WrapAdd(rx, dr);
        }
        if (stop) break;
        left.x = lx;
        right.x = rx;
    }
    return spans.Drawn() > 0 || face.drawsOutside;
}

// Rows run from the top corner's y to the row before the bottom one's, from x one pixel left of
// the corners' up to the rightmost corner's: the reciprocal table is rounded down and the step's
// product floored, so a step lies at most 1/65536 of a pixel left of the exact slope, and an
// edge of at most kMaxStepCount steps strays less than 0.02 of a pixel past its corners. The
// inside walk indexes the mask unchecked on this bound.
bool WalkInside(const Bounds& k, int32_t width, int32_t height) {
    const RasterTarget& t = batch.target;
    return k.minX - 1 >= t.x0 && k.maxX + 1 <= t.x0 + width && k.minY >= t.y0 && k.maxY <= t.y0 + height;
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
    for (int32_t w = 0; w < kColumnWords; ++w)
        for (int32_t r = 0; r < height; ++r) batch.covered[w][r] = 0;
    for (int32_t i = batch.faceCount - 1; i >= 0; --i) {
        Face& face = batch.faces[i];
        // The rectangle first: it finds a hidden face for a fraction of the walk, and an open
        // row mostly at its first rows.
        const Bounds k = CornerBounds(face.polygon);
        face.hidden = RectangleCovered(k, width);
        if (!face.walked || face.hidden) continue;
        face.hidden = WalkInside(k, width, height) ? !WalkCover<true>(face, width, height)
                                                   : !WalkCover<false>(face, width, height);
    }
    RasterTarget masked = t;
    for (int32_t i = 0; i < batch.faceCount; ++i) {
        Face& face = batch.faces[i];
        if (face.hidden) continue;
        if (face.walked) {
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
