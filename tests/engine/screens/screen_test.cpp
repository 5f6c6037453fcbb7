/*
 * Checks how a Screen redraws through its views and layers: which frames are drawn whole, that
 * only the marked cells of the dirty grid are redrawn, and the order layers draw in. It also
 * covers key-state bits, view creation and destruction, and the insertion and growth rules of
 * ZSortedList. FillLayer paints its clip in one colour and counts the pixels, so each test reads
 * how much was drawn from that counter and from the headless screen. Each test gets a fresh
 * headless host, a new display and a screen set as current, with the frame count reset.
 */
#include "engine/screens/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics2d/view.h"
#include "host/headless/headless.h"
#include "device/display.h"

namespace hl = host::headless;

namespace {

// Fills what it is asked to draw and counts the pixels.
class FillLayer : public Layer {
public:
    // Log and id, when given, record the order of Draw calls across layers.
    explicit FillLayer(uint16_t c, std::vector<int>* log = nullptr, int id = 0) : log_(log), id_(id) { colour = c; }
    void Draw(DrawTarget& t) override {
        if (log_) log_->push_back(id_);
        // Paints exactly the clip rectangle, right and bottom exclusive, so pixels totals what the
        // screen asked this layer to redraw.
        for (int32_t y = t.clip.top; y < t.clip.bottom; ++y)
            for (int32_t x = t.clip.left; x < t.clip.right; ++x) *t.PixelAt(x, y) = colour;
        pixels += static_cast<long>(t.clip.Width()) * t.clip.Height();
    }
    // Updates are counted apart from draws, since a frame can update a layer without drawing it.
    void Update() override { ++updates; }
    long pixels = 0;
    int updates = 0;

private:
    std::vector<int>* log_;
    int id_;
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        // The frame count runs on from earlier tests; its periodic whole redraw would land on
        // whichever frame of a test counts what is drawn.
        FrameCounter = 0;
        display = CreateDisplay();
        screen = new Screen(display, "test");
        CurrentScreen = screen;
    }
    void TearDown() override {
        CurrentScreen = nullptr;
        delete screen;
        display->Close();
        delete display;
    }
    Display* display;
    Screen* screen;
};

TEST_F(ScreenTest, NewScreenDrawsItsFirstFrameWhole) {
    View* view = screen->CreateFullView();
    FillLayer* layer = new FillLayer(0x1234);
    layer->flags = Layer::kFollowsViewSize;
    view->AddLayer(layer, 0);
    RenderFrame();
    // The first frame of a new screen redraws every pixel.
    EXPECT_EQ(layer->pixels, static_cast<long>(display->width) * display->height);
    for (uint16_t p : hl::Screen()) ASSERT_EQ(p, 0x1234);
    layer->pixels = 0;
    RenderFrame();  // nothing changed since
    // The second frame draws nothing because no cell was marked, yet the layer was still updated
    // in both frames.
    EXPECT_EQ(layer->pixels, 0);
    EXPECT_EQ(layer->updates, 2);
}

TEST_F(ScreenTest, EveryTwoHundredthFrameIsDrawnWhole) {
    View* view = screen->CreateFullView();
    FillLayer* layer = new FillLayer(0x00FF);
    layer->flags = Layer::kFollowsViewSize;
    view->AddLayer(layer, 0);
    long whole = static_cast<long>(display->width) * display->height;
    // Set to 198 so that the next two frames are 199 and 200.
    FrameCounter = 198;
    RenderFrame();  // frame 199: only the new screen's marks
    layer->pixels = 0;
    RenderFrame();  // frame 200
    EXPECT_EQ(FrameCounter, 200u);
    // Frame 200 redraws the whole display although nothing was marked, and frame 201 again draws
    // nothing.
    EXPECT_EQ(layer->pixels, whole);
    layer->pixels = 0;
    RenderFrame();  // frame 201
    EXPECT_EQ(layer->pixels, 0);
}

TEST_F(ScreenTest, OnlyTheMarkedCellsAreDrawnAndPresented) {
    View* view = screen->CreateFullView();
    FillLayer* layer = new FillLayer(0x0000);
    layer->flags = Layer::kFollowsViewSize;
    view->AddLayer(layer, 0);
    RenderFrame();
    layer->colour = 0xFFFF;
    view->InvalidateRect(Rect{16, 20, 24, 30});  // exactly one 8x10 cell plus its right and bottom neighbours
    layer->pixels = 0;
    RenderFrame();
    // Cells are 8 wide and 10 tall, and the right edge 24 and bottom edge 30 reach into the next
    // cells, so x 16 to 31 and y 20 to 39 are drawn: 16 × 20 pixels.
    EXPECT_EQ(layer->pixels, 16 * 20);
    std::vector<uint16_t> px = hl::Screen();
    int lit = 0;
    for (uint16_t p : px) lit += p == 0xFFFF;
    // Every drawn pixel reached the display, and no other pixel changed.
    EXPECT_EQ(lit, 16 * 20);
}

TEST_F(ScreenTest, LayersDrawInDepthOrderOneLayerAtATime) {
    std::vector<int> log;
    View* view = screen->CreateFullView();
    FillLayer* top = new FillLayer(2, &log, 2);
    FillLayer* bottom = new FillLayer(1, &log, 1);
    FillLayer* last = new FillLayer(3, &log, 3);
    for (FillLayer* l : {top, bottom, last}) l->flags = Layer::kFollowsViewSize;
    view->AddLayer(top, 5);
    view->AddLayer(bottom, 1);
    view->AddLayer(last, 0xFFFFFFFFu);  // a negative depth sorts after every other
    // Resets the grid and clears the view's marks so that only the two rectangles below are drawn.
    screen->dirtyGrid.Reset(Rect{0, 0, display->width, display->height});
    view->ClearDirty();
    view->InvalidateRect(Rect{0, 0, 10, 10});
    view->InvalidateRect(Rect{100, 100, 110, 110});
    RenderFrame();
    // Depth 1 draws before depth 5, which draws before the negative depth, and each layer draws
    // both marked areas before the next layer starts.
    EXPECT_EQ(log, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST_F(ScreenTest, DisabledLayerIsNeitherUpdatedNorDrawn) {
    View* view = screen->CreateFullView();
    FillLayer* layer = new FillLayer(7);
    layer->flags = Layer::kFollowsViewSize;
    view->AddLayer(layer, 0);
    layer->enabled = 0;
    RenderFrame();
    EXPECT_EQ(layer->updates, 0);
    EXPECT_EQ(layer->pixels, 0);
}

TEST_F(ScreenTest, SetKeyState) {
    struct Step {
        int32_t direction, gameKey;
        uint32_t mask;
    } steps[] = {{1, 0, 0x1}, {1, 15, 0x8001}, {1, 16, 0x8001}, {1, -1, 0x8001}, {2, 0, 0x8000}, {3, 15, 0}};
    for (const Step& s : steps) {
        screen->SetKeyState(s.direction, s.gameKey, 0);
        EXPECT_EQ(screen->keyState, s.mask) << s.direction << " " << s.gameKey;
    }
}

TEST_F(ScreenTest, ViewsAndDestroy) {
    View* full = screen->CreateFullView();
    View* small = screen->CreateView(10, 20, 30, 40, 3);
    EXPECT_EQ(screen->views.Count(), 2);
    EXPECT_EQ(screen->FirstView(), full);
    EXPECT_EQ(small->originX, 10);
    EXPECT_EQ(small->height, 40);
    // Each view marks its cells in the screen's own dirty grid.
    EXPECT_EQ(small->frameGrid, &screen->dirtyGrid);
    View* stranger = new View();
    EXPECT_EQ(screen->DestroyView(stranger), 1);  // deleted, list unchanged
    EXPECT_EQ(screen->views.Count(), 2);
    EXPECT_EQ(screen->DestroyView(full), 1);
    EXPECT_EQ(screen->FirstView(), small);
}

TEST_F(ScreenTest, DeletingAViewDeletesItsLayers) {
    View* view = screen->CreateFullView();
    view->AddLayer(new FillLayer(1), 0);
    view->AddLayer(new FillLayer(2), 0);
    screen->DestroyView(view);  // a layer must not unlink itself from the dying view
    EXPECT_EQ(screen->views.Count(), 0);
}

TEST(ZSortedListTest, EqualDepthsKeepInsertionOrderAndGrowthFollowsTheRule) {
    ZSortedList<int> list(false);
    int items[12];
    // 0xFFFFFFFF sorts last, after 9, like the negative depth in the layer test.
    uint32_t depths[12] = {5, 1, 5, 0, 7, 1, 0xFFFFFFFFu, 5, 2, 9, 0, 5};
    std::vector<int32_t> capacities;
    for (int i = 0; i < 12; ++i) {
        list.Insert(&items[i], depths[i]);
        capacities.push_back(list.Capacity());
    }
    // The capacity grows only when an insert finds the list full: 2, 4, 7, 10, 14.
    EXPECT_EQ(capacities, (std::vector<int32_t>{2, 2, 4, 4, 7, 7, 7, 10, 10, 10, 14, 14}));
    std::vector<int> order;
    for (int i = 0; i < list.Count(); ++i) order.push_back(static_cast<int>(list[i] - items));
    // Ascending depth, with equal depths in insertion order: depth 0 gives items 3 and 10, depth 1
    // items 1 and 5, and depth 5 items 0, 2, 7 and 11.
    EXPECT_EQ(order, (std::vector<int>{3, 10, 1, 5, 8, 0, 2, 7, 11, 4, 9, 6}));
    // Remove returns 1 for an item it held and 0 once that item is gone.
    EXPECT_EQ(list.Remove(&items[5]), 1);
    EXPECT_EQ(list.Remove(&items[5]), 0);
    EXPECT_EQ(list.Count(), 11);
}

}  // namespace
