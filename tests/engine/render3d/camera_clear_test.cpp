#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render3d/camera.h"

namespace {

struct ClearCase {
    int32_t y0, y1, x0, x1, pitch;
};

// The clear writes in blocks and ends with a store that overlaps the one before; every count
// below, at and above a block, and viewports narrower than the pitch, must clear exactly the
// viewport (depth: from its first to its last pixel, colour: only its rows' columns).
TEST(CameraClear, ClearsExactlyTheViewport) {
    const ClearCase cases[] = {
        {0, 1, 0, 1, 1},    {0, 1, 0, 5, 5},    {0, 1, 0, 8, 8},      {0, 1, 0, 9, 9},
        {0, 1, 0, 15, 15},  {0, 1, 0, 63, 63},  {0, 1, 0, 64, 64},    {0, 1, 0, 65, 65},
        {0, 3, 0, 71, 71},  {2, 5, 0, 100, 100}, {3, 9, 0, 240, 240}, {1, 4, 3, 20, 24},
        {0, 2, 1, 7, 9},    {2, 7, 5, 77, 80},  {0, 1, 2, 3, 4},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y0 << ".." << c.y1 << " x " << c.x0 << ".." << c.x1 << " pitch " << c.pitch);
        Camera camera(c.y0, c.y1, c.x0, c.x1, c.pitch, 16);
        ASSERT_NE(camera.target.depth, nullptr);
        const int32_t entries = (c.y1 + 1) * c.pitch;
        std::vector<uint16_t> colour(static_cast<size_t>(entries), 0x1234);
        std::fill_n(camera.target.depth, entries, uint16_t{0x5678});
        camera.target.colour = colour.data();
        camera.flags = kCameraClearColour;
        camera.ClearBuffers();
        const int32_t first = c.y0 * c.pitch + c.x0;
        const int32_t last = (c.y1 - 1) * c.pitch + c.x1 - 1;
        for (int32_t i = 0; i < entries; ++i) {
            int32_t y = i / c.pitch, x = i % c.pitch;
            bool inRect = y >= c.y0 && y < c.y1 && x >= c.x0 && x < c.x1;
            ASSERT_EQ(camera.target.depth[i], i >= first && i <= last ? 0xFFFF : 0x5678) << "depth entry " << i;
            ASSERT_EQ(colour[static_cast<size_t>(i)], inRect ? 0 : 0x1234) << "colour entry " << i;
        }
        camera.target.colour = nullptr;
    }
}

}  // namespace
