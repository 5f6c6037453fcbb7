/*
 * Checks that the vector path of the doubled-pixel writer leaves the same screen bytes and the
 * same shadow as the plain writer. It covers six screen layouts, with DoubledUseAvx2 off and,
 * where DoubledAvx2Available allows it, on, with and without a shadow, over fifteen rectangles.
 * Frames builds a noise frame and a partly matching shadow. RawScreen lays out a guarded screen
 * buffer and works out the DoubledTarget that both writers start from. The second test checks the
 * plain writer itself against an expected buffer built by hand.
 */
#include "device/doubled_present.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Xorshift step: advances s in place and returns the new state, so one seed gives a repeatable
// stream.
uint32_t Next(uint32_t& s) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s;
}

// A frame of noise and a shadow that matches it in some stretches, differs everywhere in others
// and pixel by pixel in the rest, in patches that do not line up with the vector blocks.
struct Frames {
    int32_t width, height;
    std::vector<uint16_t> frame, shadow;

    Frames(int32_t w, int32_t h, uint32_t seed) : width(w), height(h), frame(w * h), shadow(w * h) {
        for (uint16_t& p : frame) p = static_cast<uint16_t>(Next(seed));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t i = y * w + x;
                // Pixels fall into patches 11 columns by 6 rows, offset so their edges miss the 8-
                // and 16-pixel block edges. Patch 0 matches, patch 1 always differs, and patch 2
                // differs pixel by pixel at random. For example, x 0, y 0 gives 0 % 3 = 0; x 8
                // gives 11 / 11 * 7 % 3 = 1; x 19 gives 22 / 11 * 7 % 3 = 2.
                const int32_t patch = ((x + 3) / 11 * 7 + (y + 5) / 6 * 13) % 3;
                // Because of the short-circuit, the random draw happens only in patch 2, so how
                // much of the stream is used depends on the patch layout.
                const bool differs = patch == 1 || (patch == 2 && (Next(seed) & 1));
                // XOR with a value from 1 to 0x8000 is never zero, so a differing pixel is certain
                // to differ.
                shadow[i] = differs ? static_cast<uint16_t>(frame[i] ^ (1 + (Next(seed) & 0x7FFF))) : frame[i];
            }
    }
};

// The raw 480 x 640 screen in memory laid out by the strides (a negative y stride runs upwards).
struct RawScreen {
    int32_t xStride, yStride;
    std::vector<uint8_t> memory;
    uint8_t* origin;

    // The buffer holds 640 lines of |ys| bytes, filled with 0xA5. Any byte a writer should leave
    // alone then shows up in the comparison, including the padding past 480 pixels when |ys|
    // exceeds 960.
    RawScreen(int32_t xs, int32_t ys) : xStride(xs), yStride(ys), memory(static_cast<size_t>(640 * (ys < 0 ? -ys : ys)), 0xA5) {
        origin = memory.data() + (ys < 0 ? static_cast<ptrdiff_t>(639) * -ys : 0) + (xs < 0 ? 479 * -xs : 0);
    }

    // Refills the buffer with the guard byte so each rectangle is compared on its own.
    void Clear() { std::fill(memory.begin(), memory.end(), uint8_t{0xA5}); }

    // Where rectangle r of a frame turned by rotation (1 none, 2 top on the left, 4 top on the
    // right) starts, as the display works it out.
    DoubledTarget Target(int32_t rotation, int32_t frameWidth, int32_t frameHeight, const Rect& r) {
        // Each frame pixel covers two screen pixels each way, so both strides are doubled.
        const ptrdiff_t xs2 = 2 * xStride, ys2 = 2 * yStride;
        DoubledTarget t;
        t.xStride = xStride;
        t.yStride = yStride;
        int32_t sx = r.left, sy = r.top;
        t.step = xs2, t.rowStep = ys2;
        // Top on the right: frame x runs down the screen, and frame y runs leftwards from column
        // frameHeight - 1. For the landscape layout and r starting at 3,5, this gives sx 234, sy
        // 3, step 1920 and rowStep -4.
        if (rotation == 4) sx = frameHeight - 1 - r.top, sy = r.left, t.step = ys2, t.rowStep = -xs2;
        // Top on the left: frame x runs up the screen from row frameWidth - 1, and frame y runs
        // rightwards.
        if (rotation == 2) sx = r.top, sy = frameWidth - 1 - r.left, t.step = -ys2, t.rowStep = xs2;
        // sx and sy are in frame pixels; the doubled strides supply the factor 2 to reach screen
        // pixel (2*sx, 2*sy).
        t.first = origin + sx * xs2 + sy * ys2;
        return t;
    }
};

std::string Describe(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

struct Doubling {
    const char* name;
    int32_t rotation, frameWidth, frameHeight, xStride, yStride;
};

// Each layout pairs a rotation with a frame size and byte strides: 2 bytes per pixel across, 960
// for a packed 480-pixel line, 1000 for padded lines, and negative values for lines or pixels laid
// out backwards.
const Doubling kDoublings[] = {
    {"portrait", 1, 240, 320, 2, 960},
    {"landscape", 4, 320, 240, 2, 960},
    {"landscape top left", 2, 320, 240, 2, 960},
    {"portrait on padded lines", 1, 240, 320, 2, 1000},
    {"landscape upside down", 4, 320, 240, 2, -1000},
    {"portrait mirrored lines", 1, 240, 320, -2, 960},
};

// Whole frame, edges and corners, and sides around the eight- and sixteen-pixel blocks.
std::vector<Rect> Rects(int32_t w, int32_t h) {
    // Rectangles are half-open (left, top, right, bottom). They cover single pixels, full rows and
    // spans that start or end one pixel either side of a block edge.
    return {{0, 0, w, h},          {0, 0, 1, 1},          {w - 1, h - 1, w, h},   {0, h - 8, 8, h},
            {w - 7, 0, w, 9},      {w - 9, 3, w, 20},     {3, 5, 10, 12},         {1, 2, 18, 19},
            {33, 47, 71, 90},      {17, 0, 33, 8},        {5, 6, 37, 7},          {0, 11, w, 31},
            {w - 31, h - 17, w, h}, {100, 100, 116, 124}, {8, 16, 8 + 15, 16 + 33}};
}

TEST(DoubledPresentTest, VectorPathsWriteWhatThePlainPathWrites) {
    // The plain setting always runs; AVX2 is added only where the machine has it.
    std::vector<bool> avx2Settings{false};
    if (DoubledAvx2Available()) avx2Settings.push_back(true);
    // The global is restored right after each call and before the asserts, so a failed ASSERT's
    // early return leaves it as it was found.
    const bool saved = DoubledUseAvx2;
    uint32_t seed = 0x2545F491u;
    for (const Doubling& layout : kDoublings) {
        for (bool avx2 : avx2Settings) {
            for (bool withShadow : {true, false}) {
                // The running seed gives every layout and setting a fresh frame.
                Frames f(layout.frameWidth, layout.frameHeight, Next(seed));
                RawScreen plain(layout.xStride, layout.yStride), fast(layout.xStride, layout.yStride);
                for (const Rect& r : Rects(layout.frameWidth, layout.frameHeight)) {
                    plain.Clear();
                    fast.Clear();
                    WriteDoubledRectPlain(f.frame.data(), withShadow ? f.shadow.data() : nullptr, f.width, r,
                                          plain.Target(layout.rotation, f.width, f.height, r));
                    // The path under test writes into a copy, so its changes can be checked
                    // against f.shadow.
                    std::vector<uint16_t> shadow = f.shadow;
                    DoubledUseAvx2 = avx2;
                    const bool refreshed = WriteDoubledRect(f.frame.data(), withShadow ? shadow.data() : nullptr,
                                                            f.width, r, fast.Target(layout.rotation, f.width, f.height, r));
                    DoubledUseAvx2 = saved;
                    const std::string what = std::string(layout.name) + (avx2 ? ", AVX2" : ", SSE2") +
                                             (withShadow ? ", shadow" : ", no shadow") + ", rect " + Describe(r);
                    // Whole buffers are compared, guard bytes and padding included.
                    ASSERT_TRUE(fast.memory == plain.memory) << what;
                    // A refreshed shadow holds the frame within r and is as it was elsewhere.
                    ASSERT_TRUE(!refreshed || withShadow) << what;
                    for (int32_t y = 0; y < f.height; ++y)
                        for (int32_t x = 0; x < f.width; ++x) {
                            const size_t i = static_cast<size_t>(y * f.width + x);
                            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                            // Without a refresh, the copy must equal f.shadow everywhere.
                            ASSERT_EQ(shadow[i], refreshed && in ? f.frame[i] : f.shadow[i])
                                << what << " at " << x << "," << y;
                        }
                }
            }
        }
    }
}

// The plain path itself: each changed frame pixel lands as its 2 x 2 block, nothing else moves.
TEST(DoubledPresentTest, PlainPathDoublesOnlyChangedPixels) {
    // Landscape with the top on the right, on packed 960-byte lines.
    const Doubling& layout = kDoublings[1];
    Frames f(layout.frameWidth, layout.frameHeight, 7);
    const Rect r{3, 5, 40, 29};
    RawScreen screen(2, 960);
    WriteDoubledRectPlain(f.frame.data(), f.shadow.data(), f.width, r, screen.Target(4, f.width, f.height, r));
    // Only the blocks of changed pixels should lose the guard byte.
    std::vector<uint8_t> expected(screen.memory.size(), 0xA5);
    for (int32_t fy = r.top; fy < r.bottom; ++fy)
        for (int32_t fx = r.left; fx < r.right; ++fx) {
            const uint16_t p = f.frame[fy * f.width + fx];
            if (p == f.shadow[fy * f.width + fx]) continue;
            // This is the same mapping as Target for rotation 4, in screen pixels. For fx 3 and fy
            // 5, the block starts at sx 468, sy 6, that is byte 6 * 960 + 936.
            const int32_t sx = 2 * (f.height - 1 - fy), sy = 2 * fx;
            for (int32_t j = 0; j < 2; ++j)
                for (int32_t i = 0; i < 2; ++i) {
                    const size_t at = static_cast<size_t>((sy + j) * 960 + (sx + i) * 2);
                    // Pixels are stored low byte first.
                    expected[at] = static_cast<uint8_t>(p);
                    expected[at + 1] = static_cast<uint8_t>(p >> 8);
                }
        }
    EXPECT_TRUE(screen.memory == expected);
}

}  // namespace
