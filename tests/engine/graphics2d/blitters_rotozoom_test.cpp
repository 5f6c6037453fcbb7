#include <gtest/gtest.h>

#include "engine/graphics2d/blitters.h"
#include "engine/graphics2d/blitters_rows.h"
#include "tests/engine/graphics2d/blit_test_support.h"

namespace {

using namespace blit_test;
using namespace SpriteFlags;

constexpr int32_t kDegree = 0x10000;

TEST(SinTenthDegreesTest, Values) {
    struct Case {
        int32_t degrees;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0},          {90, 0x10000},  {-90, -0x10000}, {30, 0x8000},   {150, 0x8000},  {210, -32764},
        {330, -32764},   {-30, -32764},  {180, 0},        {270, -0x10000}, {360, 0},      {450, 0x10000},
        {-360, 0},       {-270, 0x10000},
    };
    for (const Case& c : cases) EXPECT_EQ(SinTenthDegrees(c.degrees * kDegree), c.expected) << c.degrees;
    // Tenths of a degree: 45.5 degrees is entry 455.
    EXPECT_EQ(SinTenthDegrees(45 * kDegree + kDegree / 2), 4 * 11685);
}

// The rotated frame by its definition: every pixel of the box whose inverse-mapped point is
// inside the frame, found by testing each one.
std::vector<uint16_t> ReferenceRotoZoom(const std::vector<uint16_t>& px, int32_t w, int32_t h, int32_t cx, int32_t cy,
                                        int32_t rotation, int32_t zoom, Canvas canvas) {
    const int64_t inverse = (0x4000000u / static_cast<uint32_t>(zoom)) >> 8;
    auto coef = [&](int32_t degrees) { return (SinTenthDegrees(rotation + degrees * kDegree) / 256) * inverse; };
    const int64_t a = coef(90), b = coef(180), c = coef(0), d = coef(90);
    const int32_t hw = w / 2, hh = h / 2;
    Rect box = IntersectRect(RotoZoomBox(w, h, rotation, zoom, cx, cy), Rect{0, 0, canvas.width, canvas.height});
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) {
            const int64_t u = a * (x - cx) + b * (y - cy), v = c * (x - cx) + d * (y - cy);
            const int64_t tu = u / 65536, tv = v / 65536;
            if (-hw < tu && tu < hw && -hh < tv && tv < hh) {
                const uint16_t s = px[(tv + hh) * w + tu + hw];
                if (s != 0xF81F) canvas.pixels[y * canvas.width + x] = s;
            }
        }
    }
    return canvas.pixels;
}

TEST(RotoZoomBlitterTest, SquareAtRightAngles) {
    // 4 x 4 frame, pixels 1..16, centred on (5, 5).
    std::vector<uint16_t> px;
    for (int i = 1; i <= 16; ++i) px.push_back(static_cast<uint16_t>(i));
    auto s = MakeSprite(MakeBitmap(4, 4, px), RZ_ROTOZOOMED | TRANS_COLOR, 5, 5);

    // At rotation 0 and zoom 1:1 column 0 and row 0 are not drawn (the inside test is strict).
    Canvas straight(10, 10);
    BlitSpriteRotoZoomed(straight.Target(), *s, straight.Clip());
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool in = x >= 4 && x < 7 && y >= 4 && y < 7;
            EXPECT_EQ(straight.At(x, y), in ? (y - 3) * 4 + (x - 3) + 1 : 0) << x << "," << y;
        }

    // A quarter turn: the destination pixel (X, Y) from the centre shows column 2 - Y, row 2 + X.
    s->rotation = 90 * kDegree;
    Canvas turned(10, 10);
    BlitSpriteRotoZoomed(turned.Target(), *s, turned.Clip());
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const int32_t X = x - 5, Y = y - 5;
            const bool in = X > -2 && X < 2 && Y > -2 && Y < 2;
            EXPECT_EQ(turned.At(x, y), in ? (2 + X) * 4 + (2 - Y) + 1 : 0) << x << "," << y;
        }

    // Lighten adds; any other mode draws nothing.
    s->rotation = 0;
    s->flags = RZ_ROTOZOOMED | BLT_LIGHTEN;
    Canvas lit(10, 10, 0x0020);
    BlitSpriteRotoZoomed(lit.Target(), *s, lit.Clip());
    EXPECT_EQ(lit.At(5, 5), RefSatAdd(px[10], 0x0020));
    EXPECT_EQ(lit.At(3, 3), 0x0020);
    for (uint32_t other : {0x0u, 0x11u, 0x1010u, 0x2000u}) {
        s->flags = RZ_ROTOZOOMED | other;
        Canvas none(10, 10, 0x0020);
        BlitSpriteRotoZoomed(none.Target(), *s, none.Clip());
        EXPECT_EQ(none.pixels, std::vector<uint16_t>(100, 0x0020)) << other;
    }
}

TEST(RotoZoomBlitterTest, RowWalkFindsEveryInsidePixel) {
    // The row walk passes over the pixels before the frame by an estimate and then steps; it must
    // draw exactly the pixels whose inverse-mapped point lies inside the frame, on the AVX2 rows
    // (where the processor has them) and the plain ones. Some pixels are the key colour.
    const bool saved = blit::BlitUseAvx2;
    for (const bool avx2 : {false, saved}) {
        blit::BlitUseAvx2 = avx2;
        Random random{99};
        for (int32_t w : {2, 7, 16, 31}) {
            for (int32_t h : {2, 9, 16}) {
                std::vector<uint16_t> px(w * h);
                for (auto& p : px)
                    p = random.Next() % 8 == 0 ? 0xF81F : static_cast<uint16_t>(1 + random.Next() % 0xF000);
                for (int32_t zoom : {300, 1024, 1500, 2900}) {
                    for (int32_t rotation = -400 * kDegree; rotation < 400 * kDegree;
                         rotation += 13 * kDegree + 12345) {
                        auto s = MakeSprite(MakeBitmap(w, h, px), RZ_ROTOZOOMED | TRANS_COLOR, 40, 35);
                        s->rotation = rotation;
                        s->zoom = zoom;
                        Canvas canvas(90, 80);
                        BlitSpriteRotoZoomed(canvas.Target(), *s, canvas.Clip());
                        const std::vector<uint16_t> expected =
                            ReferenceRotoZoom(px, w, h, 40, 35, rotation, zoom, Canvas(90, 80));
                        for (size_t i = 0; i < expected.size(); ++i)
                            ASSERT_EQ(canvas.pixels[i], expected[i])
                                << w << "x" << h << " zoom " << zoom << " rotation " << rotation / double(kDegree)
                                << " at " << i % 90 << "," << i / 90 << " avx2 " << avx2;
                    }
                }
            }
        }
    }
    blit::BlitUseAvx2 = saved;
}

TEST(RotoZoomBlitterTest, ClipAndOffset) {
    std::vector<uint16_t> px(16 * 16, 0x1234);
    auto s = MakeSprite(MakeBitmap(16, 16, px), RZ_ROTOZOOMED | TRANS_COLOR, 30, 30);
    s->rotation = 30 * kDegree;
    s->zoom = 2048;
    Canvas whole(40, 40);
    BlitSpriteRotoZoomed(whole.Target(), *s, SpriteClip{10, 10, 0, 0, 40, 40});
    Canvas part(40, 40);
    BlitSpriteRotoZoomed(part.Target(), *s, SpriteClip{10, 10, 12, 9, 25, 31});
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool in = x >= 9 && x < 25 && y >= 12 && y < 31;
            ASSERT_EQ(part.At(x, y), in ? whole.At(x, y) : 0) << x << "," << y;
        }
    EXPECT_EQ(whole.At(20, 20), 0x1234);
}

TEST(RotoZoomBlitterTest, BoxOfTheFrame) {
    // 30 x 30 at rotation 0 and 1:1 covers 15 pixels each side of the centre.
    EXPECT_EQ(RotoZoomBox(30, 30, 0, 1024, 100, 50), (Rect{85, 35, 115, 65}));
    // A long frame turned a quarter: its box turns with it.
    EXPECT_EQ(RotoZoomBox(40, 20, 90 * kDegree, 1024, 0, 0), (Rect{-10, -20, 10, 20}));
    EXPECT_EQ(RotoZoomBox(40, 20, 0, 2048, 0, 0), (Rect{-40, -20, 40, 20}));
    EXPECT_TRUE(RotoZoomBox(40, 20, 0, 0, 0, 0).IsEmpty());
}

}  // namespace
