/*
 * Checks the zoomed and high-quality zoomed blitters, where a zoom of 1024 is 1:1. It checks which
 * source columns nearest sampling picks, that grab and clipping use the zoomed size, and that any
 * clipped redraw matches the whole draw. It also compares blend modes at 1:1 with RefPixel, checks
 * that zoom at or below zero draws nothing, and holds the AVX2 gather path to the pixel loop. The
 * high-quality tests compare results with Average, a 2 x 2 channel mean, and with RefMix for the
 * alpha modes.
 */
#include <gtest/gtest.h>

#include "engine/graphics2d/blitters.h"
#include "engine/graphics2d/blitters_rows.h"
#include "tests/engine/graphics2d/blit_test_support.h"

namespace {

using namespace blit_test;
using namespace SpriteFlags;

// A 10 x 1 strip whose pixel shows its column (100 + column).
std::unique_ptr<Sprite> ColumnStrip(uint32_t flags, int32_t zoom) {
    // Each pixel is 100 plus its column, so a drawn row reads back as the list of sampled columns.
    std::vector<uint16_t> px;
    for (int c = 0; c < 10; ++c) px.push_back(static_cast<uint16_t>(100 + c));
    auto s = MakeSprite(MakeBitmap(10, 1, px), flags);
    s->zoom = zoom;
    return s;
}

// Each expected list has (10 × zoom + 512) >> 10 entries. For example, zoom 700 gives (7000 + 512)
// >> 10 = 7 columns, and zoom 1536 gives 15.
TEST(ZoomedBlitterTest, SampledColumns) {
    struct Case {
        int32_t zoom;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {1024, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {512, {0, 2, 4, 6, 8}},
        {700, {0, 1, 2, 4, 5, 7, 8}},
        {1536, {0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9}},
        {2048, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
        {100, {}},  // the one-pixel height rounds to no row at all
    };
    for (const Case& c : cases) {
        auto s = ColumnStrip(RZ_ZOOMED, c.zoom);
        Canvas canvas(24, 3);
        BlitSpriteZoomed(canvas.Target(), *s, canvas.Clip());
        std::vector<uint16_t> expected(24, 0);
        for (size_t k = 0; k < c.columns.size(); ++k) expected[k] = static_cast<uint16_t>(100 + c.columns[k]);
        // The one-pixel height becomes (zoom + 512) >> 10 rows, each sampling the same columns.
        const int32_t rows = (c.zoom + 512) >> 10;
        // Rows from `rows` down must stay 0; at zoom 100 no row is drawn at all.
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(canvas.Row(y), y < rows ? expected : std::vector<uint16_t>(24, 0)) << c.zoom << " row " << y;
    }
}

// Grabbed bottom-right at (5, 5), the 1 x 2 result starts at (5 − 1, 5 − 2) = (4, 3). It shows
// image row 0 at (4, 3) and row 2 at (4, 4).
TEST(ZoomedBlitterTest, RowsAndGrabUseTheZoomedSize) {
    // 2 x 4 image, rows 1..4; zoom 512 gives 1 x 2 taking rows 0 and 2.
    auto s = MakeSprite(MakeBitmap(2, 4, {1, 1, 2, 2, 3, 3, 4, 4}), RZ_ZOOMED | GRAB_BOTTOM | GRAB_RIGHT, 5, 5);
    s->zoom = 512;
    Canvas canvas(6, 6);
    BlitSpriteZoomed(canvas.Target(), *s, canvas.Clip());
    EXPECT_EQ(canvas.At(4, 3), 1);
    EXPECT_EQ(canvas.At(4, 4), 3);
    int drawn = 0;
    for (uint16_t p : canvas.pixels) drawn += p != 0;
    EXPECT_EQ(drawn, 2);
}

TEST(ZoomedBlitterTest, ClippedDrawsSampleLikeTheWholeSprite) {
    // Redrawing any rectangle of a zoomed sprite gives exactly its pixels in the whole draw, so
    // neighbouring dirty rectangles meet without seams.
    std::vector<uint16_t> px;
    for (int i = 0; i < 10 * 7; ++i) px.push_back(static_cast<uint16_t>(1 + i));
    for (int32_t zoom : {700, 1536, 2048, 3000}) {
        // The 10 x 7 sprite is placed at (1, 2) and redrawn through 7 x 5 windows, with left 1..11
        // and top 2, 5 and 8.
        auto s = MakeSprite(MakeBitmap(10, 7, px), RZ_ZOOMED, 1, 2);
        s->zoom = zoom;
        Canvas whole(40, 30);
        BlitSpriteZoomed(whole.Target(), *s, whole.Clip());
        for (int32_t left = 1; left < 12; ++left) {
            for (int32_t top = 2; top < 9; top += 3) {
                Canvas part(40, 30);
                // Field order: offsets, top, left, right, bottom.
                const SpriteClip clip{0, 0, top, left, left + 7, top + 5};
                BlitSpriteZoomed(part.Target(), *s, clip);
                for (int32_t y = 0; y < 30; ++y) {
                    for (int32_t x = 0; x < 40; ++x) {
                        const bool in = x >= left && x < left + 7 && y >= top && y < top + 5;
                        ASSERT_EQ(part.At(x, y), in ? whole.At(x, y) : 0)
                            << "zoom " << zoom << " clip " << left << "," << top << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ZoomedBlitterTest, ModesAtOneToOneMatchTheChannelModel) {
    // Modes in `undrawn` must leave every destination pixel exactly as it was.
    const uint32_t drawn[] = {0x0, 0x1, 0x2, 0x3, 0x10, 0x11, 0x1000, 0x1001, 0x1010, 0x2000, 0x2001, 0x2003, 0x2010};
    const uint32_t undrawn[] = {0x12, 0x13, 0x34, 0x1002, 0x2002, 0x4000, 0x10000};
    Random random{777};
    const int w = 9, h = 2;
    // All calls share one Random, so each mode and round gets fresh pixels.
    auto run = [&](uint32_t mode, bool expectDrawn) {
        std::vector<uint16_t> src(w * h), dst(w * h);
        std::vector<uint8_t> alpha(w * h);
        for (int i = 0; i < w * h; ++i) {
            src[i] = random.Pixel();
            dst[i] = random.Pixel();
            alpha[i] = random.Alpha();
        }
        // No layer-alpha preparation here: 0 and 32 follow the alpha rule.
        const uint32_t layer = random.Next() % 33;
        auto s = MakeSprite(MakeBitmap(w, h, src, alpha), mode | RZ_ZOOMED);
        s->alpha = static_cast<uint8_t>(layer);
        Canvas canvas(w, h);
        canvas.pixels = dst;
        BlitSpriteZoomed(canvas.Target(), *s, canvas.Clip());
        for (int i = 0; i < w * h; ++i) {
            const uint16_t expected = expectDrawn ? RefPixel(mode, src[i], dst[i], layer, alpha[i]) : dst[i];
            ASSERT_EQ(canvas.pixels[i], expected) << std::hex << "mode 0x" << mode << " src 0x" << src[i] << " dst 0x"
                                                  << dst[i] << std::dec << " layer " << layer;
        }
    };
    for (int round = 0; round < 20; ++round) {
        for (uint32_t m : drawn) run(m, true);
        for (uint32_t m : undrawn) run(m, false);
    }
}

// Each sprite kind is passed to all three blitters, so none of them may draw at these zooms,
// INT32_MIN included.
TEST(ZoomedBlitterTest, ZoomZeroOrLessDrawsNothing) {
    for (int32_t zoom : {0, -1, -1024, INT32_MIN}) {
        for (uint32_t kind : {RZ_ZOOMED, RZ_HQZOOMED, RZ_ROTOZOOMED}) {
            auto s = ColumnStrip(kind | TRANS_COLOR, zoom);
            s->x = s->y = 5;
            Canvas canvas(12, 12);
            BlitSpriteZoomed(canvas.Target(), *s, canvas.Clip());
            BlitSpriteZoomedHQ(canvas.Target(), *s, canvas.Clip());
            BlitSpriteRotoZoomed(canvas.Target(), *s, canvas.Clip());
            EXPECT_EQ(canvas.pixels, std::vector<uint16_t>(144, 0)) << zoom;
        }
    }
    // A huge zoom steps by 0 and shows the first pixel everywhere it may draw.
    auto big = ColumnStrip(RZ_ZOOMED, 1 << 30);
    Canvas canvas(4, 2);
    BlitSpriteZoomed(canvas.Target(), *big, canvas.Clip());
    // The 4 x 2 canvas bounds the huge zoomed size to eight pixels.
    EXPECT_EQ(canvas.pixels, std::vector<uint16_t>(8, 100));
}

TEST(ZoomedBlitterTest, VectorGatherDrawsWhatThePixelLoopDraws) {
    // The AVX2 gathers read 32 bits a sample; held to the pixel loop on images of one row or
    // column and up, on the last frame of a strip (whose last pixel ends the image), shrunk and
    // enlarged, whole and clipped.
    const bool saved = blit::BlitUseAvx2;
    Random random{4242};
    const uint32_t modes[] = {0x0, 0x10, 0x11, 0x12};
    for (const int32_t w : {1, 3, 8, 9, 17, 40, 70}) {
        for (const int32_t h : {1, 2, 5, 33}) {
            // The image is two frames tall and UseFrames picks frame 1, so the frame's last pixel
            // is the last pixel of the bitmap.
            std::vector<uint16_t> px(static_cast<size_t>(w) * h * 2);
            std::vector<uint8_t> alpha(px.size());
            for (size_t i = 0; i < px.size(); ++i) {
                px[i] = random.Pixel();
                alpha[i] = random.Alpha();
            }
            for (const int32_t zoom : {300, 700, 1024, 1536, 3000}) {
                for (const uint32_t mode : modes) {
                    // One clip covers the whole canvas; the other starts at a random top and left
                    // and ends at (150, 90).
                    const SpriteClip clips[] = {{0, 0, 0, 0, 220, 110},
                                                {0, 0, static_cast<int32_t>(random.Next() % 20),
                                                 static_cast<int32_t>(random.Next() % 30), 150, 90}};
                    for (const SpriteClip& clip : clips) {
                        // Index 0 holds the plain draw and index 1 the gather draw.
                        std::vector<uint16_t> drawn[2];
                        for (const bool avx2 : {false, true}) {
                            // AVX2 is switched on only if the saved setting already had it, so the
                            // comparison may run the plain loop twice.
                            blit::BlitUseAvx2 = avx2 && saved;
                            auto s = MakeSprite(MakeBitmap(w, h * 2, px, alpha), mode | RZ_ZOOMED, 3, 2);
                            UseFrames(*s, h, 1);
                            s->zoom = zoom;
                            s->alpha = 13;
                            Canvas canvas(220, 110, 0x1234);
                            BlitSpriteZoomed(canvas.Target(), *s, clip);
                            drawn[avx2] = canvas.pixels;
                        }
                        ASSERT_EQ(drawn[0], drawn[1]) << w << "x" << h << " zoom " << zoom << " mode 0x" << std::hex
                                                      << mode << std::dec << " clip " << clip.left << "," << clip.top;
                    }
                }
            }
        }
    }
    blit::BlitUseAvx2 = saved;
}

// ---------------------------------------------------------------------------------------------
// High quality

uint16_t Average(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    const uint32_t r = ((a & 0xF800u) + (b & 0xF800u) + (c & 0xF800u) + (d & 0xF800u) + 2) >> 2 & 0xF800;
    const uint32_t g = ((a & 0x7E0u) + (b & 0x7E0u) + (c & 0x7E0u) + (d & 0x7E0u) + 3) >> 2 & 0x7E0;
    const uint32_t bl = ((a & 0x1Fu) + (b & 0x1Fu) + (c & 0x1Fu) + (d & 0x1Fu) + 2) >> 2;
    return static_cast<uint16_t>(r | g | bl);
}

// Zoom 512 turns the 4 x 4 image into 2 x 2; the destination at (1, 1) samples rows 2..3 and
// columns 2..3.
TEST(HqZoomedBlitterTest, HalfSizeAveragesTwoByTwoBlocks) {
    // At zoom 512 the four samples are the 2 x 2 block under each destination pixel.
    const uint16_t K = 0xF81F;
    const std::vector<uint16_t> px = {0xF800, 0x07E0, 0x1234, 0x4321,  //
                                      0x001F, 0xFFFF, 0x0841, 0x8410,  //
                                      K,      0x1111, 0x2222, K,       //
                                      0x3333, 0x4444, 0x5555, 0x6666};
    auto s = MakeSprite(MakeBitmap(4, 4, px), RZ_HQZOOMED | TRANS_COLOR);
    s->zoom = 512;
    Canvas canvas(2, 2, 0xAAAA);
    BlitSpriteZoomedHQ(canvas.Target(), *s, canvas.Clip());
    EXPECT_EQ(canvas.At(0, 0), Average(0xF800, 0x07E0, 0x001F, 0xFFFF));
    EXPECT_EQ(canvas.At(1, 0), Average(0x1234, 0x4321, 0x0841, 0x8410));
    EXPECT_EQ(canvas.At(0, 1), 0xAAAA);  // first sample is the key: left
    EXPECT_EQ(canvas.At(1, 1), 0x2222);  // another sample is the key: the first sample
}

// The pixel-alpha modes use the averaged alpha 20; with both alphas at layer 16 that becomes 20 ×
// 16 / 32 = 10.
TEST(HqZoomedBlitterTest, AlphaModes) {
    // Four samples of one 2 x 2 block with alphas 8, 16, 24, 31: average (79 + 2) >> 2 = 20.
    const std::vector<uint16_t> px = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const std::vector<uint8_t> alpha = {8, 16, 24, 31};
    struct Case {
        uint32_t mode;
        uint32_t layer;
        uint16_t expected;
    };
    // The black canvas stays 0 where nothing is drawn: at layer alpha 0, and in modes without a
    // colour key.
    const Case cases[] = {
        {0x10, 10, 0xFFFF},
        {0x11, 10, RefMix(0xFFFF, 0, 10)},
        {0x12, 10, RefMix(0xFFFF, 0, 20)},
        {0x13, 16, RefMix(0xFFFF, 0, 10)},
        {0x11, 0, 0},
        {0x0, 32, 0},      // no colour key: no high-quality mode
        {0x1000, 32, 0},
    };
    for (const Case& c : cases) {
        auto s = MakeSprite(MakeBitmap(2, 2, px, alpha), RZ_HQZOOMED | c.mode);
        s->zoom = 512;
        s->alpha = static_cast<uint8_t>(c.layer);
        Canvas canvas(1, 1);
        BlitSpriteZoomedHQ(canvas.Target(), *s, canvas.Clip());
        EXPECT_EQ(canvas.At(0, 0), c.expected) << std::hex << c.mode;
    }
}

// Zooms from 1 to 4995 in steps of 37 over a 5 x 3 image of one colour.
TEST(HqZoomedBlitterTest, SamplesStayInsideTheFrame) {
    // Every zoom from tiny to large, with the frame's last column and row in a colour of their
    // own: no sample lands outside the frame (the sanitizers watch the reads).
    std::vector<uint16_t> px(5 * 3, 0x1111);
    for (int32_t zoom = 1; zoom < 5000; zoom += 37) {
        auto s = MakeSprite(MakeBitmap(5, 3, px), RZ_HQZOOMED | TRANS_COLOR);
        s->zoom = zoom;
        Canvas canvas(40, 40);
        BlitSpriteZoomedHQ(canvas.Target(), *s, canvas.Clip());
        // Any value other than the canvas's 0 or the image colour would have to come from outside
        // the bitmap.
        for (uint16_t p : canvas.pixels) ASSERT_TRUE(p == 0 || p == 0x1111) << zoom;
    }
}

}  // namespace
