/*
 * Checks the unscaled blitter, the zoomed blitter's frame handling and the BlitSprite dispatcher
 * by drawing small sprites onto a Canvas and comparing the pixels. BlendCase rows drive
 * CheckUnscaled, which draws one flat row per case and compares the whole row. The randomised test
 * compares every listed mode with the RefPixel channel model. It runs once with blit::BlitUseAvx2
 * off and once with the saved setting, then restores that setting. The remaining tests pin down
 * grab placement, clipping, frame offsets, dynamic blending, dropping ALPHA_PIXEL when there is no
 * alpha plane, and how the dispatcher builds the clip from a layer.
 */
#include "engine/graphics2d/blitters.h"
#include "engine/graphics2d/blitters_rows.h"

#include <gtest/gtest.h>

#include "tests/engine/graphics2d/blit_test_support.h"

namespace {

using namespace blit_test;
using namespace SpriteFlags;

// One pixel value repeated over a row of 17 (eight at a time and one alone), drawn unscaled.
struct BlendCase {
    // Label printed when the case fails.
    const char* what;
    // Sprite flags that make up the blend mode; bits outside the mode, such as ALPHA_AUTO and
    // INVISIBLE, must not change the result.
    uint32_t flags;
    uint16_t source;
    uint16_t dest;
    // Stored in sprite->alpha, on a 0..32 scale: the table expects 0 to draw nothing and 32 to
    // copy.
    int32_t layerAlpha;
    int32_t pixelAlpha;  // -1: no alpha plane
    uint16_t expected;
};

// Builds a 17 x 1 sprite of one colour over a 17 x 1 canvas of another, so a fault in either the
// eight-pixel path or the lone last pixel fails the same check.
void CheckUnscaled(const BlendCase& c) {
    const int w = 17;
    std::vector<uint8_t> alpha;
    // An empty vector gives MakeBitmap no alpha plane, which the "pixel alpha without plane" case
    // relies on.
    if (c.pixelAlpha >= 0) alpha.assign(w, static_cast<uint8_t>(c.pixelAlpha));
    auto sprite = MakeSprite(MakeBitmap(w, 1, std::vector<uint16_t>(w, c.source), alpha), c.flags);
    sprite->alpha = static_cast<uint8_t>(c.layerAlpha);
    Canvas canvas(w, 1, c.dest);
    BlitSpriteUnscaled(canvas.Target(), *sprite, canvas.Clip());
    // Only pixel 0 is printed on failure, but the whole row is compared.
    EXPECT_EQ(canvas.Row(0), std::vector<uint16_t>(w, c.expected)) << c.what << std::hex << " expected 0x" << c.expected
                                                                  << " got 0x" << canvas.At(0, 0);
}

// Worked example, layer alpha 8 of red over blue: red 31 × 8 / 32 = 7 gives 0x3800 and blue 31 ×
// 24 / 32 = 23 gives 0x17, so the result is 0x3817. Both alphas at 16 multiply to the same 8 / 32
// and give the same value.
TEST(BlitterTest, BlendModesTable) {
    const BlendCase cases[] = {
        {"copy", 0, 0x1234, 0xFFFF, 32, -1, 0x1234},
        {"copy of the key colour", 0, 0xF81F, 0, 32, -1, 0xF81F},
        {"colour key", TRANS_COLOR, 0x1234, 0xFFFF, 32, -1, 0x1234},
        {"colour key skips the key", TRANS_COLOR, 0xF81F, 0x4321, 32, -1, 0x4321},
        {"layer alpha 16, white over black", ALPHA_LAYER, 0xFFFF, 0x0000, 16, -1, 0x7BEF},
        {"layer alpha 8", ALPHA_LAYER, 0xF800, 0x001F, 8, -1, 0x3817},
        {"layer alpha 0 draws nothing", ALPHA_LAYER, 0xFFFF, 0x1111, 0, -1, 0x1111},
        {"layer alpha 32 copies", ALPHA_LAYER, 0xF81F, 0x1111, 32, -1, 0xF81F},
        {"pixel alpha 8", ALPHA_PIXEL, 0xF800, 0x001F, 32, 8, 0x3817},
        {"pixel alpha 0 leaves", ALPHA_PIXEL, 0xF800, 0x001F, 32, 0, 0x001F},
        {"pixel alpha 32 copies", ALPHA_PIXEL, 0xF800, 0x001F, 32, 32, 0xF800},
        {"pixel alpha without plane copies", ALPHA_PIXEL, 0xF800, 0x001F, 32, -1, 0xF800},
        {"both alphas 16 x 16", ALPHA_LAYER | ALPHA_PIXEL, 0xF800, 0x001F, 16, 16, 0x3817},
        {"both alphas, key", TRANS_COLOR | ALPHA_LAYER | ALPHA_PIXEL, 0xF81F, 0x001F, 16, 16, 0x001F},
        {"key and layer alpha", TRANS_COLOR | ALPHA_LAYER, 0xFFFF, 0x0000, 16, -1, 0x7BEF},
        {"key and pixel alpha", TRANS_COLOR | ALPHA_PIXEL, 0xFFFF, 0x0000, 32, 16, 0x7BEF},
        {"50 % blend, white over black", 0x34, 0xFFFF, 0x0000, 32, -1, 0x7BEF},
        {"50 % blend leaves the key", 0x34, 0xF81F, 0x0000, 32, -1, 0x0000},
        {"lighten saturates red", BLT_LIGHTEN, 0xF800, 0xF800, 32, -1, 0xF000},
        {"lighten of 0 leaves", BLT_LIGHTEN, 0x0000, 0xFFFF, 32, -1, 0xFFFF},
        {"lighten drops the lowest bits", BLT_LIGHTEN, 0x0001, 0xFFFF, 32, -1, 0xF7DE},
        {"lighten scaled by layer alpha", BLT_LIGHTEN | ALPHA_LAYER, 0xFFFF, 0x0000, 16, -1, 0x73CE},
        {"lighten, scaled source 0 leaves", BLT_LIGHTEN | ALPHA_LAYER, 0x0001, 0xFFFF, 16, -1, 0xFFFF},
        {"lighten with key", BLT_LIGHTEN | TRANS_COLOR, 0xF81F, 0x0000, 32, -1, 0x0000},
        {"darken to 0", BLT_DARKEN, 0x0841, 0x0020, 32, -1, 0x0000},
        {"darken scaled by layer alpha", BLT_DARKEN | ALPHA_LAYER, 0xFFFF, 0xFFFF, 16, -1, 0x8410},
        {"darken scaled by both alphas", BLT_DARKEN | ALPHA_LAYER | ALPHA_PIXEL, 0xFFFF, 0xFFFF, 32, 16, 0x8410},
        {"darken with key", BLT_DARKEN | TRANS_COLOR, 0xF81F, 0xFFFF, 32, -1, 0xFFFF},
        // No unscaled mode for these: nothing changes.
        {"lighten with pixel alpha", BLT_LIGHTEN | ALPHA_PIXEL, 0xFFFF, 0x1111, 32, 16, 0x1111},
        {"darken with pixel alpha alone", BLT_DARKEN | ALPHA_PIXEL, 0xFFFF, 0x1111, 32, 16, 0x1111},
        {"lighten and darken", BLT_LIGHTEN | BLT_DARKEN, 0xFFFF, 0x1111, 32, -1, 0x1111},
        {"semi without key", ALPHA_SEMI, 0xFFFF, 0x1111, 32, -1, 0x1111},
        {"mirrored", FLIP_HORIZONTAL, 0xFFFF, 0x1111, 32, -1, 0x1111},
        {"turned", ROTATE_90 | TRANS_COLOR, 0xFFFF, 0x1111, 32, -1, 0x1111},
        {"colour correction as sprite flag", COLORCORRECT, 0xFFFF, 0x1111, 32, -1, 0x1111},
        // Not part of the mode.
        {"ALPHA_AUTO, grab and invisible bits", ALPHA_AUTO | INVISIBLE, 0x1234, 0, 32, -1, 0x1234},
    };
    // Each case makes its own sprite and canvas, so no case depends on another.
    for (const BlendCase& c : cases) CheckUnscaled(c);
}

// Draws a white darken sprite with pixel alpha 16 over white at layer alpha 31 and then 32, and
// compares each result with RefPixel.
TEST(BlitterTest, DarkenWithPixelAlphaStaysVisibleAtFullLayerAlpha) {
    // A fade of the layer alpha up to 32 must not make the sprite vanish on its last step.
    const uint32_t flags = BLT_DARKEN | ALPHA_LAYER | ALPHA_PIXEL;
    for (int32_t layer : {31, 32}) {
        auto sprite = MakeSprite(MakeBitmap(1, 1, {0xFFFF}, {16}), flags);
        sprite->alpha = static_cast<uint8_t>(layer);
        Canvas canvas(1, 1, 0xFFFF);
        BlitSpriteUnscaled(canvas.Target(), *sprite, canvas.Clip());
        // The expected value comes from the reference model for the darken mode with both alphas,
        // at the same layer and pixel alpha.
        EXPECT_EQ(canvas.At(0, 0), RefPixel(0x2003, 0xFFFF, 0xFFFF, static_cast<uint32_t>(layer), 16)) << layer;
        // Darkening white over white at full layer alpha has to change the pixel; an unchanged
        // 0xFFFF would mean the sprite vanished.
        EXPECT_NE(canvas.At(0, 0), 0xFFFF) << layer;
    }
}

// Covers 16 modes × 28 rounds on each kernel setting; round % 7 cycles the seven widths, so each
// width gets four rounds per mode.
TEST(BlitterTest, EveryModeMatchesTheChannelModel) {
    const uint32_t modes[] = {0x0,    0x1,    0x2,    0x3,    0x10,   0x11,   0x12,  0x13,
                              0x34,   0x1000, 0x1001, 0x1010, 0x2000, 0x2001, 0x2003, 0x2010};
    // Rows of whole blocks of eight, sixteen and thirty-two, blocks with a rest, and rows shorter
    // than a block; on the AVX2 kernels (where the processor has them) and the eight-pixel ones.
    const int widths[] = {23, 9, 16, 5, 37, 32, 53}, h = 3;
    // The second pass reuses the saved setting, so it runs the AVX2 rows only where they were
    // already switched on; otherwise it repeats the plain pass.
    const bool saved = blit::BlitUseAvx2;
    for (const bool avx2 : {false, saved}) {
        blit::BlitUseAvx2 = avx2;
        // Reseeded for each kernel pass, so both passes draw exactly the same pixels, alphas and
        // layer values.
        Random random{12345};
        for (uint32_t mode : modes) {
            for (int round = 0; round < 28; ++round) {
                const int w = widths[round % 7];
                std::vector<uint16_t> src(w * h), dst(w * h);
                std::vector<uint8_t> alpha(w * h);
                for (int i = 0; i < w * h; ++i) {
                    src[i] = random.Pixel();
                    dst[i] = random.Pixel();
                    alpha[i] = random.Alpha();
                }
                // Layer alpha stays in 1..31, a real blend; the 0 and 32 ends are covered by the
                // table above.
                const uint32_t layer = 1 + random.Next() % 31;
                auto sprite = MakeSprite(MakeBitmap(w, h, src, alpha), mode);
                sprite->alpha = static_cast<uint8_t>(layer);
                Canvas canvas(w, h);
                // Starts from random destination pixels so that blending, adding and subtracting
                // all have something to act on.
                canvas.pixels = dst;
                BlitSpriteUnscaled(canvas.Target(), *sprite, canvas.Clip());
                for (int i = 0; i < w * h; ++i) {
                    ASSERT_EQ(canvas.pixels[i], RefPixel(mode, src[i], dst[i], layer, alpha[i]))
                        << std::hex << "mode 0x" << mode << " src 0x" << src[i] << " dst 0x" << dst[i] << std::dec
                        << " layer " << layer << " alpha " << int(alpha[i]) << " at " << i << " avx2 " << avx2;
                }
            }
        }
    }
    // Restores the setting so later tests run on the kernels chosen before this test.
    blit::BlitUseAvx2 = saved;
}

// The sprite at (5, 4) minus the offset (1, 1) puts an ungrabbed sprite at (4, 3). GRAB_RIGHT
// takes away the width 3, giving left 1. GRAB_HCENTER takes away 3 / 2 = 1, giving 3. GRAB_BOTTOM
// takes away the height 2, and GRAB_VCENTER takes away 1.
TEST(BlitterTest, PlacementGrabAndClip) {
    struct Case {
        uint32_t grab;
        int32_t left, top;  // where the 3 x 2 sprite at (5, 4) lands with offset (1, 1)
    };
    const Case cases[] = {
        {0, 4, 3},
        {GRAB_RIGHT, 1, 3},
        {GRAB_HCENTER, 3, 3},
        {GRAB_RIGHT | GRAB_HCENTER, 4, 3},  // both bits of a pair: the left edge
        {GRAB_BOTTOM, 4, 1},
        {GRAB_VCENTER, 4, 2},
        {GRAB_CENTER, 3, 2},
        {GRAB_BOTTOM | GRAB_VCENTER, 4, 3},
    };
    for (const Case& c : cases) {
        // Pixels 1..6 let the test name the corner it sees: 1 is the top-left and 6 the
        // bottom-right at (left + 2, top + 1).
        auto sprite = MakeSprite(MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6}), c.grab, 5, 4);
        Canvas canvas(10, 8);
        SpriteClip clip = canvas.Clip();
        clip.offsetX = clip.offsetY = 1;
        BlitSpriteUnscaled(canvas.Target(), *sprite, clip);
        EXPECT_EQ(canvas.At(c.left, c.top), 1) << std::hex << c.grab;
        EXPECT_EQ(canvas.At(c.left + 2, c.top + 1), 6) << std::hex << c.grab;
        // Exactly six non-zero pixels means the whole 3 x 2 sprite was drawn and nothing else.
        int drawn = 0;
        for (uint16_t p : canvas.pixels) drawn += p != 0;
        EXPECT_EQ(drawn, 6) << std::hex << c.grab;
    }

    // Only the clip changes: a clip of one row and two columns inside the sprite.
    auto sprite = MakeSprite(MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6}), 0, 2, 2);
    Canvas canvas(6, 5, 0xAAAA);
    // The fields are offsets, then top, left, right and bottom. The sprite covers x 2..4 and y
    // 2..3, and the clip keeps x 3..4 of row 3 only, which shows pixels 5 and 6.
    BlitSpriteUnscaled(canvas.Target(), *sprite, SpriteClip{0, 0, 3, 3, 5, 4});
    EXPECT_EQ(canvas.Row(2), std::vector<uint16_t>(6, 0xAAAA));
    EXPECT_EQ(canvas.Row(3), (std::vector<uint16_t>{0xAAAA, 0xAAAA, 0xAAAA, 5, 6, 0xAAAA}));
}

TEST(BlitterTest, FramesAndFramesTallerThanTheImage) {
    // Three frames of two rows: frame 1 shows rows 2 and 3.
    auto sprite = MakeSprite(MakeBitmap(2, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0);
    // Frame height 2, frame 1: the offset is 1 × 2 rows × width 2 = 4 pixels, which starts at
    // pixel 5.
    UseFrames(*sprite, 2, 1);
    EXPECT_EQ(sprite->frameOffset, 4);
    Canvas canvas(2, 3, 0xAAAA);
    BlitSpriteUnscaled(canvas.Target(), *sprite, canvas.Clip());
    // The canvas is three rows tall, so the third row shows that only the two frame rows were
    // drawn.
    EXPECT_EQ(canvas.pixels, (std::vector<uint16_t>{5, 6, 7, 8, 0xAAAA, 0xAAAA}));

    // A frame height beyond the image reads only the rows there are.
    auto tall = MakeSprite(MakeBitmap(2, 2, {1, 2, 3, 4}), 0);
    // The frame height is raised to 5 on an image of two rows; the draw must stop after row 1,
    // leaving the rest of the canvas at 0xAAAA.
    tall->data->Stripes = 5;
    tall->height = 5;
    Canvas big(2, 6, 0xAAAA);
    BlitSpriteUnscaled(big.Target(), *tall, big.Clip());
    EXPECT_EQ(big.pixels, (std::vector<uint16_t>{1, 2, 3, 4, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA,
                                                 0xAAAA}));
    Canvas zoomed(4, 12, 0xAAAA);
    tall->flags = RZ_ZOOMED;
    tall->zoom = 2048;
    // Zoom 2048 doubles the two real rows to four: (3, 3) shows image pixel (1, 1) = 4, and row 4
    // stays untouched.
    BlitSpriteZoomed(zoomed.Target(), *tall, zoomed.Clip());
    EXPECT_EQ(zoomed.At(3, 3), 4);
    EXPECT_EQ(zoomed.At(0, 4), 0xAAAA);
}

// The same pixel is added over black and subtracted over white, so the choice follows the
// destination under the sprite.
TEST(BlitterTest, DynamicBlendFollowsTheGround) {
    auto sprite = MakeSprite(MakeBitmap(2, 1, {0x0841, 0x0841}), BLT_DYNAMIC | TRANS_COLOR);
    Canvas dark(2, 1, 0x0000);
    BlitSpriteUnscaled(dark.Target(), *sprite, dark.Clip());
    EXPECT_EQ(dark.At(0, 0), RefSatAdd(0x0841, 0));
    Canvas bright(2, 1, 0xFFFF);
    BlitSpriteUnscaled(bright.Target(), *sprite, bright.Clip());
    EXPECT_EQ(bright.At(0, 0), RefSatSub(0x0841, 0xFFFF));
    // The draw must leave the flags unchanged, so each later draw chooses again from its own
    // ground.
    EXPECT_EQ(sprite->flags, BLT_DYNAMIC | TRANS_COLOR);

    // Mean brightness exactly at the border: 128 darkens, just below lightens.
    auto one = MakeSprite(MakeBitmap(1, 1, {0x0841}), BLT_DYNAMIC);
    // The existing comment gives these channels on a 0..255 scale.
    Canvas mid(1, 1, 0x8410);  // channels 128, 128, 128
    BlitSpriteUnscaled(mid.Target(), *one, mid.Clip());
    EXPECT_EQ(mid.At(0, 0), RefSatSub(0x0841, 0x8410));
    Canvas below(1, 1, 0x7BEF);  // 120, 124, 120
    BlitSpriteUnscaled(below.Target(), *one, below.Clip());
    EXPECT_EQ(below.At(0, 0), RefSatAdd(0x0841, 0x7BEF));

    // A zoomed sprite has no dynamic mode.
    one->flags = BLT_DYNAMIC | RZ_ZOOMED;
    Canvas z(1, 1, 0x1111);
    // With RZ_ZOOMED the dynamic mode draws nothing, and the pixel keeps 0x1111.
    BlitSpriteZoomed(z.Target(), *one, z.Clip());
    EXPECT_EQ(z.At(0, 0), 0x1111);
}

// Without an alpha plane, ALPHA_PIXEL is removed from the flags during the draw and stays removed
// afterwards; ALPHA_LAYER is kept.
TEST(BlitterTest, AlphaPixelIsClearedForGoodWithoutAlphaPlane) {
    auto plain = MakeSprite(MakeBitmap(1, 1, {5}), ALPHA_PIXEL | ALPHA_LAYER);
    plain->alpha = 16;
    Canvas canvas(1, 1);
    BlitSpriteUnscaled(canvas.Target(), *plain, canvas.Clip());
    EXPECT_EQ(plain->flags, ALPHA_LAYER);
    auto withAlpha = MakeSprite(MakeBitmap(1, 1, {5}, {32}), ALPHA_PIXEL);
    // With an alpha plane the flag survives the draw.
    BlitSpriteUnscaled(canvas.Target(), *withAlpha, canvas.Clip());
    EXPECT_EQ(withAlpha->flags, ALPHA_PIXEL);
}

// Uses a layer whose Draw does nothing, so that BlitSprite has position, size and scroll to build
// the clip from.
TEST(BlitterTest, DispatcherBuildsTheClipFromTheLayer) {
    struct TestLayer : Layer {
        void Draw(DrawTarget&) override {}
    } layer;
    layer.x = 2;
    layer.y = 1;
    layer.width = 3;
    layer.height = 2;
    layer.scrollX = 1;
    layer.scrollY = 0;
    // At content (1, 0) the sprite shows at layer position (2, 1) on the target.
    auto sprite = MakeSprite(MakeBitmap(4, 3, std::vector<uint16_t>(12, 7)), 0, 1, 0);
    Canvas canvas(8, 5);
    // The layer spans x 2..4 and y 1..2; with scroll 1 the sprite at content x 1 starts at the
    // layer's left edge.
    BlitSprite(&layer, canvas.Target(), *sprite, nullptr);
    int drawn = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            if (canvas.At(x, y)) {
                ++drawn;
                EXPECT_TRUE(x >= 2 && x < 5 && y >= 1 && y < 3) << x << "," << y;
            }
    // The 4 x 3 sprite is cut to the 3 x 2 layer area, which is six pixels.
    EXPECT_EQ(drawn, 6);

    // The high-quality zoom has no place here; other zoom modes dispatch.
    sprite->flags = RZ_HQZOOMED | TRANS_COLOR;
    Canvas hq(8, 5);
    // With no layer and RZ_HQZOOMED, nothing reaches (1, 0).
    BlitSprite(nullptr, hq.Target(), *sprite, nullptr);
    EXPECT_EQ(hq.At(1, 0), 0);
    sprite->flags = RZ_ZOOMED;
    // Zoom 512 halves the 4 x 3 sprite to 2 x 2 at its own position (1, 0), so pixels (1, 0) and
    // (2, 1) are drawn and (3, 0) is not.
    sprite->zoom = 512;
    BlitSprite(nullptr, hq.Target(), *sprite, nullptr);
    EXPECT_EQ(hq.At(1, 0), 7);
    EXPECT_EQ(hq.At(2, 1), 7);
    EXPECT_EQ(hq.At(3, 0), 0);
}

}  // namespace
