#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render3d/clipping.h"

namespace {

// The face draw picks corners by KeptCorners before filling a polygon and must keep exactly
// what RemoveDuplicateCorners keeps of the filled one, for every pattern of equal corners.
TEST(ClippingKeptCorners, KeepsWhatRemoveDuplicateCornersKeeps) {
    // Points that differ in x only, in y only, in both, and one with negative coordinates.
    const int32_t xs[4] = {5, 5, 6, -1};
    const int32_t ys[4] = {7, 8, 7, -1};
    for (int32_t n = 1; n <= 5; ++n) {
        int32_t patterns = 1;
        for (int32_t c = 0; c < n; ++c) patterns *= 4;
        for (int32_t pattern = 0; pattern < patterns; ++pattern) {
            std::vector<ViewVertex> vertices(static_cast<size_t>(n));
            ScreenPolygon polygon;
            uint64_t points[5];
            int32_t digits = pattern;
            for (int32_t c = 0; c < n; ++c, digits /= 4) {
                ViewVertex& v = vertices[static_cast<size_t>(c)];
                v.screenX = xs[digits % 4];
                v.screenY = ys[digits % 4];
                polygon.corners[c].vertex = &v;
                polygon.corners[c].u = c;
                points[c] = ScreenPoint(v);
            }
            polygon.count = n;
            bool drawn = RemoveDuplicateCorners(polygon);
            uint32_t kept = KeptCorners(points, n);
            std::vector<int32_t> expected, got;
            for (int32_t c = 0; c < polygon.count; ++c) expected.push_back(polygon.corners[c].u);
            for (int32_t c = 0; c < n; ++c)
                if (kept >> c & 1) got.push_back(c);
            EXPECT_EQ(got, expected) << "corners " << n << " pattern " << pattern;
            EXPECT_EQ(drawn, got.size() > 2) << "corners " << n << " pattern " << pattern;
        }
    }
}

TEST(ClippingKeptCorners, ScreenPointTellsEveryCoordinateApart) {
    ViewVertex a, b;
    a.screenX = 3;
    a.screenY = -4;
    b = a;
    EXPECT_EQ(ScreenPoint(a), ScreenPoint(b));
    b.screenX = -4;
    b.screenY = 3;
    EXPECT_NE(ScreenPoint(a), ScreenPoint(b));
    b = a;
    b.z = 99;
    b.flags = 7;
    EXPECT_EQ(ScreenPoint(a), ScreenPoint(b));
}

}  // namespace
