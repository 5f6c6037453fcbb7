/*
 * Tests the Display's present path against a pixel-by-pixel model on a headless host. Each fixture
 * test opens the display on a device profile and paints the back buffer with a nonzero positional
 * pattern. The profile is either a GAPI screen with a given size and memory steps, or a 480 x 640
 * raw frame buffer where each frame pixel becomes a 2 x 2 block. The test then marks cells of the
 * dirty grid and presents. Expected replays the rotation and dirty-cell rules starting from the
 * screen as it was before the present, so a pixel written wrongly, or not written, shows as the
 * first difference. The last tests check CopySurfaceRect and RotateFrame240x320 on their own over
 * pairings of strided memory layouts.
 */
#include "device/display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/screens/screen.h"
#include "host/headless/headless.h"

namespace {

using host::DisplayProperties;
using host::headless::DeviceProfile;

// Never 0, so a pixel the present wrote differs from untouched screen memory.
uint16_t PixelPattern(int32_t x, int32_t y, int32_t seed) {
    // The low 15 bits vary with position and seed, so two seeds give different frames; for
    // example, (0, 0) with seed 1 gives 0x8000 | 977.
    return static_cast<uint16_t>(0x8000 | ((x * 37 + y * 101 + seed * 977) & 0x7FFF));
}

void Paint(Display& display, int32_t seed) {
    for (int32_t y = 0; y < display.height; ++y)
        for (int32_t x = 0; x < display.width; ++x) display.backBuffer[y * display.width + x] = PixelPattern(x, y, seed);
}

// Screen pixel that frame pixel (fx, fy) lands on.
std::pair<int32_t, int32_t> Turn(int32_t rotation, const Display& d, int32_t fx, int32_t fy) {
    switch (rotation) {
    case 2:
        // With a 320 x 240 frame, frame (0, 0) lands on screen (0, 319), the bottom-left corner.
        return {fy, d.width - 1 - fx};
    case 4:
        // With a 320 x 240 frame, frame (0, 0) lands on screen (239, 0), the top-right corner.
        return {d.height - 1 - fy, fx};
    default:
        return {fx, fy};
    }
}

// Device screen after a present, computed pixel by pixel: frame pixels inside the dirty cells of
// `grid` (all of them when `whole`) land on their turned screen position, doubled on a raw screen.
std::vector<uint16_t> Expected(std::vector<uint16_t> before, int32_t screenWidth, int32_t screenHeight,
                               const Display& d, int32_t rotation, const DirtyGrid& grid, bool whole, bool doubled) {
    for (int32_t fy = 0; fy < d.height; ++fy) {
        for (int32_t fx = 0; fx < d.width; ++fx) {
            // Each row word holds one bit per cell column, so the cell is found by dividing the
            // frame position by the cell size.
            if (!whole && !((grid.rows[fy / grid.cellHeight] >> (fx / grid.cellWidth)) & 1)) continue;
            auto [sx, sy] = Turn(rotation, d, fx, fy);
            uint16_t p = d.backBuffer[fy * d.width + fx];
            int32_t n = doubled ? 2 : 1;
            for (int32_t j = 0; j < n; ++j)
                for (int32_t i = 0; i < n; ++i) {
                    int32_t x = sx * n + i, y = sy * n + j;
                    // The bounds check clips frames larger than a smaller screen instead of
                    // writing past it.
                    if (x < screenWidth && y < screenHeight) before[y * screenWidth + x] = p;
                }
        }
    }
    return before;
}

// First differing position, or -1.
ptrdiff_t FirstDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    // Different sizes report position 0, so the assertion fails rather than passing silently.
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<ptrdiff_t>(i);
    return -1;
}

DeviceProfile GapiProfile(DisplayProperties props) {
    DeviceProfile profile;
    profile.screenWidth = static_cast<int>(props.width);
    profile.screenHeight = static_cast<int>(props.height);
    // Whatever depth and format the case gives, the GAPI screen is forced to 16-bit 565.
    props.bitsPerPixel = 16;
    props.format = host::kFormatDirect565;
    profile.display = props;
    return profile;
}

DeviceProfile RawProfile() {
    DeviceProfile profile;
    profile.screenWidth = 480;
    profile.screenHeight = 640;
    profile.rawFrameBuffer = true;
    return profile;
}

class DisplayTest : public ::testing::Test {
protected:
    void TearDown() override {
        CurrentScreen = nullptr;
        display.Close();
    }

    void Open(const DeviceProfile& profile, int32_t rotation, int32_t width, int32_t height) {
        host::headless::Reset(profile);
        ASSERT_EQ(display.Open(rotation, width, height), &display);
        this->rotation = rotation;
        // A raw screen doubles each frame pixel, so the model works at 480 x 640; a GAPI screen
        // uses the size the device reported.
        doubled = RawFrameMode != 0;
        screenWidth = doubled ? 480 : static_cast<int32_t>(GapiProperties.width);
        screenHeight = doubled ? 640 : static_cast<int32_t>(GapiProperties.height);
        // The grid starts clean and covers exactly the frame.
        grid.Reset({0, 0, width, height});
    }

    // Presents the grid and checks the device screen against the pixel-by-pixel model.
    void PresentAndCheck(bool whole, const std::string& what) {
        std::vector<uint16_t> expected =
            Expected(host::headless::Screen(), screenWidth, screenHeight, display, rotation, grid, whole, doubled);
        display.Present(grid);
        std::vector<uint16_t> got = host::headless::Screen();
        ptrdiff_t at = FirstDifference(got, expected);
        ASSERT_EQ(at, -1) << what << ": screen pixel (" << at % screenWidth << ", " << at / screenWidth << ") is "
                          << got[at] << ", expected " << expected[at];
    }

    uint16_t RawPixel(int32_t x, int32_t y) const {
        uint16_t v;
        // Raw memory is addressed through the reported byte strides, which may be negative; memcpy
        // reads a pixel at any alignment.
        std::memcpy(&v, RawFrameInfo.framePointer + x * RawFrameInfo.xStride + y * RawFrameInfo.yStride, 2);
        return v;
    }

    void FillRawScreen(uint16_t value) {
        for (int32_t y = 0; y < 640; ++y)
            for (int32_t x = 0; x < 480; ++x)
                std::memcpy(RawFrameInfo.framePointer + x * RawFrameInfo.xStride + y * RawFrameInfo.yStride, &value, 2);
    }

    Display display;
    DirtyGrid grid;
    int32_t rotation = 1;
    bool doubled = false;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

struct FrameCase {
    const char* name;
    int32_t rotation, width, height;
    // The GAPI cases differ in the last two values, which set the memory layout: rows, padded
    // rows, spaced pixels, columns, and reversed or mirrored walks.
    DisplayProperties device;  // GAPI device; width 0 for the raw 480 x 640 screen
};

const FrameCase kFrameCases[] = {
    {"portrait", 1, 240, 320, {240, 320, 2, 480}},
    {"landscape", 4, 320, 240, {240, 320, 2, 480}},
    {"landscape top left", 2, 320, 240, {240, 320, 2, 480}},
    {"portrait on column memory", 1, 240, 320, {240, 320, 640, -2}},
    {"landscape top left on column memory", 2, 320, 240, {240, 320, 640, -2}},
    {"landscape top left on mirrored memory", 2, 320, 240, {240, 320, -2, -480}},
    {"landscape on reversed column memory", 4, 320, 240, {240, 320, -640, 2}},
    {"portrait on padded rows", 1, 240, 320, {240, 320, 2, 512}},
    {"portrait on spaced pixels", 1, 240, 320, {240, 320, 4, 960}},
    {"portrait on a smaller screen", 1, 240, 320, {200, 300, 2, 400}},
    {"landscape on a smaller screen", 4, 320, 240, {200, 300, 2, 400}},
    {"landscape on a larger screen", 4, 320, 240, {320, 400, 2, 640}},
    {"portrait raw", 1, 240, 320, {}},
    {"landscape raw", 4, 320, 240, {}},
    {"landscape top left raw", 2, 320, 240, {}},
};

TEST_F(DisplayTest, FramesLandOnTheDeviceScreenAsTurned) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        Open(c.device.width ? GapiProfile(c.device) : RawProfile(), c.rotation, c.width, c.height);
        ASSERT_EQ(RawFrameMode, c.device.width ? 0 : 1);

        Paint(display, 1);
        grid.MarkAll();
        PresentAndCheck(true, "whole frame");

        // A few cells, the corners among them; the rest of the screen keeps the first frame.
        Paint(display, 2);
        // Marks only the top-left cell; the next two lines mark the bottom-right and top-right
        // cells.
        grid.MarkRect({0, 0, 1, 1});
        grid.MarkRect({c.width - 1, c.height - 1, c.width, c.height});
        grid.MarkRect({c.width - 1, 0, c.width, 1});
        grid.MarkRect({33, 47, 71, 90});
        PresentAndCheck(false, "some cells");

        // The present leaves the grid clean.
        for (uint32_t row : grid.rows) EXPECT_EQ(row, 0u);
        // Closed here so the next case can reopen on another profile; TearDown closes the last
        // one.
        display.Close();
    }
}

TEST_F(DisplayTest, LandscapeCornerCellGoesToTheScreensTopRight) {
    Open(GapiProfile({240, 320, 2, 480}), 4, 320, 240);
    Paint(display, 3);
    // The frame is 32 columns of 10 pixels by 30 rows of 8. Marking up to (29, 31) covers cell
    // columns 0 to 2 and rows 0 to 3, so frame rectangle (0, 0, 30, 32). Under rotation 4, sx =
    // 239 − fy gives 208 to 239 and sy = fx gives 0 to 29.
    grid.MarkRect({0, 0, 29, 31});  // cells of 10 x 8: frame rectangle (0, 0, 30, 32)
    display.Present(grid);
    std::vector<uint16_t> screen = host::headless::Screen();
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x) {
            bool inside = x >= 208 && y < 30;
            // The screen starts at 0 and the pattern is never 0, so a nonzero pixel is one the
            // present wrote.
            ASSERT_EQ(screen[y * 240 + x] != 0, inside) << x << "," << y;
        }
}

TEST_F(DisplayTest, NothingDirtyStillBeginsAndEndsTheDraw) {
    Open(GapiProfile({240, 320, 2, 480}), 1, 240, 320);
    Paint(display, 1);
    // The grid is clean: the draw pair still happens once, but no pixel changes.
    display.Present(grid);
    EXPECT_EQ(host::headless::BeginDrawCalls(), 1);
    EXPECT_EQ(host::headless::EndDrawCalls(), 1);
    for (uint16_t p : host::headless::Screen()) ASSERT_EQ(p, 0);
}

TEST_F(DisplayTest, RawPathNeverTouchesTheDisplayDevice) {
    Open(RawProfile(), 1, 240, 320);
    grid.MarkAll();
    display.Present(grid);
    // The raw path writes memory directly and never begins or ends a draw on the device.
    EXPECT_EQ(host::headless::BeginDrawCalls(), 0);
    EXPECT_EQ(host::headless::EndDrawCalls(), 0);
}

// Exactly one third (unrotated) or two thirds (turned) of the frame is not above the threshold.
TEST_F(DisplayTest, FullFrameAboveAThirdOrTwoThirdsDirty) {
    struct Case {
        int32_t rotation, width, height, fullRows;  // fullRows x 32 cells make exactly the limit
    } cases[] = {{1, 240, 320, 10}, {4, 320, 240, 20}, {2, 320, 240, 20}};
    for (const Case& c : cases) {
        for (bool oneMore : {false, true}) {
            SCOPED_TRACE(std::to_string(c.rotation) + (oneMore ? " one cell above" : " at the limit"));
            Open(GapiProfile({240, 320, 2, 480}), c.rotation, c.width, c.height);
            Paint(display, 1);
            // fullRows full rows of 32 cells make exactly the limit; one more marked bit pushes
            // the count above it.
            for (int32_t r = 0; r < c.fullRows; ++r) grid.rows[r] = 0xFFFFFFFFu;
            if (oneMore) grid.rows[c.fullRows + 2] = 0x80000000u;  // past the frame, but it counts
            // At the limit only marked cells are copied; one above the limit, the whole frame is
            // copied, which the zeroed screen makes visible in unmarked cells.
            PresentAndCheck(oneMore, "threshold");
            display.Close();
        }
    }
}

TEST_F(DisplayTest, MoreThanThirtyRectanglesBecomeOneFullCopy) {
    auto evenColumns = [](int32_t runs) {
        uint32_t mask = 0;
        // Bits two apart, so no two marked cells in a row touch; the clean rows between them keep
        // rows apart too, and the test counts each marked cell as one rectangle.
        for (int32_t i = 0; i < runs; ++i) mask |= 1u << (2 * i);
        return mask;
    };
    struct Case {
        const char* name;
        uint32_t rows[8];
        bool whole;
    } cases[] = {
        {"30 rectangles", {evenColumns(15), 0, evenColumns(15), 0, 0, 0, 0, 0}, false},
        {"31 rectangles", {evenColumns(15), 0, evenColumns(15), 0, 1, 0, 0, 0}, true},
        // Columns 30 and 31 lie past the 240-pixel frame: their rectangles are empty but counted.
        {"31 with two empty", {evenColumns(15), 0, evenColumns(14), 0, 1u << 30, 0, 1u << 31, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(GapiProfile({240, 320, 2, 480}), 1, 240, 320);
        Paint(display, 1);
        for (int32_t r = 0; r < 8; ++r) grid.rows[r] = c.rows[r];
        PresentAndCheck(c.whole, c.name);
        display.Close();
    }
}

TEST_F(DisplayTest, RawPathWritesOnlyPixelsThatChanged) {
    Open(RawProfile(), 1, 240, 320);
    Paint(display, 1);
    grid.MarkAll();
    display.Present(grid);

    // Something else drew on the screen; only changed frame pixels are written again.
    FillRawScreen(0x1234);
    display.backBuffer[5 * 240 + 7] ^= 0x0F0F;
    grid.MarkAll();
    display.Present(grid);
    for (int32_t y = 0; y < 640; ++y)
        for (int32_t x = 0; x < 480; ++x) {
            // Only the 2 x 2 block of frame pixel (7, 5), screen x 14 to 15 and y 10 to 11, is
            // written again, although the whole grid was marked.
            bool changed = x / 2 == 7 && y / 2 == 5;
            uint16_t want = changed ? display.backBuffer[5 * 240 + 7] : 0x1234;
            ASSERT_EQ(RawPixel(x, y), want) << x << "," << y;
        }
}

TEST_F(DisplayTest, EveryThreeHundredthRawPresentRewritesTheScreen) {
    Open(RawProfile(), 1, 240, 320);
    Paint(display, 1);
    grid.MarkAll();
    display.Present(grid);  // present 1
    FillRawScreen(0x1234);
    // The first present left the grid clean, so presents 2 to 299 leave the overwritten screen
    // alone.
    for (int32_t i = 2; i < 300; ++i) display.Present(grid);
    EXPECT_EQ(RawPixel(100, 100), 0x1234);
    display.Present(grid);  // present 300, with a clean grid
    EXPECT_EQ(RawPresentCount, 300);
    std::vector<uint16_t> expected =
        Expected(std::vector<uint16_t>(480 * 640, 0x1234), 480, 640, display, 1, grid, true, true);
    EXPECT_EQ(FirstDifference(host::headless::Screen(), expected), -1);
}

TEST_F(DisplayTest, RepaintRewritesTheRawScreen) {
    Open(RawProfile(), 4, 320, 240);
    Screen screen(&display, "t");
    CurrentScreen = &screen;
    Paint(display, 1);
    display.Present(screen.dirtyGrid);
    FillRawScreen(0x1234);

    // InvalidateAll marks the current screen's grid; the present then rewrites pixels that did not
    // change in the frame.
    display.InvalidateAll();
    for (uint32_t row : screen.dirtyGrid.rows) EXPECT_EQ(row, 0xFFFFFFFFu);
    display.Present(screen.dirtyGrid);
    std::vector<uint16_t> expected =
        Expected(std::vector<uint16_t>(480 * 640, 0x1234), 480, 640, display, 4, screen.dirtyGrid, true, true);
    EXPECT_EQ(FirstDifference(host::headless::Screen(), expected), -1);
}

// The shadow's fill values are ordinary colours: a frame of them must still reach the screen.
TEST_F(DisplayTest, ShadowFillValuesAreWrittenLikeAnyOtherPixel) {
    Open(RawProfile(), 1, 240, 320);
    Screen screen(&display, "t");
    CurrentScreen = &screen;
    // The first frame uses one of the fill values everywhere, and each pixel must still reach the
    // raw screen.
    for (int32_t i = 0; i < 240 * 320; ++i) display.backBuffer[i] = 0x0303;
    display.Present(screen.dirtyGrid);
    EXPECT_EQ(RawPixel(0, 0), 0x0303);
    EXPECT_EQ(RawPixel(479, 639), 0x0303);

    for (int32_t i = 0; i < 240 * 320; ++i) display.backBuffer[i] = 0x1111;
    screen.dirtyGrid.MarkAll();
    display.Present(screen.dirtyGrid);
    // The screen is blanked behind the display's back; after InvalidateAll, each pixel must come
    // back as 0x1111.
    FillRawScreen(0);
    display.InvalidateAll();
    display.Present(screen.dirtyGrid);
    for (uint16_t p : host::headless::Screen()) ASSERT_EQ(p, 0x1111);
}

// The raw buffer's layout is whatever the device reports, not a fixed 960-byte line.
TEST_F(DisplayTest, RawAddressesFollowTheReportedStrides) {
    struct Case {
        const char* name;
        int32_t xStride, yStride;
    } cases[] = {{"padded lines", 2, 1000}, {"mirrored lines", -2, 960}, {"upside down", 2, -1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(RawProfile(), 1, 240, 320);
        std::vector<uint8_t> memory(1000 * 640, 0);
        uint8_t* origin = memory.data();
        // With a negative step the walk runs backwards, so the origin moves to the last pixel or
        // line to keep every address inside the buffer.
        if (c.xStride < 0) origin += 479 * 2;
        if (c.yStride < 0) origin += 639 * 1000;
        RawFrameInfo.framePointer = origin;
        RawFrameInfo.xStride = c.xStride;
        RawFrameInfo.yStride = c.yStride;

        Paint(display, 4);
        grid.MarkAll();
        display.Present(grid);
        std::vector<uint8_t> expected(memory.size(), 0);
        for (int32_t y = 0; y < 640; ++y)
            for (int32_t x = 0; x < 480; ++x) {
                // Raw pixel (x, y) takes frame pixel (x / 2, y / 2); bytes the strides skip, such
                // as line padding, stay 0.
                uint16_t p = display.backBuffer[(y / 2) * 240 + x / 2];
                std::memcpy(expected.data() + (origin - memory.data()) + x * c.xStride + y * c.yStride, &p, 2);
            }
        EXPECT_EQ(memory, expected);
        display.Close();
    }
}

TEST_F(DisplayTest, NoFrameAddressPresentsNothingAndKeepsTheGridDirty) {
    Open(RawProfile(), 1, 240, 320);
    RawFrameInfo.framePointer = nullptr;
    Paint(display, 1);
    grid.MarkRect({0, 0, 5, 5});
    display.Present(grid);
    EXPECT_EQ(RawPresentCount, 0);
    // Only a 5 x 5 rectangle was marked, yet every row ends fully dirty, so a later present with
    // an address repaints all of it.
    for (uint32_t row : grid.rows) EXPECT_EQ(row, 0xFFFFFFFFu);
    for (uint16_t p : host::headless::Screen()) ASSERT_EQ(p, 0);
}

TEST_F(DisplayTest, InvalidateAllMarksTheCurrentScreen) {
    Open(GapiProfile({240, 320, 2, 480}), 1, 240, 320);
    // TearDown left CurrentScreen null, so this call must mark nothing and return.
    display.InvalidateAll();  // no screen yet: nothing to mark
    Screen screen(&display, "t");
    screen.dirtyGrid.Reset({0, 0, 240, 320});
    CurrentScreen = &screen;
    display.InvalidateAll();
    for (uint32_t row : screen.dirtyGrid.rows) EXPECT_EQ(row, 0xFFFFFFFFu);
}

TEST_F(DisplayTest, OpenSetsTheScaleForScreensTwiceTheFrame) {
    struct Case {
        const char* name;
        DeviceProfile profile;
        int32_t width, height, scale;
    } cases[] = {
        {"portrait screen", GapiProfile({240, 320, 2, 480}), 240, 320, 0},
        {"raw portrait", RawProfile(), 240, 320, 1},
        {"raw landscape", RawProfile(), 320, 240, 1},
        {"wide screen", GapiProfile({640, 480, 2, 1280}), 240, 320, 1},
        {"not quite twice", GapiProfile({480, 600, 2, 960}), 240, 320, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::headless::Reset(c.profile);
        display.Open(1, c.width, c.height);
        EXPECT_EQ(DisplayScale, c.scale);
        display.Close();
    }
}

TEST_F(DisplayTest, CreateDisplayOpensTheBuildsFrame) {
    host::headless::Reset();
    Display* d = CreateDisplay();
#if VORN_LANDSCAPE
    EXPECT_EQ(FrameRotation, 4);
    EXPECT_EQ(d->width, 320);
    EXPECT_EQ(d->height, 240);
#else
    EXPECT_EQ(FrameRotation, 1);
    EXPECT_EQ(d->width, 240);
    EXPECT_EQ(d->height, 320);
#endif
    EXPECT_EQ(d->bitsPerPixel, 16);
    EXPECT_EQ(d->xPitch, 2);
    EXPECT_EQ(d->yPitch, d->width * 2);
    EXPECT_EQ(RawFrameMode, 0);
    // The default headless host opens on the GAPI path, not the raw buffer.
    EXPECT_EQ(GapiDeviceKind, 0);
    uint16_t* pixels = nullptr;
    d->GetBackBuffer(&pixels);
    EXPECT_EQ(pixels, d->backBuffer);
    for (int32_t i = 0; i < d->width * d->height; ++i) ASSERT_EQ(pixels[i], 0);
    d->Close();
    // CreateDisplay's display belongs to the caller, which closes and deletes it.
    delete d;
}

// ---------------------------------------------------------------------------------------------
// CopySurfaceRect on its own: every pairing of memory layouts, against the per-pixel rule.

struct Layout {
    const char* name;
    // Byte steps from a pixel to its right and lower neighbour; negative steps walk backwards from
    // originPixel.
    int32_t xStep, yStep;
    size_t originPixel;  // index of walk pixel (0, 0) in the memory
    size_t pixels;       // memory size
};

constexpr int32_t kW = 100, kH = 70;  // crosses a 96-pixel tile and leaves ragged 8 x 8 blocks

const Layout kLayouts[] = {
    {"rows", 2, 2 * kW, 0, kW * kH},
    {"padded rows", 2, 2 * (kW + 3), 0, (kW + 3) * kH},
    {"rows upwards", 2, -2 * kW, kW * (kH - 1), kW * kH},
    {"mirrored rows", -2, 2 * kW, kW - 1, kW * kH},
    {"rows backwards", -2, -2 * kW, kW * kH - 1, kW * kH},
    {"columns", 2 * kH, 2, 0, kW * kH},
    {"columns upwards", 2 * kH, -2, kH - 1, kW * kH},
    {"columns leftwards", -2 * kH, 2, kH * (kW - 1), kW * kH},
    {"spaced", 4, 4 * kW, 0, 2 * kW * kH},
};

TEST(CopySurfaceRectTest, EveryLayoutPairCopiesExactlyTheRectangle) {
    // The cases are the full area, an inset, a single pixel, the ragged bottom-right corner, and a
    // zero-width rectangle that must write nothing.
    const Rect rects[] = {{0, 0, kW, kH}, {3, 5, kW - 1, kH - 2}, {0, 0, 1, 1}, {kW - 17, kH - 9, kW, kH}, {5, 5, 5, 9}};
    for (const Layout& from : kLayouts) {
        std::vector<uint16_t> source(from.pixels);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint16_t>(i * 7 + 1);
        SurfaceWalk s{16, from.xStep, from.yStep, reinterpret_cast<uint8_t*>(source.data() + from.originPixel)};
        for (const Layout& to : kLayouts) {
            for (const Rect& r : rects) {
                for (bool whole : {false, true}) {
                    // 0xDEAD marks memory the copy must not touch; any write outside the rectangle
                    // shows against it.
                    std::vector<uint16_t> dest(to.pixels, 0xDEAD);
                    SurfaceWalk d{16, to.xStep, to.yStep, reinterpret_cast<uint8_t*>(dest.data() + to.originPixel)};
                    CopySurfaceRect(s, d, r, whole);

                    std::vector<uint16_t> expected(to.pixels, 0xDEAD);
                    for (int32_t y = r.top; y < r.bottom; ++y)
                        for (int32_t x = r.left; x < r.right; ++x) {
                            // Each step is even, so the byte offset divided by 2 is an exact pixel
                            // index from the origin.
                            ptrdiff_t si = static_cast<ptrdiff_t>(from.originPixel) + (x * from.xStep + y * from.yStep) / 2;
                            ptrdiff_t di = static_cast<ptrdiff_t>(to.originPixel) + (x * to.xStep + y * to.yStep) / 2;
                            expected[di] = source[si];
                        }
                    // The whole flag is tried both ways and must not change which pixels are
                    // written.
                    ASSERT_EQ(FirstDifference(dest, expected), -1)
                        << from.name << " -> " << to.name << ", rect " << r.left << "," << r.top << "," << r.right << ","
                        << r.bottom << (whole ? ", whole frame" : "");
                }
            }
        }
    }
}

TEST(CopySurfaceRectTest, WholePortraitFrameOntoColumnMemoryTurnsInPairs) {
    std::vector<uint16_t> frame(240 * 320);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 13 + 5);
    std::vector<uint16_t> expected(240 * 320);
    // x steps 320 pixels forward and y steps 1 back: (0, 0) lands at index 319, (0, 319) at 0, and
    // (239, 0) at 76799, the last one.
    uint16_t* origin = expected.data() + 319;  // pixel (x, y) at origin + 320 x - y
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x) origin[320 * x - y] = frame[y * 240 + x];

    std::vector<uint16_t> screen(240 * 320, 0);
    RotateFrame240x320(frame.data(), reinterpret_cast<uint8_t*>(screen.data() + 319));
    EXPECT_EQ(screen, expected);

    std::vector<uint16_t> viaCopy(240 * 320, 0);
    SurfaceWalk s{16, 2, 480, reinterpret_cast<uint8_t*>(frame.data())};
    // The same column walk as bytes: 640 per x, −2 per y, so the general copy must match the
    // dedicated rotation exactly.
    SurfaceWalk d{16, 640, -2, reinterpret_cast<uint8_t*>(viaCopy.data() + 319)};
    CopySurfaceRect(s, d, {0, 0, 240, 320}, true);
    EXPECT_EQ(viaCopy, expected);
}

}  // namespace
