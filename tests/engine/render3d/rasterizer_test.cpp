/*
 * Checks the rasterizers against hand-worked pixel results, running every test once per path that
 * RasterPathsToTest returns; the fixture sets RasterUseAvx2 before each test and restores it
 * afterwards. Each test builds a fresh Canvas, wraps Corner lists in a TestPolygon, calls a
 * rasterizer directly or picks one by mode number through ModeRasterizer, then reads back colour
 * and depth words. IdTexture texels hold their own coordinates, so a pixel's colour tells which
 * texel was sampled. NormShift and FixedReciprocal are also compared with slow reference versions
 * written here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/fixed_math.h"
#include "tests/engine/render3d/raster_test_support.h"

namespace {

using namespace raster_test;

class Rasterizers : public RasterPathTest {
protected:
    // Fills the math tables once for the whole suite, before the first test of either path runs.
    static void SetUpTestSuite() { InitMathTables(); }
};

// Overwrites all side x side texels with one colour, so any pixel sampled from this texture shows
// that colour whatever its u and v.
void Fill(Texture* texture, uint16_t colour) {
    uint32_t side = texture->Side();
    std::fill_n(texture->Texels(), side * side, colour);
}

// Corners top-left, bottom-left, bottom-right, top-right run counter-clockwise on the screen
// (y down): a face turned towards the camera. Texture coordinates follow the pixels, 1 texel each.
std::vector<Corner> FrontSquare(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t z = kOne) {
    // The top-left corner maps texel (0, 0); e.g. FrontSquare(10, 10, 20, 20) gives the far
    // corners u and v of 10.0, which is 655360.
    return {{x0, y0, z, 0, 0},
            {x0, y1, z, 0, (y1 - y0) * kOne},
            {x1, y1, z, (x1 - x0) * kOne, (y1 - y0) * kOne},
            {x1, y0, z, (x1 - x0) * kOne, 0}};
}

struct Coverage {
    int32_t left, top, right, bottom;  // drawn pixels, right and bottom exclusive
};

Coverage DrawnBox(Canvas& canvas) {
    // Starts inverted (left at the width, right at -1) so the first drawn pixel sets all four
    // edges; with nothing drawn the inverted box comes back unchanged.
    Coverage box{canvas.Pitch(), canvas.Rows(), -1, -1};
    for (int32_t y = 0; y < canvas.Rows(); ++y)
        for (int32_t x = 0; x < canvas.Pitch(); ++x)
            if (canvas.Colour(x, y) != kBlank) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

TEST_P(Rasterizers, SquareCoverageDependsOnWinding) {
    IdTexture texture(5);
    struct Case {
        const char* name;
        std::vector<Corner> corners;
        Coverage expected;
        int32_t pixels;
    };
    // The same 10 x 10 outline in both windings: front expects 10 x 10 = 100 pixels, back 11
    // columns x 10 rows = 110. The last two cases have no area and must draw nothing.
    const Case cases[] = {
        // Front faces run right-to-left chains: the right column and the bottom row stay undrawn.
        {"front", {{10, 10}, {10, 20}, {20, 20}, {20, 10}}, {10, 10, 20, 20}, 100},
        // Back faces (drawn when double-sided) include the right column.
        {"back", {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, {10, 10, 21, 20}, 110},
        {"front one wide", {{10, 10}, {10, 12}, {11, 12}, {11, 10}}, {10, 10, 11, 12}, 2},
        {"back one wide draws two", {{10, 10}, {11, 10}, {11, 12}, {10, 12}}, {10, 10, 12, 12}, 4},
        {"flat triangle", {{10, 10}, {20, 10}, {30, 10}}, {0, 0, 0, 0}, 0},
        {"zero-width rows", {{10, 10}, {10, 14}, {10, 18}}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Canvas canvas(40, 30);
        TestPolygon p(c.corners, texture);
        RasterAffine(p.polygon, canvas.target);
        EXPECT_EQ(canvas.Drawn(), c.pixels) << c.name;
        // The box check is skipped for empty results, where DrawnBox returns only its inverted
        // starting box.
        if (c.pixels == 0) continue;
        Coverage box = DrawnBox(canvas);
        EXPECT_EQ(box.left, c.expected.left) << c.name;
        EXPECT_EQ(box.top, c.expected.top) << c.name;
        EXPECT_EQ(box.right, c.expected.right) << c.name;
        EXPECT_EQ(box.bottom, c.expected.bottom) << c.name;
    }
}

TEST_P(Rasterizers, AffineStepsStartExactlyAndNeverReachTheEnd) {
    IdTexture texture(5);
    Canvas canvas(40, 30);
    TestPolygon p(FrontSquare(10, 10, 20, 20), texture);
    RasterAffine(p.polygon, canvas.target);
    // Ten pixels over ten texels step by 10.0 x ReciprocalTable[10] = 65530, not 65536.
    for (int32_t k = 0; k < 10; ++k)
        for (int32_t i = 0; i < 10; ++i) {
            // At a step of 65530 the last column gets (9 x 65530) >> 16 = 8, so the span starts on
            // texel 0 but never reaches texel 9.
            int32_t u = (i * 65530) >> 16, v = (k * 65530) >> 16;
            // Side 32 makes the IdTexture colour u + 32 v, naming the sampled texel.
            ASSERT_EQ(canvas.Colour(10 + i, 10 + k), u + 32 * v) << i << "," << k;
            ASSERT_EQ(canvas.Depth(10 + i, 10 + k), 128);  // z 1.0 >> 9
        }
}

TEST_P(Rasterizers, ShortAffineSpan) {
    IdTexture texture(5);
    Canvas canvas(40, 30);
    // Three pixels across u 0 .. 3.0: u = 0, 65535, 131070.
    TestPolygon p({{10, 10, kOne, 0, 0}, {10, 12, kOne, 0, 2 * kOne}, {13, 12, kOne, 3 * kOne, 2 * kOne},
                   {13, 10, kOne, 3 * kOne, 0}},
                  texture);
    RasterAffineZ(p.polygon, canvas.target);
    // The third pixel's u of 131070 is just under 2.0 and samples texel 1; the second row reads
    // texel row 1, adding 32.
    const uint16_t expected[2][3] = {{0, 0, 1}, {32, 32, 33}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(canvas.Colour(10 + x, 10 + y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(canvas.Drawn(), 6);
}

TEST_P(Rasterizers, FixedReciprocal) {
    struct Case {
        int32_t a, reciprocal, shift;
    };
    const Case cases[] = {
        {1 << 21, 65535, 9}, {1 << 24, 8191, 6}, {1 << 20, 131071, 10}, {1, 0, 30}, {0x40000000, 127, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedReciprocal(c.a), c.reciprocal) << c.a;
        EXPECT_EQ(NormShift(c.a), c.shift) << c.a;
    }
    // Zero still gives 31 in the cascade: every compare passes, adding 16 + 8 + 4 + 2 + 1.
    EXPECT_EQ(NormShift(0), 31);
}

TEST_P(Rasterizers, PerspectiveRecoversSlightlyLessThanTheCornerValues) {
    // At z = 1.0 the recovered z is 65535: depth 127 instead of 128, and a whole texel coordinate
    // k comes back as k - k / 65536, the texel before it.
    IdTexture texture(5);
    for (int32_t mode : {0, 2, 4, 6}) {
        Canvas canvas(40, 8);
        TestPolygon p({{1, 1, kOne, 5 * kOne, 3 * kOne}, {1, 4, kOne, 5 * kOne, 3 * kOne},
                       {30, 4, kOne, 5 * kOne, 3 * kOne}, {30, 1, kOne, 5 * kOne, 3 * kOne}},
                      texture);
        ModeRasterizer(mode)(p.polygon, canvas.target);
        // Bit 1 marks the perspective modes, so of 0, 2, 4 and 6 only 2 and 6 take this branch.
        bool perspective = mode & 2;
        // Affine samples texel (5, 3), colour 101; perspective falls just short of 5.0 and 3.0 and
        // samples (4, 2), colour 68.
        uint16_t colour = perspective ? 4 + 2 * 32 : 5 + 3 * 32;
        uint16_t depth = perspective ? 127 : 128;
        for (int32_t y = 1; y < 4; ++y)
            for (int32_t x = 1; x < 30; ++x) {
                ASSERT_EQ(canvas.Colour(x, y), colour) << "mode " << mode << " at " << x << "," << y;
                ASSERT_EQ(canvas.Depth(x, y), depth) << "mode " << mode;
            }
        EXPECT_EQ(canvas.Drawn(), 3 * 29);
        if (perspective) {
            // The first corner's invZ is expected to hold 1 << 21 afterwards, the same value whose
            // reciprocal is checked as 65535 in FixedReciprocal.
            EXPECT_EQ(p.polygon.corners[0].invZ, 1 << 21);
        }
    }
}

// The offset of every pixel of a one-row span, found from which side of four thresholds
// (1/16, 3/16, 5/16, 7/16 texel below a texel edge) it lands on.
std::vector<int32_t> DitherOffsetsOf(int32_t x, int32_t y, int32_t n) {
    IdTexture texture(5);
    std::vector<int32_t> offsets(n, 0);
    for (int32_t threshold : {0x1000, 0x3000, 0x5000, 0x7000}) {
        Canvas canvas(40, 8);
        // u starts at 1.0 - threshold on every pixel, so a pixel reaches texel 1 only if its
        // dither offset is more than the threshold.
        int32_t base = kOne - threshold;
        TestPolygon p({{x, y, kOne, base, 0}, {x, y + 1, kOne, base, 0}, {x + n, y + 1, kOne, base, 0},
                       {x + n, y, kOne, base, 0}},
                      texture);
        RasterAffineDither(p.polygon, canvas.target);
        // Each threshold passed adds 0x2000, so an offset of 0x4000 passes 0x1000 and 0x3000 and
        // sums to 0x4000.
        for (int32_t i = 0; i < n; ++i) offsets[i] += canvas.Colour(x + i, y) == 1 ? 0x2000 : 0;
    }
    return offsets;
}

TEST_P(Rasterizers, DitherOffsetsFollowRowAndSpanStartParity) {
    struct Case {
        int32_t x, y;
        std::vector<int32_t> offsets;
    };
    // Offsets alternate along a row; the pair of values depends on the row's parity and on the
    // parity of the span's first column.
    const Case cases[] = {
        {4, 2, {0x4000, 0x2000, 0x4000, 0x2000, 0x4000}},
        {5, 2, {0x6000, 0x0000, 0x6000, 0x0000, 0x6000}},
        {4, 3, {0x2000, 0x8000, 0x2000, 0x8000, 0x2000}},
        {5, 3, {0x4000, 0x6000, 0x4000, 0x6000, 0x4000}},
    };
    for (const Case& c : cases) EXPECT_EQ(DitherOffsetsOf(c.x, c.y, 5), c.offsets) << c.x << "," << c.y;
}

TEST_P(Rasterizers, DepthTestIsStrict) {
    IdTexture first(5), second(5);
    Fill(second, 0x1111);
    for (int32_t mode : {4, 5, 6, 7, 32}) {
        Canvas canvas(40, 30);
        TestPolygon a(FrontSquare(5, 5, 15, 15, 2 * kOne), first);
        // Both colours are set so one check covers the flat mode 32 and the textured modes, which
        // read the texture.
        a.polygon.flatColour = 0x2222;
        ModeRasterizer(mode)(a.polygon, canvas.target);
        uint16_t before = canvas.Colour(8, 8);
        uint16_t depth = canvas.Depth(8, 8);
        ASSERT_NE(before, kBlank) << mode;
        TestPolygon same(FrontSquare(5, 5, 15, 15, 2 * kOne), second);
        same.polygon.flatColour = 0x1111;
        ModeRasterizer(mode)(same.polygon, canvas.target);
        EXPECT_EQ(canvas.Colour(8, 8), before) << "equal depth keeps the first, mode " << mode;
        // Two depth steps nearer (perspective recovers z a little short) wins.
        TestPolygon nearer(FrontSquare(5, 5, 15, 15, 2 * kOne - 1024), second);
        nearer.polygon.flatColour = 0x1111;
        ModeRasterizer(mode)(nearer.polygon, canvas.target);
        EXPECT_EQ(canvas.Colour(8, 8), 0x1111) << mode;
        EXPECT_LT(canvas.Depth(8, 8), depth) << mode;
    }
}

TEST_P(Rasterizers, NothingAt512UnitsPassesTheDepthTest) {
    IdTexture texture(5);
    const struct {
        int32_t z;
        bool drawn;
    } cases[] = {{65535 * 512 - 1, true}, {65535 * 512, false}, {600 * kOne, false}};
    for (const auto& c : cases) {
        Canvas canvas(40, 30);
        TestPolygon p(FrontSquare(5, 5, 15, 15, c.z), texture);
        RasterAffineZ(p.polygon, canvas.target);
        EXPECT_EQ(canvas.Drawn() > 0, c.drawn) << c.z;
    }
}

TEST_P(Rasterizers, UntestedModesSaturateFarDepth) {
    // 600 units would give 76800, which cut to 16 bits (11264) would hide later nearer objects.
    IdTexture texture(5);
    // Modes 0 to 3 write depth without testing it; at 600 units it must clamp to 0xFFFF so the
    // depth-tested pass at 100 units (depth 12800) still wins.
    for (int32_t mode : {0, 1, 2, 3}) {
        Canvas canvas(40, 30);
        TestPolygon far(FrontSquare(5, 5, 15, 15, 600 * kOne), texture);
        ModeRasterizer(mode)(far.polygon, canvas.target);
        EXPECT_EQ(canvas.Depth(8, 8), 0xFFFF) << mode;
        EXPECT_NE(canvas.Colour(8, 8), kBlank) << mode;
        TestPolygon nearer(FrontSquare(5, 5, 15, 15, 100 * kOne), texture);
        // Blanks the pixel again so only the second pass can recolour it.
        canvas.Colour(8, 8) = kBlank;
        RasterAffineZ(nearer.polygon, canvas.target);
        EXPECT_NE(canvas.Colour(8, 8), kBlank) << mode;
    }
}

TEST_P(Rasterizers, TintRecoloursWhatLiesBehind) {
    Canvas canvas(40, 30);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) canvas.Colour(x, y) = x < 10 ? 0xFFFF : 0x0000;
    canvas.Depth(12, 8) = 100;  // nearer than the tint polygon (d = 128): left alone
    TestPolygon p(FrontSquare(5, 5, 15, 15), nullptr);
    p.polygon.tintAnd = 0xFFE0;
    p.polygon.tintOr = 0x001F;
    RasterTint(p.polygon, canvas.target);
    // 0xFFFF & 0xFFE0 | 0x001F is 0xFFFF again, while column 11, cleared to 0x0000, becomes
    // 0x001F.
    EXPECT_EQ(canvas.Colour(7, 8), 0xFFFF);
    EXPECT_EQ(canvas.Colour(11, 8), 0x001F);
    EXPECT_EQ(canvas.Colour(12, 8), 0x0000);
    EXPECT_EQ(canvas.Colour(16, 8), 0x0000);  // outside
    EXPECT_EQ(canvas.Depth(11, 8), 0xFFFF);   // never written
    EXPECT_EQ(canvas.Depth(12, 8), 100);
}

TEST_P(Rasterizers, FlatPassFillsWithDepthTest) {
    Canvas canvas(40, 30);
    canvas.Depth(8, 8) = 50;
    TestPolygon p(FrontSquare(5, 5, 15, 15), nullptr);
    p.polygon.flatColour = 0xFFFF;
    RasterFlatZ(p.polygon, canvas.target);
    // The front square covers 100 pixels; only (8, 8), whose stored depth 50 is nearer than 128,
    // stays blank.
    EXPECT_EQ(canvas.Drawn(), 99);
    EXPECT_EQ(canvas.Colour(7, 7), 0xFFFF);
    EXPECT_EQ(canvas.Depth(7, 7), 128);
    EXPECT_EQ(canvas.Colour(8, 8), kBlank);
}

TEST_P(Rasterizers, OnlySides32To256AreDrawn) {
    IdTexture side16(4), side32(5), side256(8), side512(9);
    const struct {
        Texture* texture;
        bool textured, tintAndFlat;
    } cases[] = {
        {nullptr, false, true}, {side16, false, false}, {side32, true, true}, {side256, true, true}, {side512, false, false},
    };
    for (const auto& c : cases)
        for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 32}) {
            Canvas canvas(40, 30);
            TestPolygon p(FrontSquare(5, 5, 15, 15), c.texture);
            p.polygon.flatColour = 0x1234;
            p.polygon.tintOr = 0x0001;
            ModeRasterizer(mode)(p.polygon, canvas.target);
            // A null texture stops only the textured modes; sides 16 and 512 stop every mode, tint
            // and flat included.
            bool expected = (mode == 8 || mode == 32) ? c.tintAndFlat : c.textured;
            EXPECT_EQ(canvas.Drawn() > 0, expected) << "mode " << mode;
        }
}

TEST_P(Rasterizers, RowsAsWideAsTheFrameAbandonThePolygon) {
    constexpr int32_t kLimit = VORN_LANDSCAPE ? 320 : 240;
    IdTexture texture(5);
    // Rows of exactly kLimit - 1 and kLimit pixels (front faces draw -w = width pixels).
    for (int32_t width : {kLimit - 1, kLimit}) {
        Canvas canvas(400, 6);
        TestPolygon p(FrontSquare(2, 1, 2 + width, 4), texture);
        RasterAffine(p.polygon, canvas.target);
        // A row of kLimit pixels drops the whole polygon, not just that row, so width kLimit draws
        // nothing at all.
        EXPECT_EQ(canvas.Drawn(), width < kLimit ? 3 * width : 0) << width;
    }
    // Widening downwards: the rows above the first too-wide one stay, nothing below it.
    Canvas canvas(400, 210);
    TestPolygon p({{200, 0}, {0, 200}, {390, 200}}, texture);
    RasterAffine(p.polygon, canvas.target);
    int32_t lastRow = -1;
    for (int32_t y = 0; y < 210; ++y) {
        int32_t n = 0;
        for (int32_t x = 0; x < 400; ++x) n += canvas.Colour(x, y) != kBlank;
        if (n > 0) {
            if (lastRow >= 0) {
                EXPECT_EQ(lastRow, y - 1) << "rows drawn without a gap";
            }
            // Every row that was drawn is narrower than kLimit.
            EXPECT_LT(n, kLimit);
            lastRow = y;
        }
    }
    // Width grows about 1.95 pixels a row, reaching 240 near row 123 and 320 near row 164, both
    // inside these bounds.
    EXPECT_GT(lastRow, 100);
    EXPECT_LT(lastRow, 199);
}

// The cascade of compares the shift is defined by, for positive values.
int32_t CascadeNormShift(int32_t a) {
    // Counts how far a positive a must shift left for bit 30 to be its top bit; e.g. 0x200000
    // skips 16, takes 8 and 1, giving 9.
    int32_t s = 0;
    auto shift = [&](int32_t limit, int32_t n) {
        if (a < limit) {
            a = static_cast<int32_t>(static_cast<uint32_t>(a) << n);
            s += n;
        }
    };
    shift(0x8000, 16);
    shift(0x800000, 8);
    shift(0x8000000, 4);
    shift(0x20000000, 2);
    if (a < 0x40000000) s += 1;
    return s;
}

TEST_P(Rasterizers, NormShiftFollowsTheCascade) {
    // int64_t keeps a * 3 / 2 + 1 from overflowing near INT32_MAX; the values run 1, 2, 4, 7, 11
    // and so on, each tried with its neighbours.
    for (int64_t a = 1; a <= INT32_MAX; a = a * 3 / 2 + 1) {
        for (int64_t b : {a - 1, a, a + 1}) {
            if (b < 1 || b > INT32_MAX) continue;
            ASSERT_EQ(NormShift(static_cast<int32_t>(b)), CascadeNormShift(static_cast<int32_t>(b))) << b;
        }
    }
}

// The reciprocal as its definition states it: four Newton steps, every product cut to 32 bits.
int32_t SteppedReciprocal(int32_t a) {
    // A 16.16 multiply cut back to 32 bits, as the reference demands.
    auto mul = [](int32_t x, int32_t y) { return static_cast<int32_t>((static_cast<int64_t>(x) * y) >> 16); };
    int32_t y = static_cast<int32_t>(3u << CascadeNormShift(a));
    int32_t p = mul(y, a);
    int32_t r = mul(y, 0x200000);
    for (int i = 0; i < 4; ++i) {
        // 0x20000 is 2.0 in 16.16, so e = 2 - p is the Newton factor moving p towards 1.0 while r
        // takes the same factor; unsigned subtraction avoids signed overflow.
        int32_t e = static_cast<int32_t>(0x20000u - static_cast<uint32_t>(p));
        r = mul(r, e);
        p = mul(p, e);
    }
    return r;
}

TEST_P(Rasterizers, FixedReciprocalFollowsTheSteps) {
    // Dense over the small values, where the cuts to 32 bits change results, then spread out.
    for (int32_t a = 1; a <= 4096; ++a) ASSERT_EQ(FixedReciprocal(a), SteppedReciprocal(a)) << a;
    // a * 9 / 8 + 1 spreads the probes out above 4096; int64_t stops the step overflowing before
    // the INT32_MAX check.
    for (int64_t a = 4096; a <= INT32_MAX; a = a * 9 / 8 + 1) {
        for (int64_t b : {a - 1, a, a + 1}) {
            if (b > INT32_MAX) continue;
            ASSERT_EQ(FixedReciprocal(static_cast<int32_t>(b)), SteppedReciprocal(static_cast<int32_t>(b))) << b;
        }
    }
}

// Runs every Rasterizers test once per entry of RasterPathsToTest, named Avx2 or Baseline by
// RasterPathName.
INSTANTIATE_TEST_SUITE_P(Paths, Rasterizers, ::testing::ValuesIn(RasterPathsToTest()), RasterPathName);

}  // namespace
