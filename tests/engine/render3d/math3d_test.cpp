#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/projection.h"
#include "engine/render3d/vec3.h"

namespace {

class Math3d : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitMathTables(); }
};

Mat3 Rows(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i) {
    return Mat3{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

bool Same(const Mat3& a, const Mat3& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

TEST_F(Math3d, MultiplyPutsTheThirdArgumentOnTheLeft) {
    Mat3 identity, rz, rx, out;
    Mat3SetIdentity(identity);
    Mat3::RotationZ(rz, 1024);
    Mat3::RotationX(rx, 300);
    Mat3Multiply(out, identity, rz);
    EXPECT_TRUE(Same(out, rz));
    Mat3Multiply(out, rz, identity);
    EXPECT_TRUE(Same(out, rz));

    // out = B x A: the x axis turned by A = Rz(1024) first lands on y, which B = Rx keeps in its plane.
    Mat3Multiply(out, rz, rx);
    Vec3 v{kFixedOne, 0, 0};
    TransformVector(v, out);
    Vec3 expected{0, kFixedOne, 0};
    TransformVector(expected, rx);
    EXPECT_EQ(v, expected);
}

TEST_F(Math3d, EachProductIsShiftedBeforeTheSum) {
    // Two products of 0.75 x 2^-30 each round down to 0 on their own; summed first they would give 1.
    Mat3 a = Rows(3, 3, 0, 0, 0, 0, 0, 0, 0);
    Mat3 b = Rows(0x10000000, 0, 0, 0x10000000, 0, 0, 0, 0, 0);
    Mat3 out;
    Mat3Multiply(out, b, a);
    EXPECT_EQ(out.m[0][0], 0);
    Vec3 v{0x10000000, 0x10000000, 0};
    TransformVector(v, Rows(3, 3, 0, 0, 0, 0, 0, 0, 0x40000000));
    EXPECT_EQ(v, (Vec3{0, 0, 0}));
}

TEST_F(Math3d, TransposeAndRotations) {
    Mat3 rz, t;
    Mat3::RotationZ(rz, 1024);
    Mat3Transpose(t, rz);
    Vec3 v{kFixedOne, 0, 0};
    TransformVector(v, rz);
    EXPECT_EQ(v, (Vec3{0, kFixedOne, 0}));
    TransformVector(v, t);
    EXPECT_EQ(v, (Vec3{kFixedOne, 0, 0}));
}

TEST_F(Math3d, VectorProductsShiftEachTerm) {
    Vec3 a{kFixedOne, 2 * kFixedOne, 3 * kFixedOne}, b{4 * kFixedOne, 5 * kFixedOne, 6 * kFixedOne}, out;
    EXPECT_EQ(DotProduct(a, b), 32 * kFixedOne);
    CrossProduct(out, a, b);
    EXPECT_EQ(out, (Vec3{-3 * kFixedOne, 6 * kFixedOne, -3 * kFixedOne}));
    // (1 x 0.5 raw) >> 16 is 0 three times over; the sum of the raw products would be 1.
    Vec3 tiny{1, 1, 1}, half{32768, 32768, 32768};
    EXPECT_EQ(DotProduct(tiny, half), 0);
    // Sums wrap in 32 bits instead of overflowing.
    Vec3 big{0x7FFF0000, 0x7FFF0000, 0};
    Vec3 oneOne{kFixedOne, kFixedOne, 0};
    EXPECT_EQ(DotProduct(big, oneOne), static_cast<int32_t>(0xFFFE0000u));
}

TEST_F(Math3d, Determinant3SignDecidesTheFacing) {
    EXPECT_EQ(Determinant3(0, 0, kFixedOne, kFixedOne, 0, kFixedOne, 0, kFixedOne, kFixedOne), kFixedOne);
    EXPECT_EQ(Determinant3(kFixedOne, 0, kFixedOne, 0, 0, kFixedOne, 0, kFixedOne, kFixedOne), -kFixedOne);
}

TEST_F(Math3d, WidenAndNarrowKeepTheLow32Bits) {
    Vec3Wide w;
    Vec3::Widen(w, Vec3{-5, 7, INT32_MIN});
    EXPECT_EQ(w.x, -5);
    EXPECT_EQ(w.z, INT32_MIN);
    w.x = (int64_t{3} << 32) + 9;
    Vec3 n;
    Vec3::Narrow(n, w);
    EXPECT_EQ(n.x, 9);
    Vec3 a{INT32_MAX, 1, 2};
    Vec3::Add(a, Vec3{1, 1, 1});
    EXPECT_EQ(a, (Vec3{INT32_MIN, 2, 3}));
}

class Projection : public Math3d {
protected:
    Camera camera_{45, 285, 0, 240, 240, 16};  // the race view: centre (120, 165)
};

struct ProjectionCase {
    int32_t x, y, z;
    int32_t screenX, screenY;  // unclamped
};

TEST_F(Projection, KnownPoints) {
    const ProjectionCase cases[] = {
        {0, 0, kFixedOne, 120, 165},                      // centre, bias 2048/4096 truncated away
        {0, 0, kFixedOne / 2, 121, 166},                  // bias of one pixel at z = 0.5
        {0, 0, kFixedOne / 4, 122, 167},                  // two at z = 0.25
        {kFixedOne / 2, 0, kFixedOne, 200, 165},               // 160 px per unit of x / z
        {-kFixedOne / 2, 0, kFixedOne, 41, 165},               // truncation toward zero: -79, not -80
        {0, kFixedOne / 4, 2 * kFixedOne, 120, 165 + 20},      // y alike
        {10 * kFixedOne, 0, kFixedOne, 120 + 1600, 165},       // far right
    };
    for (const ProjectionCase& c : cases) {
        ViewVertex v;
        v.x = c.x;
        v.y = c.y;
        v.z = c.z;
        v.flags = 0;
        ProjectPoint(camera_, v);
        EXPECT_EQ(v.screenX, c.screenX) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(v.screenY, c.screenY) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(v.flags, 0u);
    }
}

TEST_F(Projection, ClampedToTheViewport) {
    ViewVertex v;
    v.x = 10 * kFixedOne;
    v.y = -10 * kFixedOne;
    v.z = kFixedOne;
    ProjectPointClamped(camera_, v);
    EXPECT_EQ(v.screenX, 239);
    EXPECT_EQ(v.screenY, 45);
    v.x = -10 * kFixedOne;
    v.y = 10 * kFixedOne;
    ProjectPointClamped(camera_, v);
    EXPECT_EQ(v.screenX, 0);
    EXPECT_EQ(v.screenY, 284);
}

TEST_F(Projection, PointsAtTheEyeDoNotDivideByZero) {
    // z >> 4 is 0 below 16 raw; a near plane of 0 lets clipped corners land there.
    for (int32_t z : {0, 1, 15, -1, -16}) {
        ViewVertex v;
        v.x = 214748160;  // 10 x + 2048 wraps to INT32_MIN, which q = -1 must not trap on
        v.y = 3;
        v.z = z;
        ProjectPoint(camera_, v);
        ProjectPointClamped(camera_, v);
        EXPECT_GE(v.screenX, 0);
        EXPECT_LT(v.screenX, 240);
    }
}

TEST_F(Math3d, CameraSetUpFromItsViewport) {
    Camera camera(45, 285, 0, 240, 240, 16);
    EXPECT_EQ(camera.cx, 120);
    EXPECT_EQ(camera.cy, 165);
    EXPECT_EQ(camera.kH, 49971);
    EXPECT_EQ(camera.kV, 49971);
    EXPECT_EQ(camera.nearZ, 8192);
    EXPECT_EQ(camera.farZ, 0x7FFFFFFF);
    EXPECT_EQ(camera.flags, 0u);
    ASSERT_NE(camera.target.depth, nullptr);
    EXPECT_EQ(camera.target.pitch, 240);
    EXPECT_EQ(camera.target.y1, 285);
    // (y1 + 1) x pitch entries: the last one is writable.
    camera.target.depth[286 * 240 - 1] = 7;

    camera.LookAt(Vec3{0, 0, kFixedOne}, Vec3{0, -kFixedOne, 0});
    Mat3 identity;
    Mat3SetIdentity(identity);
    EXPECT_TRUE(Same(camera.view, identity));
}

TEST_F(Math3d, DegenerateCamerasDrawNothing) {
    // focal 0 must not divide by zero; an empty or inverted viewport or one wider than the pitch
    // is refused by CanDraw and cleared nowhere.
    Camera noFocal(0, 10, 0, 10, 16, 0);
    EXPECT_EQ(noFocal.kH, 0);
    Camera inverted(10, 5, 0, 16, 16, 16);
    Camera tooWide(0, 8, 0, 32, 16, 16);
    uint16_t pixels[16 * 17];
    std::fill_n(pixels, 16 * 17, uint16_t{0x1234});
    for (Camera* c : {&inverted, &tooWide}) {
        c->target.colour = pixels;
        c->flags = kCameraClearColour;
        EXPECT_FALSE(c->CanDraw());
        c->ClearBuffers();
    }
    for (uint16_t p : pixels) EXPECT_EQ(p, 0x1234);
}

}  // namespace
