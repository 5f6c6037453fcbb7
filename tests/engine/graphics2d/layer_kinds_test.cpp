// Background, filter and callback layers.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/graphics2d/background_layer.h"
#include "engine/graphics2d/callback_layer.h"
#include "engine/graphics2d/filter_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/scene_node.h"
#include "tests/engine/graphics2d/compositor_test_support.h"

namespace {

using namespace compositor_test;

// The clip is copied into the target, so a temporary rectangle is enough.
DrawTarget Clipped(Frame& c, const Rect& clip) { return c.Target(&clip); }

// Every pixel outside the rectangle still holds the fill.
void ExpectOutsideUnchanged(const Frame& c, const Rect& r, uint16_t fill) {
    // An ASSERT failure here returns from this helper only, and the calling test goes on.
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
                ASSERT_EQ(c.At(x, y), fill) << x << "," << y;
            }
}

TEST(BackgroundLayerTest, FillsExactlyTheClip) {
    struct Case {
        uint16_t colour;
        Rect clip;
    } cases[] = {
        {0xF800, {3, 4, 17, 9}},
        {0x0000, {3, 4, 17, 9}},       // part of each row
        {0x0841, {2, 1, 19, 3}},       // a row of sixteen and one
        {0x0000, {0, 5, 40, 12}},      // whole frame rows, cleared in one go
        {0x0000, {0, 5, 39, 12}},      // all but the last column
        {0x1234, {1, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        // The fill 0xABCD differs from every case colour, so any pixel left untouched shows.
        Frame frame(40, 30, 0xABCD);
        BackgroundLayer layer;
        layer.colour = c.colour;
        DrawTarget t = Clipped(frame, c.clip);
        layer.Draw(t);
        for (int32_t y = c.clip.top; y < c.clip.bottom; ++y)
            for (int32_t x = c.clip.left; x < c.clip.right; ++x) ASSERT_EQ(frame.At(x, y), c.colour);
        ExpectOutsideUnchanged(frame, c.clip, 0xABCD);
    }
}

TEST(BackgroundLayerTest, RowsWiderThanAnyBufferAreFilledWhole) {
    Frame frame(1500, 3, 0);
    BackgroundLayer layer;
    layer.colour = 0x07E0;
    DrawTarget t = Clipped(frame, {0, 0, 1500, 3});
    layer.Draw(t);
    for (uint16_t p : frame.pixels) ASSERT_EQ(p, 0x07E0);
}

TEST(BackgroundLayerTest, SetColorMarksTheWholeLayer) {
    View view;
    view.SetSize(240, 320);
    auto* layer = new BackgroundLayer;
    view.AddLayer(layer, 0);
    EXPECT_EQ(layer->width, 240);  // follows the view's size
    // Clearing first means only the marks made by SetColor are counted.
    view.ClearDirty();
    layer->SetColor(0x001F);
    EXPECT_EQ(layer->colour, 0x001F);
    EXPECT_EQ(DirtyCells(view.dirtyGrid), 31 * 32);  // 240 of the grid's 256 columns, all rows
}

// Channel by channel, as the filter is meant to compute.
uint16_t RefFilter(uint16_t p, uint16_t k, uint32_t level) {
    // Integer division truncates; for white under black at level 1, channels 31, 63, 31 become
    // 31*31/32 = 30, 63*31/32 = 61 and 30.
    return Pack((R(k) * level + R(p) * (32 - level)) / 32, (G(k) * level + G(p) * (32 - level)) / 32,
                (B(k) * level + B(p) * (32 - level)) / 32);
}

TEST(FilterLayerTest, KnownValues) {
    struct Case {
        uint16_t pixel, colour;
        int32_t level;
        uint16_t expected;
    } cases[] = {
        {0xFFFF, 0x0000, 16, 0x7BEF},  // every channel halved
        {0x1234, 0xFFFF, 32, 0xFFFF},  // all filter colour
        {0x1234, 0x0000, 32, 0x0000},  // black
        {0x1234, 0x0000, 0, 0x1234},
        {0x0000, 0xF800, 16, 0x7800},
        {0xFFFF, 0x0000, 1, Pack(30, 61, 30)},
    };
    for (const Case& c : cases) {
        // Each case checks both the per-pixel function and a layer Draw over a whole 4 by 4 frame,
        // read at (2, 2).
        EXPECT_EQ(FilterPixel(c.pixel, c.colour, c.level), c.expected) << c.pixel << " " << c.level;
        Frame frame(4, 4, c.pixel);
        FilterLayer layer;
        layer.colour = c.colour;
        layer.level = c.level;
        layer.width = layer.height = 4;
        DrawTarget t = frame.Target();
        layer.Draw(t);
        EXPECT_EQ(frame.At(2, 2), c.expected);
    }
}

TEST(FilterLayerTest, EveryLevelMatchesThePerChannelRule) {
    Random rnd{7};
    for (uint16_t colour : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0x53A9}, uint16_t{0x001F}}) {
        // All 33 levels from 0 to 32 inclusive, on random pixels.
        for (int32_t level = 0; level <= 32; ++level) {
            Frame frame(16, 8);
            for (uint16_t& p : frame.pixels) p = static_cast<uint16_t>(rnd.Next());
            const std::vector<uint16_t> before = frame.pixels;
            FilterLayer layer;
            layer.colour = colour;
            layer.level = level;
            layer.width = 16;
            layer.height = 8;
            DrawTarget t = frame.Target();
            layer.Draw(t);
            for (size_t i = 0; i < before.size(); ++i)
                ASSERT_EQ(frame.pixels[i], RefFilter(before[i], colour, static_cast<uint32_t>(level)))
                    << "colour " << colour << " level " << level << " pixel " << before[i];
        }
    }
}

// Rows are filtered thirty-two and sixteen (AVX2) or eight pixels at a time with single pixels
// after, and rows as wide as the target as one run: every width up to two wide steps and a rest,
// on the whole target and clipped from a wider one, at a few levels, on both paths, against the
// per-channel rule.
TEST(FilterLayerTest, RowsOfEveryWidthMatchThePerChannelRule) {
    // The loop runs the scalar path and then the saved setting, which repeats the scalar path when
    // AVX2 was off; the flag is restored at the end.
    const bool saved = FilterUseAvx2;
    for (const bool avx2 : {false, saved}) {
        FilterUseAvx2 = avx2;
        Random rnd{11};
        for (int32_t width = 1; width <= 73; ++width) {
            // Margin 3 clips a narrower run out of a wider frame, so the columns beside the clip
            // must stay as they were.
            for (const int32_t margin : {0, 3}) {
                for (const auto& [colour, level] :
                     {std::pair<uint16_t, int32_t>{0, 1}, {0xFFFF, 16}, {0x53A9, 31}, {0xF81F, 32}}) {
                    Frame frame(width + 2 * margin, 3);
                    for (uint16_t& p : frame.pixels) p = static_cast<uint16_t>(rnd.Next());
                    const std::vector<uint16_t> before = frame.pixels;
                    FilterLayer layer;
                    layer.colour = colour;
                    layer.level = level;
                    layer.width = width + 2 * margin;
                    layer.height = 3;
                    const Rect clip{margin, 0, margin + width, 3};
                    DrawTarget t = Clipped(frame, clip);
                    layer.Draw(t);
                    for (size_t i = 0; i < before.size(); ++i) {
                        // Column of the pixel within a row of the full frame width, to tell
                        // clipped from unclipped pixels.
                        const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(width + 2 * margin));
                        const uint16_t expected = x >= clip.left && x < clip.right
                                                      ? RefFilter(before[i], colour, static_cast<uint32_t>(level))
                                                      : before[i];
                        ASSERT_EQ(frame.pixels[i], expected)
                            << "avx2 " << avx2 << " width " << width << " margin " << margin << " level " << level
                            << " pixel " << i;
                    }
                }
            }
        }
    }
    FilterUseAvx2 = saved;
}

TEST(FilterLayerTest, LevelOutsideTheRangeOrNoSizeLeavesPixels) {
    for (uint16_t colour : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0x1234}}) {
        // Levels below 0 or above 32 must change nothing, both in Draw and in FilterPixel.
        for (int32_t level : {-1, 33, 64, 95, 1000, -32}) {
            Frame frame(8, 8, 0x5A5A);
            FilterLayer layer;
            layer.colour = colour;
            layer.level = level;
            layer.width = layer.height = 8;
            DrawTarget t = frame.Target();
            layer.Draw(t);
            for (uint16_t p : frame.pixels) ASSERT_EQ(p, 0x5A5A) << colour << " " << level;
            EXPECT_EQ(FilterPixel(0x5A5A, colour, level), 0x5A5A);
        }
    }
    Frame frame(8, 8, 0x5A5A);
    FilterLayer sizeless;
    sizeless.level = 16;
    // A zero height alone is enough for Draw to leave the frame unchanged.
    sizeless.width = 8;  // height 0
    DrawTarget t = frame.Target();
    sizeless.Draw(t);
    for (uint16_t p : frame.pixels) ASSERT_EQ(p, 0x5A5A);
}

TEST(FilterLayerTest, ChangesOnlyTheClip) {
    Frame frame(30, 20, 0xFFFF);
    FilterLayer layer;
    layer.level = 16;
    layer.width = 30;
    layer.height = 20;
    const Rect clip{5, 6, 21, 13};
    DrawTarget t = Clipped(frame, clip);
    // Full black at level 16 turns white into 0x7BEF inside the clip only.
    layer.Draw(t);
    for (int32_t y = clip.top; y < clip.bottom; ++y)
        for (int32_t x = clip.left; x < clip.right; ++x) ASSERT_EQ(frame.At(x, y), 0x7BEF);
    ExpectOutsideUnchanged(frame, clip, 0xFFFF);
}

TEST(FilterLayerTest, LevelAndColourMarkTheWholeViewOnlyWhenAttached) {
    FilterLayer detached;
    // Without a view the setters still store their values.
    detached.SetLevel(5);
    detached.SetColor(0x1234);
    EXPECT_EQ(detached.level, 5);

    View view;
    view.SetSize(100, 60);
    auto* layer = new FilterLayer;
    view.AddLayer(layer, 0);
    layer->SetSize(10, 10);  // a small filter still marks the whole view
    view.ClearDirty();
    layer->SetLevel(8);
    DirtyGrid whole;
    // Reference grid with every cell of the 100 by 60 view marked.
    whole.Reset({0, 0, 100, 60});
    whole.MarkRect({0, 0, 100, 60});
    EXPECT_EQ(DirtyCells(view.dirtyGrid), DirtyCells(whole));
    view.ClearDirty();
    layer->SetColor(0x00FF);
    EXPECT_EQ(DirtyCells(view.dirtyGrid), DirtyCells(whole));
}

class RecordingScene : public ControllerList {
public:
    // Records the clip and camera of each call and draws nothing.
    int32_t DrawAll(const DrawTarget& target, Camera* cam) override {
        calls.push_back(target.clip);
        cameras.push_back(cam);
        return 0;
    }
    std::vector<Rect> calls;
    std::vector<Camera*> cameras;
};

TEST(CallbackLayerTest, HandsEachDrawToTheSceneWithTheUserValue) {
    RecordingScene scene;
    Camera camera(0, 10, 0, 10, 240, 160);
    Frame frame(40, 30);
    DrawTarget t = Clipped(frame, {1, 2, 3, 4});

    CallbackLayer without(&scene, nullptr);
    // With a null camera, Draw never reaches the scene.
    without.Draw(t);
    EXPECT_TRUE(scene.calls.empty());

    CallbackLayer with(&scene, &camera);
    // The flags equal kScrollRedraws exactly, with no other bit set.
    EXPECT_EQ(with.flags, static_cast<uint32_t>(Layer::kScrollRedraws));
    with.Draw(t);
    ASSERT_EQ(scene.calls.size(), 1u);
    EXPECT_EQ(scene.calls[0], (Rect{1, 2, 3, 4}));
    EXPECT_EQ(scene.cameras[0], &camera);
}

TEST(CallbackLayerTest, PlacedQuietlyAndRedrawnWholeEveryFrame) {
    RecordingScene scene;
    Camera camera(0, 10, 0, 10, 240, 160);
    View view;
    view.SetSize(240, 320);
    auto* layer = new CallbackLayer(&scene, &camera);
    view.AddLayer(layer, 2000);
    EXPECT_EQ(layer->width, 0);  // does not follow the view's size
    view.ClearDirty();
    // SetSizeQuiet and direct writes to x and y place the layer without marking the grid.
    layer->SetSizeQuiet(80, 40);
    layer->x = 16;
    layer->y = 20;
    EXPECT_TRUE(Clean(view.dirtyGrid));

    Frame frame(240, 320);
    for (int i = 0; i < 3; ++i) {
        view.Render(frame.Target());
        // Clearing after each render means later frames carry no marks from earlier ones, yet the
        // scene is still called once per frame.
        view.ClearDirty();
    }
    ASSERT_EQ(scene.calls.size(), 3u);
    // The marked area (16, 20, 96, 60) spreads to whole cells and is cut to the layer.
    for (const Rect& r : scene.calls) EXPECT_EQ(r, (Rect{16, 20, 96, 60}));
}

}  // namespace
