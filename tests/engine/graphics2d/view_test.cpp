/*
 * Exercises View and Layer together: adding and removing layers, passing view size and scroll to
 * layers that ask for them, marking the view's dirty grid when layers move, scroll, are
 * invalidated or deleted, and rendering only the marked cells with each layer clipped to its own
 * area. ProbeLayer fills each clip it gets with its own colour and records clips and Update calls,
 * so tests can see both which rectangles each layer drew and what landed on the frame. Later tests
 * place views at other origins on one frame and check that a view's marks reach its Screen's grid
 * moved by the view's position.
 */
#include "engine/graphics2d/view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics2d/layer.h"
#include "engine/screens/screen.h"
#include "host/headless/headless.h"
#include "device/display.h"
#include "tests/engine/graphics2d/compositor_test_support.h"

namespace {

using namespace compositor_test;

// Fills the clip it is given with its colour and records every clip.
class ProbeLayer : public Layer {
public:
    explicit ProbeLayer(uint16_t c, uint32_t f = 0) {
        colour = c;
        flags = f;
    }
    // Each call gets the clip the view chose; recording it lets tests compare clips per layer, in
    // order.
    void Draw(DrawTarget& t) override {
        clips.push_back(t.clip);
        for (int32_t y = t.clip.top; y < t.clip.bottom; ++y)
            for (int32_t x = t.clip.left; x < t.clip.right; ++x) *t.PixelAt(x, y) = colour;
        // A layer may scribble on its copy of the target; the next call must not see it.
        t.pixels += 7;
        t.clip = Rect{};
    }
    // Update is counted apart from Draw, since the view runs Update for an enabled layer even when
    // nothing is drawn.
    void Update() override { ++updates; }
    std::vector<Rect> clips;
    int updates = 0;
};

class ViewTest : public ::testing::Test {
protected:
    // Every test starts from a 240 by 320 view at the origin with no scroll.
    void SetUp() override {
        view.SetSize(240, 320);
        view.SetPosition(0, 0);
        view.SetScroll(0, 0);
    }
    View view;
};

TEST_F(ViewTest, NewLayerStandsAtTheOriginAndTakesTheViewSizeOnlyWhenItFollows) {
    auto* follows = new ProbeLayer(1, Layer::kFollowsViewSize);
    auto* fixed = new ProbeLayer(2);
    follows->SetPosition(30, 40);  // detached: stored, nothing marked
    view.AddLayer(follows, 0);
    view.AddLayer(fixed, 1);
    // AddLayer puts the layer at 0,0 and drops the position set while detached.
    EXPECT_EQ(follows->x, 0);
    EXPECT_EQ(follows->y, 0);
    EXPECT_EQ(follows->width, 240);
    EXPECT_EQ(follows->height, 320);
    EXPECT_EQ(fixed->width, 0);
    EXPECT_EQ(follows->owner, &view);

    Frame frame(240, 320);
    DrawTarget t = frame.Target();
    // A fresh view draws the following layer; the fixed layer has no size, so it gets no Draw yet
    // one Update.
    view.Render(t);
    EXPECT_FALSE(follows->clips.empty());
    EXPECT_TRUE(fixed->clips.empty());  // no size, nothing to draw
    EXPECT_EQ(fixed->updates, 1);
}

TEST_F(ViewTest, MovingALayerMarksItsOldAndNewAreaAndStandingStillMarksNothing) {
    auto* layer = new ProbeLayer(1);
    view.AddLayer(layer, 0);
    layer->SetSize(16, 20);
    view.ClearDirty();
    // After ClearDirty, setting the position a layer already has marks nothing; a real move marks
    // the old 0,0 to 16,20 area and the new 100,200 to 116,220 area.
    layer->SetPosition(0, 0);
    EXPECT_TRUE(Clean(view.dirtyGrid));
    layer->SetPosition(100, 200);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Marked({0, 0, 240, 320}, {{0, 0, 16, 20}, {100, 200, 116, 220}})));
}

TEST_F(ViewTest, ScrollMarksOnlyLayersThatRedrawOnScroll) {
    auto* quiet = new ProbeLayer(1, Layer::kFollowsViewSize);
    auto* redraws = new ProbeLayer(2, Layer::kFollowsViewSize | Layer::kScrollRedraws);
    view.AddLayer(quiet, 0);
    view.ClearDirty();
    // Without kScrollRedraws the scroll is stored but no cell is marked.
    quiet->SetScroll(5, 6);
    EXPECT_EQ(quiet->scrollX, 5);
    EXPECT_TRUE(Clean(view.dirtyGrid));
    view.AddLayer(redraws, 1);
    view.ClearDirty();
    redraws->wholeLayerDirty = 0;
    // With kScrollRedraws a scroll marks the layer's whole area and sets wholeLayerDirty.
    redraws->SetScroll(1, 1);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Marked({0, 0, 240, 320}, {{0, 0, 240, 320}})));
    EXPECT_EQ(redraws->wholeLayerDirty, 1);
}

TEST_F(ViewTest, ViewScrollReachesOnlyLayersThatFollowIt) {
    auto* follows = new ProbeLayer(1, Layer::kFollowsViewScroll);
    auto* stays = new ProbeLayer(2);
    view.AddLayer(follows, 0);
    view.AddLayer(stays, 0);
    // Only layers with kFollowsViewScroll take the view's scroll, negative values as given.
    view.SetScroll(12, -3);
    EXPECT_EQ(follows->scrollX, 12);
    EXPECT_EQ(follows->scrollY, -3);
    EXPECT_EQ(stays->scrollX, 0);
    // A layer added later takes the view's scroll at once.
    auto* late = new ProbeLayer(3, Layer::kFollowsViewScroll);
    view.AddLayer(late, 2);
    EXPECT_EQ(late->scrollX, 12);
}

TEST_F(ViewTest, DetachedLayerInvalidateChangesNothing) {
    ProbeLayer layer(1);
    layer.wholeLayerDirty = 0;
    layer.SetSize(10, 10);
    // The layer has no owner, so Invalidate leaves wholeLayerDirty as it was.
    layer.Invalidate();
    EXPECT_EQ(layer.wholeLayerDirty, 0);
}

TEST_F(ViewTest, CleanGridUpdatesButDrawsNothing) {
    auto* layer = new ProbeLayer(1, Layer::kFollowsViewSize);
    view.AddLayer(layer, 0);
    view.ClearDirty();
    Frame frame(240, 320);
    // With a clean grid, Render still runs Update but gives Draw no clip.
    view.Render(frame.Target());
    EXPECT_EQ(layer->updates, 1);
    EXPECT_TRUE(layer->clips.empty());
}

TEST_F(ViewTest, EachLayerDrawsAllItsRectanglesCutToItsOwnArea) {
    auto* under = new ProbeLayer(1, Layer::kFollowsViewSize);
    auto* small = new ProbeLayer(2);
    auto* off = new ProbeLayer(3);
    view.AddLayer(under, 0);
    view.AddLayer(small, 5);
    view.AddLayer(off, 6);
    small->SetPosition(20, 25);
    small->SetSize(10, 10);
    // Bit 0 of enabled decides whether a layer takes part at all: this one gets neither Draw nor
    // Update.
    off->enabled = 2;  // bit 0 clear
    off->SetSize(240, 320);
    view.ClearDirty();
    view.InvalidateRect({16, 20, 24, 30});   // cells 2-3 x 2-3: (16, 20, 32, 40)
    view.InvalidateRect({160, 200, 161, 201});  // one cell: (160, 200, 168, 210)
    Frame frame(240, 320, 0xAAAA);
    view.Render(frame.Target());
    // The grid marks whole cells of 8 by 10 pixels, and each marked rectangle reaches a layer as
    // its own clip, in order; small only gets the first rectangle cut to its own area, since the
    // second misses it.
    EXPECT_EQ(under->clips, (std::vector<Rect>{{16, 20, 32, 40}, {160, 200, 168, 210}}));
    EXPECT_EQ(small->clips, (std::vector<Rect>{{20, 25, 30, 35}}));
    EXPECT_TRUE(off->clips.empty());
    EXPECT_EQ(off->updates, 0);
    // small, at depth 5, draws after under, so its colour wins where both drew.
    EXPECT_EQ(frame.At(20, 25), 2);
    EXPECT_EQ(frame.At(19, 25), 1);
    EXPECT_EQ(frame.At(15, 25), 0xAAAA);  // not dirty
    EXPECT_EQ(frame.At(160, 200), 1);      // the second rectangle lands where the first did not move it
    EXPECT_EQ(frame.At(167, 209), 1);
    EXPECT_EQ(frame.At(168, 209), 0xAAAA);
    // The marks stay until cleared.
    EXPECT_FALSE(Clean(view.dirtyGrid));
    view.ClearDirty();
    EXPECT_TRUE(Clean(view.dirtyGrid));
}

TEST_F(ViewTest, RemoveKeepsTheLayerAndDeleteMarksTheWholeView) {
    auto* a = new ProbeLayer(1);
    auto* b = new ProbeLayer(2);
    view.AddLayer(a, 0);
    view.AddLayer(b, 0);
    view.ClearDirty();
    // RemoveLayer returns 1 and clears owner when the layer was in the list and 0 otherwise;
    // removing a layer with no size marks nothing.
    EXPECT_EQ(view.RemoveLayer(a), 1);
    EXPECT_EQ(a->owner, nullptr);
    EXPECT_EQ(view.RemoveLayer(a), 0);
    EXPECT_TRUE(Clean(view.dirtyGrid));
    EXPECT_EQ(view.DeleteLayer(a), 0);  // not in the list: left alone
    // A removed layer belongs to no view, so the test deletes it.
    delete a;
    // DeleteLayer marks the whole view, even for a layer with no size.
    EXPECT_EQ(view.DeleteLayer(b), 1);
    EXPECT_EQ(view.layers.Count(), 0);
    EXPECT_TRUE(SameCells(view.dirtyGrid, Marked({0, 0, 240, 320}, {{0, 0, 240, 320}})));
}

TEST_F(ViewTest, ALayerDeletedDirectlyLeavesItsView) {
    auto* a = new ProbeLayer(1);
    auto* b = new ProbeLayer(2);
    view.AddLayer(a, 0);
    view.AddLayer(b, 1);
    // Deleting a layer directly takes it out of its view's list, so the view is left holding only
    // b.
    delete a;
    ASSERT_EQ(view.layers.Count(), 1);
    EXPECT_EQ(view.layers[0], b);
}

TEST(ViewPlacementTest, ViewsAtOtherOriginsDrawInPlaceAndStayOnTheFrame) {
    Frame frame(64, 48, 0);
    DrawTarget t = frame.Target();
    View left, right;
    for (View* v : {&left, &right}) v->SetSize(20, 10);
    left.SetPosition(2, 3);
    // The right view is 20 by 10 at 50,40 on a 64 by 48 frame, so only 14 by 8 of it can be drawn.
    right.SetPosition(50, 40);  // reaches 6 columns and 2 rows past the frame
    left.AddLayer(new ProbeLayer(0x1111, Layer::kFollowsViewSize), 0);
    right.AddLayer(new ProbeLayer(0x2222, Layer::kFollowsViewSize), 0);
    left.Render(t);
    right.Render(t);
    int a = 0, b = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const uint16_t p = frame.At(x, y);
            a += p == 0x1111;
            b += p == 0x2222;
            if (p == 0x1111) {
                ASSERT_TRUE(x >= 2 && x < 22 && y >= 3 && y < 13) << x << "," << y;
            }
            if (p == 0x2222) {
                ASSERT_TRUE(x >= 50 && y >= 40) << x << "," << y;
            }
        }
    // The left view fills all of its 20 by 10 pixels; the right one fills 14 * 8 = 112.
    EXPECT_EQ(a, 20 * 10);
    EXPECT_EQ(b, 14 * 8);
}

TEST(ViewScreenTest, ViewMarksReachTheScreenGridMovedByTheOrigin) {
    host::headless::Reset();
    Display* display = CreateDisplay();
    {
        Screen screen(display, "marks");
        // The view is placed at 40,50 on the screen.
        View* view = screen.CreateView(40, 50, 100, 100, 0);
        screen.dirtyGrid.Reset(Rect{0, 0, display->width, display->height});
        view->InvalidateRect({0, 0, 1, 1});
        // A one-pixel mark at the view's 0,0 shows up at 40,50 on the screen's grid.
        EXPECT_TRUE(SameCells(screen.dirtyGrid, Marked({0, 0, display->width, display->height}, {{40, 50, 41, 51}})));
    }
    // The inner block ends the Screen before its display is closed and deleted.
    display->Close();
    delete display;
}

}  // namespace
