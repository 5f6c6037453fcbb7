// Whole frames through RenderFrame on the headless display: what is drawn, what is presented.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics2d/background_layer.h"
#include "engine/graphics2d/filter_layer.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/screen.h"
#include "host/headless/headless.h"
#include "device/display.h"
#include "tests/engine/graphics2d/blit_test_support.h"
#include "tests/engine/graphics2d/compositor_test_support.h"

namespace {

namespace hl = host::headless;
using compositor_test::Marked;
using compositor_test::SameCells;
using namespace SpriteFlags;

// FillSentinel paints the back buffer with this value before a frame, so any pixel that still
// holds it afterwards was not written by that frame; the tests count and compare pixels on that
// basis.
constexpr uint16_t kSentinel = 0x0821;  // never drawn by these scenes

// Takes a copy of the screen's grid after every other layer has marked its changes: the cells
// the present will copy.
class PresentProbe : public Layer {
public:
    // The probe draws nothing; it only observes the grid in Update.
    void Draw(DrawTarget&) override {}
    void Update() override {
        // When there is no owner or no frame grid, presented keeps whatever it held before.
        if (owner && owner->frameGrid) presented = *owner->frameGrid;
    }
    // Default-constructed until the first Update that finds a grid; tests read it after
    // RenderFrame.
    DirtyGrid presented;
};

// The pixel count is computed in size_t so w * h is not multiplied as int32_t; the returned bitmap
// is handed on to MakeSprite.
Bitmap* Solid(int32_t w, int32_t h, uint16_t c) {
    return blit_test::MakeBitmap(w, h, std::vector<uint16_t>(static_cast<size_t>(w) * h, c));
}

// Setting bit 15 keeps every value away from kSentinel (0x0821) and from 0; for example (1, 0)
// gives 37 | 0x8000 = 0x8025 and (0, 1) gives 1009 | 0x8000 = 0x83F1, with larger sums cut to 16
// bits by the cast.
uint16_t PatternAt(int32_t x, int32_t y) { return static_cast<uint16_t>((x * 37 + y * 1009) | 0x8000); }

// Row-major fill, so the test can recompute the expected colour of any content pixel with
// PatternAt instead of keeping the bitmap.
Bitmap* Pattern(int32_t w, int32_t h) {
    std::vector<uint16_t> px(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = PatternAt(x, y);
    return blit_test::MakeBitmap(w, h, px);
}

class CompositorFrameTest : public ::testing::Test {
protected:
    // The headless host is reset first; the screen needs the display, the view needs the screen,
    // and the probe goes in with the largest order value these tests use.
    void SetUp() override {
        hl::Reset();
        display = CreateDisplay();
        screen = new Screen(display, "frames");
        CurrentScreen = screen;
        view = screen->CreateFullView();
        probe = new PresentProbe;
        view->AddLayer(probe, 0xFFFFFFF0u);
        FrameCounter = 0;
    }
    // Undoes SetUp in reverse: CurrentScreen is cleared before its screen is deleted, and the
    // screen goes before the display it was built on is closed and deleted.
    void TearDown() override {
        CurrentScreen = nullptr;
        delete screen;
        display->Close();
        delete display;
    }

    int32_t W() const { return display->width; }
    int32_t H() const { return display->height; }
    // Copies exactly W() * H() pixels, so later writes to the back buffer do not change the copy.
    std::vector<uint16_t> Frame() const { return {display->backBuffer, display->backBuffer + W() * H()}; }
    void FillSentinel() { std::fill_n(display->backBuffer, W() * H(), kSentinel); }
    // The device pixel showing frame pixel (x, y): the landscape frame is turned a quarter turn
    // clockwise onto the portrait screen.
    uint16_t Device(const std::vector<uint16_t>& screenPixels, int32_t x, int32_t y) const {
        if (W() <= H()) return screenPixels[static_cast<size_t>(y) * W() + x];
        // Landscape case: frame pixel (x, y) sits in device row x, column H - 1 - y, rows being H
        // pixels wide; with W 320 and H 240, frame (0, 0) is device index 239 and frame (0, 239)
        // is index 0.
        return screenPixels[static_cast<size_t>(x) * H() + (H() - 1 - y)];
    }
    // Pixels in the cells of the grid that lie on the frame.
    int64_t CellArea(const DirtyGrid& g) const {
        RectList list;
        // The grid's cells are turned into rectangles cut to the frame, so the sum counts only
        // on-frame pixels, in int64_t.
        g.BuildRects(list, Rect{0, 0, W(), H()});
        int64_t area = 0;
        for (int32_t i = 0; i < list.count; ++i) area += int64_t{list.data[i].Width()} * list.data[i].Height();
        return area;
    }

    Display* display = nullptr;
    Screen* screen = nullptr;
    View* view = nullptr;
    PresentProbe* probe = nullptr;
};

TEST_F(CompositorFrameTest, AMovingSpriteRedrawsAndPresentsOnlyWhereItWasAndIs) {
    auto* background = new BackgroundLayer;
    auto* lower = new SpriteLayer;
    auto* upper = new SpriteLayer;
    view->AddLayer(background, 0);
    view->AddLayer(lower, 10);
    view->AddLayer(upper, 20);
    background->SetColor(0x0010);
    // The first RenderFrame below draws the whole scene once, so the frames inside the loop are
    // incremental.
    lower->AddSprite(blit_test::MakeSprite(Pattern(100, 80), 0).release(), 60, 90, 0, 0, 0, 0);
    lower->AddSprite(blit_test::MakeSprite(Solid(20, 20, 0x07E0), TRANS_COLOR).release(), 150, 20, 1, 0, 0, 0);
    Sprite* mover = blit_test::MakeSprite(Solid(32, 32, 0xF800), 0).release();
    upper->AddSprite(mover, 40, 70, 0, 0, 0, 0);
    RenderFrame();

    // The moves include a pure horizontal one and one with negative dx, each starting where the
    // previous one left the sprite.
    for (auto [dx, dy] : {std::pair{10, 4}, std::pair{33, 0}, std::pair{-7, 41}}) {
        SCOPED_TRACE(testing::Message() << "move " << dx << "," << dy);
        Rect old, now;
        mover->GetRect(old, 0, 0);
        mover->SetPosition(mover->x + dx, mover->y + dy, 0);
        mover->GetRect(now, 0, 0);
        // Rectangles before and after the move, spread to cells over the whole frame: what the
        // frame should redraw and present.
        const DirtyGrid expected = Marked({0, 0, W(), H()}, {old, now});

        FillSentinel();
        RenderFrame();
        const std::vector<uint16_t> incremental = Frame();
        EXPECT_TRUE(SameCells(probe->presented, expected));
        int64_t written = 0;
        for (uint16_t p : incremental) written += p != kSentinel;
        // Equal counts mean the frame wrote exactly the pixels of the marked cells, no fewer and
        // no more.
        EXPECT_EQ(written, CellArea(expected));
        EXPECT_LT(written, int64_t{W()} * H() / 10);

        // What was drawn is what a whole redraw draws there, and the device shows the whole new frame.
        const std::vector<uint16_t> device = hl::Screen();
        FillSentinel();
        // InvalidateAll forces a full redraw that serves as the reference picture.
        view->InvalidateAll();
        RenderFrame();
        const std::vector<uint16_t> whole = Frame();
        for (size_t i = 0; i < whole.size(); ++i) {
            ASSERT_NE(whole[i], kSentinel);
            if (incremental[i] != kSentinel) {
                ASSERT_EQ(incremental[i], whole[i]) << i;
            }
        }
        // The device, updated only in the changed cells, must still show every pixel of the full
        // frame.
        for (int32_t y = 0; y < H(); ++y)
            for (int32_t x = 0; x < W(); ++x)
                ASSERT_EQ(Device(device, x, y), whole[static_cast<size_t>(y) * W() + x]) << x << "," << y;
    }
}

TEST_F(CompositorFrameTest, NothingChangedDrawsAndPresentsNothing) {
    auto* background = new BackgroundLayer;
    view->AddLayer(background, 0);
    background->SetColor(0x1234);
    RenderFrame();
    FillSentinel();
    RenderFrame();
    // With no change, the second frame leaves every back-buffer pixel at the sentinel.
    for (uint16_t p : Frame()) ASSERT_EQ(p, kSentinel);
    EXPECT_TRUE(compositor_test::Clean(probe->presented));
}

TEST_F(CompositorFrameTest, FilterDarkensExactlyItsRectangle) {
    auto* background = new BackgroundLayer;
    auto* filter = new FilterLayer;
    view->AddLayer(background, 0);
    view->AddLayer(filter, 900);
    background->SetColor(0xFFFF);
    filter->SetPosition(40, 50);
    filter->SetSize(100, 60);
    filter->SetLevel(16);
    RenderFrame();
    const std::vector<uint16_t> frame = Frame();
    for (int32_t y = 0; y < H(); ++y)
        for (int32_t x = 0; x < W(); ++x) {
            const bool inside = x >= 40 && x < 140 && y >= 50 && y < 110;
            // Level 16 halves each channel of white: 31, 63, 31 become 15, 31, 15, which is
            // 0x7BEF; the rectangle is 40..140 by 50..110 from position and size.
            ASSERT_EQ(frame[static_cast<size_t>(y) * W() + x], inside ? 0x7BEF : 0xFFFF) << x << "," << y;
        }
    // A new level redraws the view under it, so the filter never darkens twice.
    filter->SetLevel(32);
    RenderFrame();
    EXPECT_EQ(Frame()[static_cast<size_t>(60) * W() + 50], 0x0000);
    filter->SetLevel(0);
    RenderFrame();
    // Level 0 reads white again, so the background was redrawn under the filter rather than the
    // old darkening being kept.
    EXPECT_EQ(Frame()[static_cast<size_t>(60) * W() + 50], 0xFFFF);
}

TEST_F(CompositorFrameTest, BackgroundScrollsWithTheView) {
    auto* scenery = new SpriteLayer;
    view->AddLayer(scenery, 0);
    // The sprite is 64 pixels larger than the frame each way, so every scroll tried keeps the
    // frame covered.
    scenery->AddSprite(blit_test::MakeSprite(Pattern(W() + 64, H() + 64), 0).release(), 0, 0, 0, 0, 0, 0);
    RenderFrame();
    for (auto [sx, sy] : {std::pair{5, 0}, std::pair{17, 9}, std::pair{64, 64}}) {
        FillSentinel();
        view->SetScroll(sx, sy);
        RenderFrame();
        const std::vector<uint16_t> frame = Frame();
        for (int32_t y = 0; y < H(); ++y)
            for (int32_t x = 0; x < W(); ++x)
                ASSERT_EQ(frame[static_cast<size_t>(y) * W() + x], PatternAt(x + sx, y + sy))
                    << "scroll " << sx << "," << sy << " at " << x << "," << y;
    }
}

TEST_F(CompositorFrameTest, SpritesFollowTheirLayersPlaceAndStayInsideIt) {
    auto* background = new BackgroundLayer;
    auto* panel = new SpriteLayer;
    view->AddLayer(background, 0);
    view->AddLayer(panel, 10);
    panel->SetPosition(30, 40);
    panel->SetSize(50, 50);  // the view's next resize would take this back
    panel->AddSprite(blit_test::MakeSprite(Solid(32, 32, 0xF800), 0).release(), 40, 40, 0, 0, 0, 0);
    RenderFrame();
    const std::vector<uint16_t> frame = Frame();
    for (int32_t y = 0; y < H(); ++y)
        for (int32_t x = 0; x < W(); ++x) {
            // Content (40, 40) shows at (70, 80); the layer ends at (80, 90).
            const bool red = x >= 70 && x < 80 && y >= 80 && y < 90;
            // The 32-pixel sprite would reach (102, 112) on screen, but the 50-pixel layer clips
            // it at (80, 90), leaving a 10 by 10 red square; everything else is expected to read
            // 0.
            ASSERT_EQ(frame[static_cast<size_t>(y) * W() + x], red ? 0xF800 : 0) << x << "," << y;
        }
}

}  // namespace
