/*
 * Checks BeginSceneFrame both on its own and through a SceneLayer. Over a camera's rows and
 * columns it resets the camera's depth buffer to 0xFFFF, and clears the caller's colour frame to
 * black only when kCameraClearColour is set. It also points the camera's colour target at that
 * frame, and plots stars only from a StarField that is switched on and prepared. The direction and
 * coarse rotation helpers are checked on exact quarter turns. The tests share only the math
 * tables, set up once for the suite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/star_field.h"

namespace {

class SceneFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitMathTables(); }
};

TEST_F(SceneFrame, RaceCameraClearsDepthAndColourOverItsRows) {
    Camera camera(45, 285, 0, 240, 240, 16);
    camera.flags = kCameraClearColour;
    std::vector<uint16_t> frame(240 * 320, 0x1234);
    // The depth buffer is filled with 7 over 286 rows, so entries left alone can be told apart
    // from cleared ones.
    std::fill_n(camera.target.depth, 286 * 240, uint16_t{7});
    BeginSceneFrame(nullptr, nullptr, frame.data(), nullptr, &camera);
    EXPECT_EQ(camera.target.colour, frame.data());
    for (int32_t i = 0; i < 286 * 240; ++i) {
        // 10800 is 45 x 240 and 68399 is 285 x 240 - 1, so rows 45 to 284 are cleared across all
        // 240 columns. Everything before and after keeps its 7 or 0x1234.
        bool cleared = i >= 10800 && i <= 68399;
        ASSERT_EQ(camera.target.depth[i], cleared ? 0xFFFF : 7) << i;
        ASSERT_EQ(frame[i], cleared ? 0 : 0x1234) << i;
    }
}

// Without the clear flag the colour frame stays untouched, yet the depth rows of the view are
// still reset, as row 40 shows.
TEST_F(SceneFrame, MenuCameraKeepsTheColourUnderItsView) {
    Camera camera(40, 200, 0, 240, 240, 16);
    std::vector<uint16_t> frame(240 * 320, 0x1234);
    BeginSceneFrame(nullptr, nullptr, frame.data(), nullptr, &camera);
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint16_t c) { return c == 0x1234; }));
    EXPECT_EQ(camera.target.depth[40 * 240], 0xFFFF);
}

TEST_F(SceneFrame, NarrowViewportClearsOnlyItsColumns) {
    // Only rows 10 to 19 and columns 16 to 99 turn black in the colour frame.
    Camera camera(10, 20, 16, 100, 240, 16);
    camera.flags = kCameraClearColour;
    std::vector<uint16_t> frame(240 * 30, 0x1234);
    BeginSceneFrame(nullptr, nullptr, frame.data(), nullptr, &camera);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 240; ++x) {
            bool inside = x >= 16 && x < 100 && y >= 10 && y < 20;
            ASSERT_EQ(frame[y * 240 + x], inside ? 0 : 0x1234) << x << "," << y;
        }
    // The depth run also covers the gap between the right edge and the next row's left edge.
    EXPECT_EQ(camera.target.depth[10 * 240 + 200], 0xFFFF);
    EXPECT_EQ(camera.target.colour, frame.data());
}

TEST_F(SceneFrame, DirectionsAndCoarseRotation) {
    Vec3 d;
    // 1024 works as a quarter turn in these angles: (0, 1024) points along x, (1024, 1024) along z
    // and (0, 0) along -y. The last argument scales the length, so 3 gives 3 x kFixedOne.
    StarField::DirectionFromAngles(d, 0, 1024, 1);
    EXPECT_EQ(d, (Vec3{kFixedOne, 0, 0}));
    StarField::DirectionFromAngles(d, 1024, 1024, 3);
    EXPECT_EQ(d, (Vec3{0, 0, 3 * kFixedOne}));
    StarField::DirectionFromAngles(d, 0, 0, 1);
    EXPECT_EQ(d, (Vec3{0, -kFixedOne, 0}));
    Mat3 m;
    Mat3::RotationZ(m, 1024);
    Vec3 v{kFixedOne, 0, 0};
    RotateVectorCoarse(v, m);
    EXPECT_EQ(v, (Vec3{0, kFixedOne, 0}));
    Vec3 fine{kFixedOne + 255, 0, 0};  // 8 fraction bits only
    Mat3SetIdentity(m);
    // With the identity matrix only the lost fraction shows: the extra 255 is below one 8-bit
    // step, so x comes back as kFixedOne.
    RotateVectorCoarse(fine, m);
    EXPECT_EQ(fine.x, kFixedOne);
}

TEST_F(SceneFrame, StarsOnlyWithFlagBit2AndPreparedDirections) {
    Camera camera(0, 200, 0, 240, 240, 16);
    camera.LookAt(Vec3{0, 0, kFixedOne}, Vec3{0, -kFixedOne, 0});
    std::vector<uint16_t> frame(240 * 201, 0);
    // The frame is never cleared between calls, so lit counts every star plotted so far; the first
    // two checks must both stay at zero.
    auto lit = [&] { return std::count_if(frame.begin(), frame.end(), [](uint16_t c) { return c != 0; }); };

    // This field is prepared but lacks kStarsOn, so nothing is plotted.
    StarField off(0);
    off.starCount = 500;
    off.Prepare();
    BeginSceneFrame(&off, nullptr, frame.data(), nullptr, &camera);
    EXPECT_EQ(lit(), 0);

    StarField unprepared(kStarsOn);
    unprepared.starCount = 500;  // a count without directions: nothing to plot
    BeginSceneFrame(&unprepared, nullptr, frame.data(), nullptr, &camera);
    EXPECT_EQ(lit(), 0);

    StarField on(kStarsOn);
    on.starCount = 500;
    on.Prepare();
    ASSERT_NE(on.directions, nullptr);
    BeginSceneFrame(&on, nullptr, frame.data(), nullptr, &camera);
    EXPECT_GT(lit(), 20);
    std::set<uint16_t> greys;
    // 2113 is 2048 + 64 + 1, the lowest bit of each RGB565 field. So k x 2113 for k = 15 to 30 are
    // the greys with value k in every field, and every lit pixel must be one of them.
    for (int k = 15; k <= 30; ++k) greys.insert(static_cast<uint16_t>(k * 2113));
    for (uint16_t c : frame) {
        if (c) {
            ASSERT_TRUE(greys.count(c)) << c;
        }
    }
    on.Clear();
    // Clear leaves no count and no directions behind.
    EXPECT_EQ(on.starCount, 0);
    EXPECT_EQ(on.directions, nullptr);
}

TEST_F(SceneFrame, SceneLayerStartsTheFrameOfItsView) {
    Camera camera(45, 285, 0, 240, 240, 16);
    camera.flags = kCameraClearColour;
    View view;
    view.SetSize(240, 320);
    auto* layer = new SceneLayer(nullptr, &camera, 0);
    // A new scene layer carries exactly the bits 0x08, 0x20 and 0x40.
    EXPECT_EQ(layer->flags, 0x08u | 0x20u | 0x40u);
    view.AddLayer(layer, 800);
    layer->SetSizeQuiet(240, 240);
    layer->x = 0;
    layer->y = 45;
    std::vector<uint16_t> frame(240 * 320, 0x1234);
    DrawTarget target;
    target.yPitch = 480;
    target.pixels = frame.data();
    target.clip = Rect{0, 0, 240, 320};
    view.ClearDirty();
    view.Render(target);  // the update marks the layer whole, so it draws
    EXPECT_EQ(camera.target.colour, frame.data());
    // Render handed the camera this frame: colour is cleared from row 45 on while row 44 keeps its
    // fill, and the depth inside the view is reset.
    EXPECT_EQ(frame[45 * 240], 0);
    EXPECT_EQ(frame[44 * 240], 0x1234);
    EXPECT_EQ(camera.target.depth[100 * 240 + 5], 0xFFFF);
}

}  // namespace
