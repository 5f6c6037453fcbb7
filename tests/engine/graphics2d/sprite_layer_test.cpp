/*
 * Tests for SpriteLayer. They cover drawing through the blitters, placement by layer position,
 * size and scroll, depth order, AddSprite's handling of position, flags and frame, dirty-cell
 * marking in a View, and creating sprites from description files. Drawing tests compare the
 * layer's output pixel for pixel with a reference sprite drawn on a second canvas by the blitter
 * the case expects. Mark tests add the layer to a View, then call Update and ClearDirty so that
 * only later changes show, and compare the View's dirtyGrid with rectangles built by Marked.
 */
#include "engine/graphics2d/sprite_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics2d/view.h"
#include "device/globals.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/engine/graphics2d/blit_test_support.h"
#include "tests/engine/graphics2d/compositor_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/writers/bmp_writer.h"

namespace {

using namespace SpriteFlags;
using blit_test::Canvas;
using compositor_test::Marked;
using compositor_test::SameCells;

// 8 x 6 pixels, every one different, no key colour.
Bitmap* PatternBitmap(int32_t w = 8, int32_t h = 6) {
    // The pixel at index i is 0x0841 × (i + 1) + 0x1000, kept to 16 bits. Index 0 gives 0x1841.
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(0x0841 * (i + 1) + 0x1000);
    return blit_test::MakeBitmap(w, h, px);
}

// Ownership is released from MakeSprite's holder because AddSprite takes a plain pointer. Tests
// that use RemoveSprite delete the sprite themselves.
Sprite* NewSprite(uint32_t flags, int32_t x, int32_t y, Bitmap* image = nullptr) {
    return blit_test::MakeSprite(image ? image : PatternBitmap(), flags, x, y).release();
}

// The rectangle GetRect gives at the layer's origin. The mark tests use it as the area a sprite
// should dirty.
Rect RectOf(const Sprite& s, const SpriteLayer& layer) {
    Rect r;
    s.GetRect(r, layer.OriginX(), layer.OriginY());
    return r;
}

// Names the reference blitter a case expects. UnscaledCentred is the unscaled blitter with the
// anchor replaced by GRAB_CENTER.
enum class Blit { None, Unscaled, UnscaledCentred, Zoomed, ZoomedHQ, RotoZoomed };

// The cases show the following: INVISIBLE or layer alpha 0 draws nothing, and zoom 1024 draws
// unscaled under RZ_ZOOMED or RZ_HQZOOMED. RZ_ROTOZOOMED at 1024 with no rotation draws unscaled
// but centred, overriding GRAB_BOTTOM and GRAB_RIGHT. Both zoom flags together at 512 draw
// nothing.
TEST(SpriteLayerDrawTest, ZoomModeChoosesTheBlitter) {
    struct Case {
        uint32_t flags;
        int32_t zoom, rotation, alpha;
        Blit blit;
    } cases[] = {
        {0, 1024, 0, 32, Blit::Unscaled},
        {INVISIBLE, 1024, 0, 32, Blit::None},
        {ALPHA_LAYER, 1024, 0, 0, Blit::None},
        {ALPHA_LAYER, 1024, 0, 1, Blit::Unscaled},
        {RZ_HQZOOMED, 1024, 0, 32, Blit::Unscaled},
        {RZ_HQZOOMED | TRANS_COLOR, 512, 0, 32, Blit::ZoomedHQ},  // HQ and rotozoom draw keyed modes
        {RZ_ZOOMED, 1024, 0, 32, Blit::Unscaled},
        {RZ_ZOOMED, 2048, 0, 32, Blit::Zoomed},
        {RZ_ZOOMED | RZ_ROTOZOOMED, 1024, 0, 32, Blit::Unscaled},
        {RZ_ROTOZOOMED, 1024, 0, 32, Blit::UnscaledCentred},
        {RZ_ROTOZOOMED | GRAB_BOTTOM | GRAB_RIGHT, 1024, 0, 32, Blit::UnscaledCentred},
        {RZ_ROTOZOOMED | TRANS_COLOR, 1024, 45 << 16, 32, Blit::RotoZoomed},
        {RZ_ROTOZOOMED | TRANS_COLOR, 1536, 0, 32, Blit::RotoZoomed},
        {RZ_ZOOMED | RZ_ROTOZOOMED, 512, 0, 32, Blit::None},
        {0x400, 512, 0, 32, Blit::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " zoom " << c.zoom);
        SpriteLayer layer;
        layer.SetSize(40, 40);
        Sprite* s = NewSprite(c.flags, 20, 20);
        s->zoom = c.zoom;
        s->rotation = c.rotation;
        s->alpha = static_cast<uint8_t>(c.alpha);
        layer.AddSprite(s, 20, 20, 0, 0, 0, 0);
        Canvas got(40, 40, 0x4321);
        DrawTarget t = got.Target();
        layer.Draw(t);
        // Draw may change the anchor bits while it blits, but the flags must read as before
        // afterwards.
        EXPECT_EQ(s->flags, c.flags);  // the lent anchor is given back

        Canvas want(40, 40, 0x4321);
        auto ref = blit_test::MakeSprite(PatternBitmap(), c.flags, 20, 20);
        ref->zoom = c.zoom;
        ref->rotation = c.rotation;
        ref->alpha = static_cast<uint8_t>(c.alpha);
        const SpriteClip clip = want.Clip();
        switch (c.blit) {
            case Blit::None:
                break;
            case Blit::Unscaled:
                BlitSpriteUnscaled(want.Target(), *ref, clip);
                break;
            case Blit::UnscaledCentred:
                ref->flags = (c.flags & ~(GRAB_BOTTOM | GRAB_RIGHT)) | GRAB_CENTER;
                BlitSpriteUnscaled(want.Target(), *ref, clip);
                break;
            case Blit::Zoomed:
                BlitSpriteZoomed(want.Target(), *ref, clip);
                break;
            case Blit::ZoomedHQ:
                BlitSpriteZoomedHQ(want.Target(), *ref, clip);
                break;
            case Blit::RotoZoomed:
                BlitSpriteRotoZoomed(want.Target(), *ref, clip);
                break;
        }
        EXPECT_EQ(got.pixels, want.pixels);
        // Cases that draw must also change the canvas, so that two untouched canvases cannot pass
        // the comparison by accident.
        if (c.blit != Blit::None) {
            EXPECT_NE(got.pixels, Canvas(40, 40, 0x4321).pixels);
        }
    }
}

// For each anchor, with no zoom flag, RZ_ZOOMED or RZ_ROTOZOOMED, the layer must draw what the
// unscaled blitter draws. Rotozoom uses the centre anchor. The clip spans x 10..20 and y 12..19,
// and the 7 × 5 sprite is moved so that it crosses each clip edge.
TEST(SpriteLayerDrawTest, EveryAnchorDrawsWhatTheBlitterDrawsNearTheClipEdges) {
    const uint32_t anchors[] = {0, GRAB_RIGHT, GRAB_HCENTER, GRAB_BOTTOM, GRAB_VCENTER, GRAB_CENTER,
                                GRAB_BOTTOM | GRAB_RIGHT, GRAB_RIGHT | GRAB_HCENTER};
    const Rect clip{10, 12, 20, 19};
    for (uint32_t anchor : anchors) {
        for (uint32_t zoomMode : {0u, RZ_ZOOMED, RZ_ROTOZOOMED}) {
            for (int32_t sy = 0; sy < 32; sy += 3) {
                for (int32_t sx = 0; sx < 32; ++sx) {
                    SpriteLayer layer;
                    layer.SetSize(32, 32);
                    Sprite* s = NewSprite(anchor | zoomMode, 0, 0, PatternBitmap(7, 5));
                    layer.AddSprite(s, sx, sy, 0, 0, 0, 0);
                    Canvas got(32, 32, 1);
                    DrawTarget t = got.Target();
                    t.clip = clip;
                    layer.Draw(t);

                    Canvas want(32, 32, 1);
                    auto ref = blit_test::MakeSprite(PatternBitmap(7, 5), zoomMode == RZ_ROTOZOOMED ? GRAB_CENTER : anchor, sx, sy);
                    BlitSpriteUnscaled(want.Target(), *ref, SpriteClip{0, 0, clip.top, clip.left, clip.right, clip.bottom});
                    ASSERT_EQ(got.pixels, want.pixels) << std::hex << anchor << " " << zoomMode << std::dec << " at " << sx
                                                       << "," << sy;
                }
            }
        }
    }
}

// Content lands at the layer position minus the scroll: (10 - 3, 5 - 2) = (7, 3). Only the part
// inside the layer's 12 × 8 area is drawn. Canvas pixel (10, 5) is sprite pixel (3, 2), index 3 +
// 2 × 8 = 19, which has value 0x0841 × 20 + 0x1000.
TEST(SpriteLayerDrawTest, PositionScrollAndLayerAreaPlaceTheSprites) {
    SpriteLayer layer;
    layer.SetPosition(10, 5);
    layer.SetSize(12, 8);
    layer.SetScroll(3, 2);
    // Content (sx, sy) shows at (sx + 7, sy + 3); the layer covers (10, 5) to (22, 13).
    layer.AddSprite(NewSprite(0, 0, 0), 0, 0, 0, 0, 0, 0);
    Canvas frame(40, 30, 0);
    DrawTarget t = frame.Target();
    layer.Draw(t);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool inSprite = x >= 7 && x < 15 && y >= 3 && y < 9;
            const bool inLayer = x >= 10 && x < 22 && y >= 5 && y < 13;
            ASSERT_EQ(frame.At(x, y) != 0, inSprite && inLayer) << x << "," << y;
        }
    EXPECT_EQ(frame.At(10, 5), static_cast<uint16_t>(0x0841 * (3 + 2 * 8 + 1) + 0x1000));
}

// The sprite at depth 9 is drawn last. The two at depth 4 keep their insertion order, so second
// covers first where they overlap.
TEST(SpriteLayerDrawTest, HigherDepthsDrawOverLowerOnesAndEqualDepthsKeepTheirOrder) {
    SpriteLayer layer;
    layer.SetSize(10, 10);
    auto solid = [](uint16_t c) { return blit_test::MakeBitmap(4, 4, std::vector<uint16_t>(16, c)); };
    Sprite* top = NewSprite(0, 0, 0, solid(3));
    Sprite* first = NewSprite(0, 0, 0, solid(1));
    Sprite* second = NewSprite(0, 0, 0, solid(2));
    layer.AddSprite(top, 2, 2, 9, 0, 0, 0);
    layer.AddSprite(first, 0, 0, 4, 0, 0, 0);
    layer.AddSprite(second, 1, 1, 4, 0, 0, 0);
    Canvas frame(10, 10, 0);
    DrawTarget t = frame.Target();
    layer.Draw(t);
    EXPECT_EQ(frame.At(0, 0), 1);
    EXPECT_EQ(frame.At(1, 1), 2);
    EXPECT_EQ(frame.At(3, 3), 3);
    // A change of depth moves the sprite in the order.
    top->SetPosition(Sprite::kKeep, Sprite::kKeep, 0);
    layer.Draw(t);
    EXPECT_EQ(frame.At(3, 3), 2);
    EXPECT_EQ(layer.sprites[0], top);
}

// The arguments are position, depth, frame, flags to add and flags to remove. Here RZ_ZOOMED is
// added and ALPHA_LAYER removed. Frame 0 keeps the current frame, and a null sprite is ignored.
TEST(SpriteLayerTest, AddSpriteTakesPositionFlagsAndFrame) {
    SpriteLayer layer;
    Sprite* s = NewSprite(TRANS_COLOR | ALPHA_LAYER, 0, 0, PatternBitmap(2, 8));
    blit_test::UseFrames(*s, 2, 3);
    layer.AddSprite(s, 5, 6, 7, 0, RZ_ZOOMED, ALPHA_LAYER);
    EXPECT_EQ(s->frame, 3);  // frame 0 keeps the current frame
    EXPECT_EQ(s->flags, TRANS_COLOR | RZ_ZOOMED);
    EXPECT_EQ(s->x, 5);
    EXPECT_EQ(s->z, 7);
    EXPECT_EQ(s->layer, &layer);
    Sprite* t = NewSprite(0, 0, 0, PatternBitmap(2, 8));
    blit_test::UseFrames(*t, 2, 0);
    layer.AddSprite(t, 0, 0, 0, 2, 0, 0);
    EXPECT_EQ(t->frame, 2);
    layer.AddSprite(nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(layer.sprites.Count(), 2);
}

// The view is 240 × 320, and Expect marks the given rectangles on a grid of that area.
class SpriteLayerMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.SetSize(240, 320);
        layer = new SpriteLayer;
        view.AddLayer(layer, 100);
        layer->Update();  // the layer was marked whole when added
        view.ClearDirty();
    }
    DirtyGrid Expect(const std::vector<Rect>& rects) const { return Marked({0, 0, 240, 320}, rects); }

    View view;
    SpriteLayer* layer;
};

// Two moves before one Update mark only the first old and the last new rectangle. The stop at
// (120, 150) is not marked, and Update clears the sprite's changed flag.
TEST_F(SpriteLayerMarkTest, MovingTwiceMarksTheFirstOldAndTheLastNewRectangle) {
    Sprite* s = NewSprite(0, 0, 0);
    layer->AddSprite(s, 8, 10, 0, 0, 0, 0);
    const Rect start = RectOf(*s, *layer);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({start})));
    layer->Update();
    view.ClearDirty();

    s->SetPosition(120, 150, 0);
    s->SetPosition(200, 290, 0);
    const Rect end = RectOf(*s, *layer);
    layer->Update();
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({start, end})));
    EXPECT_EQ(s->changed, 0);

    // Nothing changed: the next update marks nothing.
    view.ClearDirty();
    layer->Update();
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({})));
}

// While the whole layer is marked, a moving sprite adds no cells. Update then clears both the
// sprite's flag and wholeLayerDirty without marking anything.
TEST_F(SpriteLayerMarkTest, WholeLayerMarkSwallowsSingleSpriteMarks) {
    Sprite* s = NewSprite(0, 0, 0);
    layer->AddSprite(s, 8, 10, 0, 0, 0, 0);
    layer->Invalidate();
    view.ClearDirty();
    s->SetPosition(100, 100, 0);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({})));
    layer->Update();  // clears the flags without marking
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({})));
    EXPECT_EQ(s->changed, 0);
    EXPECT_EQ(layer->wholeLayerDirty, 0);
}

// Clear marks each sprite's rectangle when there are 19 sprites. At 20 it marks the whole layer
// and sets wholeLayerDirty instead. The Update and ClearDirty at the end of each pass reset the
// state for the next count.
TEST_F(SpriteLayerMarkTest, ClearMarksEachSpriteBelowTwentyAndTheLayerFromTwenty) {
    for (int count : {19, 20}) {
        std::vector<Rect> rects;
        for (int i = 0; i < count; ++i) {
            Sprite* s = NewSprite(0, 0, 0);
            layer->AddSprite(s, (i % 8) * 30, (i / 8) * 40, i, 0, 0, 0);
            rects.push_back(RectOf(*s, *layer));
        }
        view.ClearDirty();
        layer->Clear();
        EXPECT_EQ(layer->sprites.Count(), 0);
        if (count < 20) {
            EXPECT_TRUE(SameCells(view.dirtyGrid, Expect(rects)));
        } else {
            EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({{0, 0, 240, 320}})));
            EXPECT_EQ(layer->wholeLayerDirty, 1);
        }
        layer->Update();
        view.ClearDirty();
    }
}

// Both calls mark the sprite's rectangle. RemoveSprite also clears the sprite's layer and leaves
// it to the caller, which is why b is deleted here.
TEST_F(SpriteLayerMarkTest, DeleteAndRemoveMarkTheSpriteAndRemoveHandsItBack) {
    Sprite* a = NewSprite(0, 0, 0);
    Sprite* b = NewSprite(0, 0, 0);
    layer->AddSprite(a, 16, 20, 0, 0, 0, 0);
    layer->AddSprite(b, 100, 200, 0, 0, 0, 0);
    const Rect ra = RectOf(*a, *layer), rb = RectOf(*b, *layer);
    layer->Update();
    view.ClearDirty();
    layer->DeleteSprite(a);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({ra})));
    view.ClearDirty();
    layer->RemoveSprite(b);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({rb})));
    EXPECT_EQ(b->layer, nullptr);
    EXPECT_EQ(layer->sprites.Count(), 0);
    b->SetPosition(0, 0, 0);  // a free sprite marks nothing anywhere
    delete b;
}

// Scrolling the view passes the scroll to the layer and marks the whole layer.
TEST_F(SpriteLayerMarkTest, ScrollRedrawsTheWholeLayer) {
    layer->AddSprite(NewSprite(0, 0, 0), 8, 10, 0, 0, 0, 0);
    layer->Update();
    view.ClearDirty();
    view.SetScroll(4, 0);
    EXPECT_EQ(layer->scrollX, 4);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Expect({{0, 0, 240, 320}})));
}

// keepReleased keeps preloaded descriptions cached at count 0 so their entries can be found.
class SpriteLayerFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        file_test::WriteProgramFile("img/dot.bmp", bmpwriter::Rgb24(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}));
        file_test::WriteProgramFile("img/dot.spr", "bmp = \"img/dot.bmp\"\nDefFlags = TRANS_COLOR\n");
        fs_ = new FileSystem;
        TheBitmapCache = new BitmapCache(fs_);
        TheSpriteDataCache = new SpriteDataCache(fs_, TheBitmapCache);
        TheSpriteDataCache->keepReleased = true;
    }
    void TearDown() override {
        testing_support::DestroyEngineGlobals();
        delete fs_;
        AppSuspended = 0;
    }
    FileSystem* fs_ = nullptr;
};

// The loaded DefFlags lose TRANS_COLOR and gain ALPHA_LAYER. The sprite is marked only at the next
// Update, over its 2 × 2 area at (50, 60).
TEST_F(SpriteLayerFileTest, CreateSpriteLoadsAndIsMarkedAtTheNextUpdate) {
    View view;
    view.SetSize(240, 320);
    auto* layer = new SpriteLayer;
    view.AddLayer(layer, 0);
    layer->Update();
    view.ClearDirty();
    Sprite* s = layer->CreateSprite(u"img/dot.spr", 50, 60, 3, 0, ALPHA_LAYER, TRANS_COLOR);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->flags, ALPHA_LAYER);
    EXPECT_EQ(s->layer, layer);
    DirtyGrid clean;
    clean.Reset({0, 0, 240, 320});
    EXPECT_TRUE(SameCells(view.dirtyGrid, clean));
    layer->Update();
    EXPECT_TRUE(SameCells(view.dirtyGrid, Marked({0, 0, 240, 320}, {{50, 60, 52, 62}})));
}

// code starts at -1, so only the fatal exit with code 0 passes.
TEST_F(SpriteLayerFileTest, MissingRequiredSpriteEndsTheProgram) {
    SpriteLayer layer;
    int code = -1;
    try {
        layer.CreateSprite(u"img/none.spr", 0, 0, 0, 0, 0, 0);
    } catch (const host::headless::ProcessExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0);
}

// A missing file shows no message box. A present one stays cached with count 0.
TEST_F(SpriteLayerFileTest, PreloadKeepsTheDescriptionAndForgivesAMissingFile) {
    PreloadSprite(u"img/none.spr");
    EXPECT_TRUE(host::headless::Boxes().empty());
    PreloadSprite(u"img/dot.spr");
    const int32_t entry = TheSpriteDataCache->FindEntry(u"img/dot.spr", 0);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(TheSpriteDataCache->Entry(entry)->count, 0);
}

}  // namespace
