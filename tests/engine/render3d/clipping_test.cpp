/*
 * Checks the polygon clipper, which works on a pair of ScreenPolygon buffers, and its helpers
 * against hand-worked fixed-point numbers. The fixture fills the camera's vertex pool and polygon
 * a_ from a list of view-space corners and points current_ at a_ and other_ at b_. After a clip,
 * current_ names whichever buffer holds the result, and poolCount shows how many new vertices were
 * appended. Further cases cover each plane's intersection, the edge parameter's limits, a full
 * pool, sphere culling and the removal of repeated screen corners.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/clipping.h"

namespace {

class Clipping : public ::testing::Test {
protected:
    // The clipper and projection read the math tables, so they are built once before any test of
    // the suite runs.
    static void SetUpTestSuite() { InitMathTables(); }

    // A polygon over pool vertices 0.. with u = 1000 x corner number.
    void Polygon(const std::vector<ViewVertex>& corners) {
        // Resetting both buffers and the pool means no corner or vertex is left over from an
        // earlier call in the same test.
        camera_.poolCount = 0;
        a_ = ScreenPolygon{};
        b_ = ScreenPolygon{};
        for (size_t i = 0; i < corners.size(); ++i) {
            camera_.pool[i] = corners[i];
            a_.corners[i].vertex = &camera_.pool[i];
            // Distinct u and v per corner let the tests see which end of an edge a clipped
            // corner's texture coordinates came from.
            a_.corners[i].u = 1000 * static_cast<int32_t>(i);
            a_.corners[i].v = -1000 * static_cast<int32_t>(i);
        }
        a_.count = static_cast<int32_t>(corners.size());
        a_.flatColour = 0x1234;
        camera_.poolCount = static_cast<int32_t>(corners.size());
        current_ = &a_;
        other_ = &b_;
    }
    static ViewVertex P(int32_t x, int32_t y, int32_t z) {
        ViewVertex v;
        v.x = x;
        v.y = y;
        v.z = z;
        return v;
    }

    int32_t ClipNear() {
        // Runs the near plane alone, so its result can be checked before any side plane changes
        // the polygon.
        return ClipPolygonToPlane(&current_, &other_, camera_, NearPlaneIntersect, NearPlaneInside, camera_.nearZ);
    }

    // The race view: rows 45..285, columns 0..240, pitch 240, focal 16, which gives kH = kV =
    // 49971 and nearZ = 8192.
    Camera camera_{45, 285, 0, 240, 240, 16};
    ScreenPolygon a_, b_;
    ScreenPolygon* current_ = nullptr;
    ScreenPolygon* other_ = nullptr;
};

TEST_F(Clipping, TriangleInsideComesBackUnchanged) {
    Polygon({P(0, 0, kFixedOne), P(kFixedOne / 4, 0, kFixedOne), P(0, kFixedOne / 4, kFixedOne)});
    EXPECT_EQ(ClipPolygon(&current_, &other_, camera_), 1);
    EXPECT_EQ(current_, &a_);
    EXPECT_EQ(current_->count, 3);
    EXPECT_EQ(camera_.poolCount, 3);
}

TEST_F(Clipping, OneCornerBehindTheNearPlaneGivesAQuad) {
    Polygon({P(0, 0, kFixedOne), P(kFixedOne / 2, 0, kFixedOne), P(0, kFixedOne / 2, -kFixedOne)});
    ASSERT_EQ(ClipNear(), 1);
    // A clip that produces a polygon writes it into the other buffer and swaps the pointers, so
    // current_ now names b_.
    ASSERT_EQ(current_, &b_);
    ASSERT_EQ(current_->count, 4);
    // The two crossings each append one vertex to the pool after the three corners.
    EXPECT_EQ(camera_.poolCount, 5);
    EXPECT_EQ(current_->corners[0].vertex, &camera_.pool[0]);
    EXPECT_EQ(current_->corners[1].vertex, &camera_.pool[1]);
    // Exit point on 1 -> 2, then entry point on 2 -> 0; t = (near - z) / dz = 28672.
    const ViewVertex& exit = *current_->corners[2].vertex;
    const ViewVertex& entry = *current_->corners[3].vertex;
    EXPECT_EQ(exit.x, 18432);
    EXPECT_EQ(exit.y, 14336);
    EXPECT_EQ(exit.z, 8192);
    EXPECT_EQ(entry.x, 0);
    EXPECT_EQ(entry.y, 14336);
    EXPECT_EQ(entry.z, 8192);
    EXPECT_EQ(exit.flags, 0u);
    // Both new corners lie 0.4375 of the way from their inside corner: u = 1000 + 1000 x 0.4375 =
    // 1437 on edge 1 -> 2, and 0 + 2000 x 0.4375 = 875 from corner 0 towards 2.
    EXPECT_EQ(current_->corners[2].u, 1000 + ((1000 * 28672) >> 16));
    EXPECT_EQ(current_->corners[3].u, (2000 * 28672) >> 16);
    EXPECT_EQ(current_->corners[3].v, (-2000 * 28672) >> 16);
    EXPECT_EQ(current_->flatColour, 0x1234);
}

TEST_F(Clipping, TwoCornersBehindTheNearPlaneStayATriangle) {
    Polygon({P(0, 0, kFixedOne), P(kFixedOne / 2, 0, -kFixedOne), P(0, kFixedOne / 2, -kFixedOne)});
    ASSERT_EQ(ClipNear(), 1);
    ASSERT_EQ(current_->count, 3);
    EXPECT_EQ(current_->corners[0].vertex, &camera_.pool[0]);
    // 0 + 32768 x 0.4375 = 14336: the same fraction along edge 0 -> 1.
    EXPECT_EQ(current_->corners[1].vertex->x, 14336);  // exit towards corner 1
    EXPECT_EQ(current_->corners[1].vertex->y, 0);
    EXPECT_EQ(current_->corners[2].vertex->x, 0);  // entry from corner 2
    EXPECT_EQ(current_->corners[2].vertex->y, 14336);
}

TEST_F(Clipping, WhollyBehindLeavesNothingAndTheBuffersAlone) {
    // The third corner's z of 4096 is still short of nearZ 8192, so all three corners are behind.
    Polygon({P(0, 0, -kFixedOne), P(kFixedOne, 0, -kFixedOne), P(0, kFixedOne, 4096)});
    EXPECT_EQ(ClipPolygon(&current_, &other_, camera_), 0);
    // With nothing left, the pointers are not swapped and the corners and pool are left as they
    // were.
    EXPECT_EQ(current_, &a_);
    EXPECT_EQ(a_.count, 3);
    EXPECT_EQ(camera_.poolCount, 3);
}

// One corner beyond each side plane in turn: a quad whose two new corners lie on that plane.
TEST_F(Clipping, EachSidePlaneCutsItsCorner) {
    struct Case {
        const char* plane;
        ViewVertex outside;
        // The signed distance of a point from the plane, in 16.16, by the same z x k >> 16 product
        // the plane uses.
        int32_t (*distance)(const ViewVertex&, int32_t kH, int32_t kV);  // > 0 outside
    };
    const Case cases[] = {
        {"right", P(3 * kFixedOne, 0, kFixedOne), [](const ViewVertex& p, int32_t kH, int32_t) {
             return p.x - static_cast<int32_t>((int64_t{p.z} * kH) >> 16);
         }},
        {"left", P(-3 * kFixedOne, 0, kFixedOne), [](const ViewVertex& p, int32_t kH, int32_t) {
             return -static_cast<int32_t>((int64_t{p.z} * kH) >> 16) - p.x;
         }},
        {"bottom", P(0, 3 * kFixedOne, kFixedOne), [](const ViewVertex& p, int32_t, int32_t kV) {
             return p.y - static_cast<int32_t>((int64_t{p.z} * kV) >> 16);
         }},
        {"top", P(0, -3 * kFixedOne, kFixedOne), [](const ViewVertex& p, int32_t, int32_t kV) {
             return -static_cast<int32_t>((int64_t{p.z} * kV) >> 16) - p.y;
         }},
    };
    for (const Case& c : cases) {
        // Two corners near the axis lie inside. The third lies at three units off-axis at z = 1,
        // past the plane's reach of about 0.76 units there.
        Polygon({P(-kFixedOne / 8, -kFixedOne / 8, kFixedOne), P(kFixedOne / 8, kFixedOne / 8, kFixedOne), c.outside});
        ASSERT_EQ(ClipPolygon(&current_, &other_, camera_), 1) << c.plane;
        ASSERT_EQ(current_->count, 4) << c.plane;
        EXPECT_EQ(camera_.poolCount, 5) << c.plane;
        for (int i = 2; i < 4; ++i) {
            int32_t d = c.distance(*current_->corners[i].vertex, camera_.kH, camera_.kV);
            // A tolerance of 4 raw units allows for rounding in the intersection and the
            // interpolation.
            EXPECT_LE(std::abs(d), 4) << c.plane << " corner " << i;
        }
    }
}

TEST_F(Clipping, IntersectionsStayOnTheEdge) {
    // A zero-length edge leaves den at 0, and a tiny den would throw the new corner far past the
    // outside end: the edge parameter stays within 0 .. 1.
    ViewVertex a = P(0, 0, kFixedOne), zero = P(0, 0, 0);
    // The second argument is the edge's direction, end minus start: below, z 65536 plus t x
    // -131072 meets 8192 at t = 0.4375, or 28672.
    EXPECT_EQ(RightPlaneIntersect(a, zero, camera_.kH), 0);
    EXPECT_EQ(LeftPlaneIntersect(a, zero, camera_.kH), 0);
    EXPECT_EQ(BottomPlaneIntersect(a, zero, camera_.kV), 0);
    EXPECT_EQ(TopPlaneIntersect(a, zero, camera_.kV), 0);
    EXPECT_EQ(NearPlaneIntersect(a, zero, camera_.nearZ), 0);
    ViewVertex nearEdge = P(-5, 0, 0), step = P(1, 0, 0);
    // x starts 5 units outside and moves by 1 per unit of t, so the raw crossing lies far past the
    // edge's end and is held at 65536, the edge's far end.
    EXPECT_EQ(RightPlaneIntersect(nearEdge, step, camera_.kH), 65536);
    // An ordinary crossing is untouched.
    ViewVertex from = P(0, 0, kFixedOne), to = P(0, 0, -kFixedOne);
    EXPECT_EQ(NearPlaneIntersect(from, P(0, 0, -2 * kFixedOne), 8192), 28672);
    (void)to;
}

TEST_F(Clipping, NearPlaneOfZero) {
    camera_.nearZ = 0;
    Polygon({P(0, 0, kFixedOne), P(kFixedOne / 2, 0, kFixedOne), P(0, kFixedOne / 2, -kFixedOne)});
    ASSERT_EQ(ClipNear(), 1);
    EXPECT_EQ(current_->count, 4);
    // A near plane of 0 puts the new corner exactly at the eye, the case the projection's divide
    // has to withstand.
    EXPECT_EQ(current_->corners[2].vertex->z, 0);
}

TEST_F(Clipping, PoolFullSkipsThePolygon) {
    Polygon({P(0, 0, kFixedOne), P(kFixedOne / 2, 0, kFixedOne), P(0, kFixedOne / 2, -kFixedOne)});
    // Only one slot is free, but the near cut here needs two new vertices.
    camera_.poolCount = kVertexPoolSize - 1;
    EXPECT_EQ(ClipPolygon(&current_, &other_, camera_), 0);
    // The pool count is not moved by the vertices that could not all be made.
    EXPECT_EQ(camera_.poolCount, kVertexPoolSize - 1);
}

TEST_F(Clipping, SphereTests) {
    Vec3 centre{0, 0, kFixedOne};
    // The outcome depends on the radius's sign: a radius of 2 about a centre one unit ahead
    // reaches past the near and side planes and is refused, one of 1/8 fits, and -2 passes.
    EXPECT_TRUE(SphereInFrustum(centre, -2 * kFixedOne, camera_));
    EXPECT_FALSE(SphereInFrustum(centre, 2 * kFixedOne, camera_));
    EXPECT_TRUE(SphereInFrustum(centre, kFixedOne / 8, camera_));
    // Wholly off to the right: outside even with the negative radius.
    EXPECT_FALSE(SphereInFrustum(Vec3{10 * kFixedOne, 0, kFixedOne}, -kFixedOne, camera_));
    EXPECT_FALSE(SphereInFrustum(Vec3{0, 0, -3 * kFixedOne}, -kFixedOne, camera_));
}

// Screen points in, the points expected to remain, and whether the polygon is still drawable.
struct DuplicateCase {
    std::vector<std::pair<int32_t, int32_t>> in;
    std::vector<std::pair<int32_t, int32_t>> out;
    bool drawable;
};

TEST_F(Clipping, RemoveDuplicateCorners) {
    const DuplicateCase cases[] = {
        {{{10, 10}, {10, 10}, {20, 10}, {20, 20}}, {{10, 10}, {20, 10}, {20, 20}}, true},
        // The corner that slides into place is not compared again.
        {{{10, 10}, {10, 10}, {10, 10}, {20, 20}}, {{10, 10}, {10, 10}, {20, 20}}, true},
        {{{10, 10}, {20, 10}, {20, 20}, {10, 10}}, {{10, 10}, {20, 10}, {20, 20}}, true},
        {{{10, 10}, {10, 10}, {20, 20}}, {{10, 10}, {20, 20}}, false},
    };
    for (const DuplicateCase& c : cases) {
        ViewVertex vertices[10];
        ScreenPolygon polygon;
        polygon.count = static_cast<int32_t>(c.in.size());
        for (size_t i = 0; i < c.in.size(); ++i) {
            vertices[i].screenX = c.in[i].first;
            vertices[i].screenY = c.in[i].second;
            polygon.corners[i].vertex = &vertices[i];
        }
        EXPECT_EQ(RemoveDuplicateCorners(polygon), c.drawable);
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = 0; i < polygon.count; ++i)
            out.emplace_back(polygon.corners[i].vertex->screenX, polygon.corners[i].vertex->screenY);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace
