// The rasterizers against a plain pixel-by-pixel transcription of the polygon walk and the span
// rules, on many random convex polygons in every mode; and their safety on polygons that are not
// convex at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/fixed_math.h"
#include "tests/engine/render3d/raster_test_support.h"

namespace {

using namespace raster_test;

// Add, Sub and Mul wrap modulo 2^32 through unsigned arithmetic, the way the rasterizers'
// registers do, without signed overflow.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// Product shifted down by 16 through 64 bits. The arithmetic shift rounds negative results toward
// minus infinity.
int32_t Prod16(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16); }
// Per-row or per-pixel step: the wrapped difference times the reciprocal table entry for n. n must
// be an index the table holds.
int32_t Step(int32_t a, int32_t b, int32_t n) { return Prod16(Sub(b, a), ReciprocalTable[n]); }
// Depth-buffer value: z shifted down by 9 and clamped to 0..0xFFFF. For example, 5 units (327680)
// gives 640.
uint32_t DepthOf(int32_t z) { return static_cast<uint32_t>(std::clamp(z >> 9, 0, 0xFFFF)); }

// Straight from the rules: no pairs, no packed coordinates, no fast paths.
class Reference {
public:
    // Keeps references to the polygon and the target, so both must outlive the Reference object.
    Reference(int32_t mode, const ScreenPolygon& polygon, const RasterTarget& target)
        : mode_(mode), p_(polygon), t_(target) {}

    void Run() {
        const Texture* tex = p_.texture;
        // Modes 0 to 7 are textured. Bit 2 selects perspective, bit 1 dithering, and bit 4 the
        // depth test.
        bool textured = mode_ < 8;
        bool sideOk = tex && tex->log2Side >= 5 && tex->log2Side <= 8;
        // A textured mode needs a texture with a side of 2^5 to 2^8. Modes 8 and 32 may have no
        // texture, but an invalid one still makes them draw nothing.
        if (textured ? !sideOk : (tex && !sideOk)) return;
        perspective_ = textured && (mode_ & 2);
        dither_ = textured && (mode_ & 1);
        int32_t count = p_.count;
        for (int32_t i = 0; i < count; ++i) {
            const PolygonCorner& c = p_.corners[i];
            // Perspective corners carry 1/z = 2^37 / z, with z raised to at least 1, and u/z and
            // v/z. z = 65536 gives 1/z = 2^21. Other modes carry u, v and z, each linear in screen
            // space.
            if (perspective_) {
                int32_t z = std::max(c.vertex->z, 1);
                int32_t iz = static_cast<int32_t>((int64_t{1} << 37) / z);
                value_[i][0] = iz;
                value_[i][1] = Prod16(iz, c.u);
                value_[i][2] = Prod16(iz, c.v);
            } else {
                value_[i][0] = textured ? c.u : 0;
                value_[i][1] = textured ? c.v : 0;
                value_[i][2] = c.vertex->z;
            }
        }
        // The top corner is the highest row, with ties going to the leftmost corner. The last row
        // is exclusive, so the bottom row is never drawn.
        int32_t top = 0, bottom = Y(0);
        for (int32_t i = 1; i < count; ++i) {
            if (Y(i) < Y(top) || (Y(i) == Y(top) && X(i) < X(top))) top = i;
            bottom = std::max(bottom, Y(i));
        }
        row_ = Y(top);
        // Both edges start at the top corner. The left edge walks down the corner list and the
        // right edge walks up it.
        Edge left{top}, right{top};
        while (row_ < bottom) {
            if (left.h == 0) Setup(left, -1);
            if (right.h == 0) Setup(right, 1);
            // Advances to the nearer corner change, then calls Setup again for whichever edge ran
            // out.
            int32_t n = std::min(left.h, right.h);
            left.h -= n;
            right.h -= n;
            for (; n > 0; --n, ++row_) {
                // Whole-pixel width from the 16.16 x difference. A width of 320 (landscape) or 240
                // or more ends the polygon.
                int32_t w = Sub(right.x, left.x) >> 16;
                if (std::abs(w) >= (VORN_LANDSCAPE ? 320 : 240)) return;
                // A positive width draws w + 1 pixels from the left edge. Crossed edges draw -w
                // pixels from the right edge with the values swapped. A width of 0 draws nothing.
                if (w > 0) Span(left.x >> 16, w + 1, left.v, right.v);
                if (w < 0) Span(right.x >> 16, -w, right.v, left.v);
                for (Edge* e : {&left, &right}) {
                    e->x = Add(e->x, e->dx);
                    for (int k = 0; k < 3; ++k) e->v[k] = Add(e->v[k], e->dv[k]);
                }
            }
        }
    }

private:
    // One walking edge: a is the corner it heads for, h is the rows left, x is 16.16, and v holds
    // the three interpolated values.
    struct Edge {
        int32_t a;
        int32_t h = 0;
        int32_t x = 0, dx = 0;
        int32_t v[3] = {}, dv[3] = {};
    };

    int32_t X(int32_t i) const { return p_.corners[i].vertex->screenX; }
    int32_t Y(int32_t i) const { return p_.corners[i].vertex->screenY; }
    // Corner index modulo count, so walking in either direction wraps around the polygon.
    int32_t Wrap(int32_t i) const { return (i + p_.count) % p_.count; }

    // Skips corners on the current row, so horizontal edges are passed over, then sets the slopes
    // to the next corner, which becomes a.
    void Setup(Edge& e, int32_t dir) {
        int32_t b = Wrap(e.a + dir);
        while (Y(b) == row_) {
            e.a = b;
            b = Wrap(b + dir);
        }
        e.h = Y(b) - row_;
        e.x = X(e.a) * kOne;
        e.dx = Step(e.x, X(b) * kOne, e.h);
        for (int k = 0; k < 3; ++k) {
            e.v[k] = value_[e.a][k];
            e.dv[k] = Step(value_[e.a][k], value_[b][k], e.h);
        }
        e.a = b;
    }

    void Plot(int32_t x, int32_t i, int32_t z, int32_t u, int32_t v) {
        size_t at = static_cast<size_t>(row_) * t_.pitch + x + i;
        uint16_t& colour = t_.colour[at];
        uint16_t& depth = t_.depth[at];
        uint32_t d = DepthOf(z);
        // Tint mode recolours only where the stored depth is farther than the polygon's, and
        // leaves depth unchanged.
        if (mode_ == 8) {
            if (depth > d) colour = static_cast<uint16_t>((colour & p_.tintAnd) | p_.tintOr);
            return;
        }
        if (mode_ == 32) {
            if (d < depth) depth = static_cast<uint16_t>(d), colour = p_.flatColour;
            return;
        }
        int32_t off = 0;
        // Dither offsets in 1/65536 texels. Row even: 0x4000 at even i, 0x2000 at odd i, for even
        // x. Row odd: 0x2000 at even i, 0x8000 at odd i.
        if (dither_) {
            int32_t parity = row_ & 1;
            int32_t f = ((x & 1) ? 0x2000 : 0) + (parity == 0 ? 0x4000 : 0);
            off = parity * 0x2000 + ((i & 1) ? (f ^ 0x6000) : f);
        }
        int32_t side = 1 << p_.texture->log2Side;
        // Texel coordinates wrap through the side mask, so any u or v stays inside the texture.
        int32_t tu = (Add(u, off) >> 16) & (side - 1), tv = (Add(v, off) >> 16) & (side - 1);
        uint16_t texel = p_.texture->Texels()[tu + tv * side];
        // With bit 4 a pixel is written only if strictly nearer. Without it, both colour and depth
        // are overwritten.
        if (mode_ & 4) {
            if (d < depth) depth = static_cast<uint16_t>(d), colour = texel;
        } else {
            colour = texel;
            depth = static_cast<uint16_t>(d);
        }
    }

    void Span(int32_t x, int32_t n, const int32_t* s, const int32_t* e) {
        int32_t d[3];
        for (int k = 0; k < 3; ++k) d[k] = Step(s[k], e[k], n);
        if (!perspective_) {
            int32_t v[3] = {s[0], s[1], s[2]};
            for (int32_t i = 0; i < n; ++i) {
                Plot(x, i, v[2], v[0], v[1]);
                for (int k = 0; k < 3; ++k) v[k] = Add(v[k], d[k]);
            }
            return;
        }
        // q holds 1/z, u/z and v/z. eval turns them into z, u and v.
        int32_t q[3] = {s[0], s[1], s[2]};
        auto eval = [](const int32_t* at, int32_t* out) {
            out[0] = FixedReciprocal(at[0]);
            out[1] = Prod16(at[1] >> 5, out[0]);
            out[2] = Prod16(at[2] >> 5, out[0]);
        };
        auto exact = [&](int32_t i) {
            int32_t zuv[3];
            eval(q, zuv);
            Plot(x, i, zuv[0], zuv[1], zuv[2]);
            for (int k = 0; k < 3; ++k) q[k] = Add(q[k], d[k]);
        };
        int32_t i = 0;
        // A span starting at an odd buffer address draws its first pixel exactly, so the
        // eight-pixel groups start even.
        if (n > 0 && ((row_ * t_.pitch + x) & 1)) exact(i++);
        int32_t groups = (n - i) / 8;
        if (groups > 0) {
            int32_t cur[3];
            eval(q, cur);
            // Each group evaluates exactly eight pixels ahead and steps linearly by (ahead - cur)
            // >> 3. cur is not reset to ahead, so the rounding carries from group to group.
            for (; groups > 0; --groups) {
                int32_t aheadAt[3], ahead[3], g[3];
                for (int k = 0; k < 3; ++k) aheadAt[k] = Add(q[k], Mul(d[k], 8));
                eval(aheadAt, ahead);
                for (int k = 0; k < 3; ++k) g[k] = Sub(ahead[k], cur[k]) >> 3;
                for (int j = 0; j < 8; ++j, ++i) {
                    Plot(x, i, cur[0], cur[1], cur[2]);
                    for (int k = 0; k < 3; ++k) cur[k] = Add(cur[k], g[k]);
                }
                for (int k = 0; k < 3; ++k) q[k] = aheadAt[k];
            }
        }
        while (i < n) exact(i++);
    }

    int32_t mode_;
    const ScreenPolygon& p_;
    const RasterTarget& t_;
    bool perspective_ = false;
    bool dither_ = false;
    int32_t row_ = 0;
    // Per-corner values in the slot order Run chose: 1/z, u/z, v/z, or u, v, z.
    int32_t value_[kMaxPolygonCorners][3] = {};
};

// The eight textured combinations of bits 1, 2 and 4, tint mode 8, and flat mode 32.
constexpr int32_t kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 32};

class RasterReference : public RasterPathTest {
protected:
    // Fills the math tables read by Step and the reciprocals once, before any test of the suite.
    static void SetUpTestSuite() { InitMathTables(); }
};

// Corner depths and texture coordinates of the random polygons.
struct CornerRanges {
    int32_t zMin = kOne / 8;
    int32_t zMax = 40 * kOne;  // every seventh polygon reaches 700 units
    int32_t uv = 200 * kOne;
    bool drawTwice = false;  // the second draw of a depth-tested mode meets only ties
};

// Random triangles and trapezoids in every mode on a canvas of random content, against the
// reference.
void MatchRandomPolygons(uint32_t seed, int32_t pitch, int32_t rows, int iterations, const CornerRanges& ranges = {}) {
    std::mt19937 rng(seed);
    auto range = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    IdTexture textures[] = {IdTexture(5), IdTexture(6), IdTexture(7), IdTexture(8)};
    for (int iteration = 0; iteration < iterations; ++iteration) {
        // Modes cycle, so every mode gets a tenth of the iterations.
        int32_t mode = kModes[iteration % 10];
        std::vector<Corner> corners;
        int shape = range(0, 2);
        if (shape == 0) {  // triangle
            for (int k = 0; k < 3; ++k) corners.push_back({range(0, pitch - 1), range(0, rows - 1)});
        } else {  // trapezoid with level top and bottom, convex by construction
            int32_t y0 = range(0, rows - 2), y1 = range(y0 + 1, rows - 1);
            int32_t a = range(0, pitch - 2), b = range(a + 1, pitch - 1);
            int32_t c = range(0, pitch - 2), d = range(c + 1, pitch - 1);
            corners = {{a, y0}, {c, y1}, {d, y1}, {b, y0}};
            // Shape 2 reverses the corner order, so both windings are drawn.
            if (shape == 2) std::reverse(corners.begin(), corners.end());
        }
        for (Corner& c : corners) {
            c.z = range(ranges.zMin, iteration % 7 == 0 ? std::max(ranges.zMax, 700 * kOne) : ranges.zMax);
            c.u = range(-ranges.uv, ranges.uv);
            c.v = range(-ranges.uv, ranges.uv);
        }
        TestPolygon p(corners, textures[range(0, 3)]);
        // Half of the tint and flat polygons have no texture, which must be accepted.
        if (mode >= 8 && range(0, 1)) p.polygon.texture = nullptr;
        p.polygon.flatColour = static_cast<uint16_t>(range(0, 0xFFFF));
        p.polygon.tintAnd = 0xF81F;
        p.polygon.tintOr = 0x06E0;

        Canvas actual(pitch, rows);
        // Random colours and depths, with about a quarter of depths at 0xFFFF, so depth tests both
        // pass and fail.
        for (size_t i = 0; i < actual.Colours().size(); ++i) {
            actual.Colours()[i] = static_cast<uint16_t>(rng());
            actual.Depths()[i] = static_cast<uint16_t>(rng() % 4 == 0 ? 0xFFFF : rng());
        }
        Canvas expected(pitch, rows);
        expected.Colours() = actual.Colours();
        expected.Depths() = actual.Depths();

        for (int draw = ranges.drawTwice ? 2 : 1; draw > 0; --draw) {
            // The rasterizer under test and the reference draw the same polygon on identical
            // canvases.
            ModeRasterizer(mode)(p.polygon, actual.target);
            Reference(mode, p.polygon, expected.target).Run();
        }
        ASSERT_EQ(actual.Colours(), expected.Colours()) << "iteration " << iteration << " mode " << mode;
        ASSERT_EQ(actual.Depths(), expected.Depths()) << "iteration " << iteration << " mode " << mode;
    }
}

TEST_P(RasterReference, RandomConvexPolygonsMatchPixelForPixel) { MatchRandomPolygons(20261214, 150, 90, 4000); }

// Rows narrower than the eight-pixel blocks, and rows that end within a block of a span's start.
TEST_P(RasterReference, NarrowTargetsMatchPixelForPixel) {
    // Pitches of 11 and 19 are narrower than, or close to, two eight-pixel blocks.
    MatchRandomPolygons(11, 11, 40, 2000);
    MatchRandomPolygons(19, 19, 40, 2000);
}

// Depths of a few units of 1/65536, where 1/z at the corners wraps and the reciprocal's small
// inputs are reached inside spans; the whole range of texture coordinates; far depths.
TEST_P(RasterReference, ExtremeDepthsAndCoordinatesMatchPixelForPixel) {
    MatchRandomPolygons(23, 150, 90, 1500, {.zMin = 1, .zMax = 63});
    MatchRandomPolygons(29, 150, 90, 1500, {.zMin = 1, .zMax = 0x7FFFFFFF, .uv = 0x7FFFFFFF});
}

// Each polygon drawn twice: every pixel of the second draw ties with its own depth.
TEST_P(RasterReference, SecondDrawOfThePolygonMatchesPixelForPixel) {
    MatchRandomPolygons(31, 150, 90, 1500, {.drawTwice = true});
}

// Spans of every width up to eleven blocks, from even and from odd pixels, over a canvas whose
// depths half pass: wherever the groups, the exact pixels after them and the odd first pixel
// fill one batch of exact points, spill into a second, or leave the end block only the first
// pixel to draw.
TEST_P(RasterReference, EverySpanWidthFromEitherParityMatchesPixelForPixel) {
    std::mt19937 rng(41);
    auto range = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    IdTexture texture(6);
    // Corners from row 1 to row 4 make three drawn rows of width + 1 pixels each.
    constexpr int32_t kPitch = 101, kRows = 5;  // an odd pitch alternates the rows' parity
    for (int32_t mode : kModes) {
        for (int32_t width = 1; width < 90; ++width) {
            for (int32_t x0 = 0; x0 < 2; ++x0) {
                std::vector<Corner> corners = {{x0, 1}, {x0, 4}, {x0 + width, 4}, {x0 + width, 1}};
                for (Corner& c : corners) {
                    c.z = range(kOne / 4, 30 * kOne);
                    c.u = range(-100 * kOne, 100 * kOne);
                    c.v = range(-100 * kOne, 100 * kOne);
                }
                TestPolygon p(corners, texture);
                p.polygon.flatColour = 0x1234;
                p.polygon.tintAnd = 0xF81F;
                p.polygon.tintOr = 0x06E0;
                Canvas actual(kPitch, kRows);
                for (size_t i = 0; i < actual.Colours().size(); ++i) {
                    actual.Colours()[i] = static_cast<uint16_t>(rng());
                    // Half the depths are 0xFFFF, so every pixel is drawn there. The other half
                    // are random below 0x8000.
                    actual.Depths()[i] = static_cast<uint16_t>(rng() % 2 ? 0xFFFF : rng() % 0x8000);
                }
                Canvas expected(kPitch, kRows);
                expected.Colours() = actual.Colours();
                expected.Depths() = actual.Depths();
                ModeRasterizer(mode)(p.polygon, actual.target);
                Reference(mode, p.polygon, expected.target).Run();
                ASSERT_EQ(actual.Colours(), expected.Colours()) << "mode " << mode << " width " << width << " from x " << x0;
                ASSERT_EQ(actual.Depths(), expected.Depths()) << "mode " << mode << " width " << width << " from x " << x0;
            }
        }
    }
}

// Polygons from a bad file or from rounding can be bow-ties or worse: the walk must end, and draw
// nothing outside the rectangle of its corners.
TEST_P(RasterReference, PolygonsThatAreNotConvexStayInsideTheirCorners) {
    std::mt19937 rng(7);
    auto range = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    IdTexture texture(5);
    constexpr int32_t kPitch = 64, kRows = 48;
    constexpr int32_t kLeft = 8, kTop = 6, kRight = 56, kBottom = 40;
    for (int iteration = 0; iteration < 3000; ++iteration) {
        int32_t mode = kModes[iteration % 10];
        std::vector<Corner> corners;
        // Any corner count up to the maximum, placed randomly inside the rectangle, so most
        // polygons are not convex.
        int32_t count = range(3, kMaxPolygonCorners);
        if (iteration == 0) {
            corners = {{10, 10}, {30, 30}, {30, 10}, {10, 30}};  // the bow-tie
        } else {
            for (int32_t k = 0; k < count; ++k)
                corners.push_back({range(kLeft, kRight - 1), range(kTop, kBottom - 1), range(1, 100 * kOne),
                                   range(-kOne * 50, kOne * 50), range(-kOne * 50, kOne * 50)});
        }
        TestPolygon p(corners, &*texture);
        p.polygon.flatColour = 1;
        Canvas canvas(kPitch, kRows);
        ModeRasterizer(mode)(p.polygon, canvas.target);
        // Only pixels outside the rectangle are checked. Inside, anything may be drawn.
        for (int32_t y = 0; y < kRows; ++y)
            for (int32_t x = 0; x < kPitch; ++x) {
                bool inside = x >= kLeft && x < kRight && y >= kTop && y < kBottom;
                if (!inside) {
                    ASSERT_EQ(canvas.Colour(x, y), kBlank) << iteration << " at " << x << "," << y;
                }
            }
    }
}

// Each test runs once per raster path that RasterPathsToTest returns, named by RasterPathName.
INSTANTIATE_TEST_SUITE_P(Paths, RasterReference, ::testing::ValuesIn(RasterPathsToTest()), RasterPathName);

}  // namespace
