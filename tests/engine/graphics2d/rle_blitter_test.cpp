#include <gtest/gtest.h>

#include <string>

#include "engine/graphics2d/blitters.h"
#include "tests/engine/graphics2d/blit_test_support.h"
#include "tools/writers/rle_writer.h"

namespace {

using namespace blit_test;
using namespace SpriteFlags;

Bitmap* LoadRle(const rlewriter::Image& im, uint32_t flags = 0) {
    const std::string file = rlewriter::Write(im);
    Bitmap* b = LoadBitmapFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), flags);
    EXPECT_NE(b, nullptr);
    return b;
}

// Palette: entry i is colour 0x100 + i, except entry 0 which is black.
rlewriter::Image Palette(uint16_t width, std::vector<std::vector<uint8_t>> rows, std::vector<uint8_t> alpha = {}) {
    rlewriter::Image im;
    im.width = width;
    for (int i = 0; i < 8; ++i) im.palette.push_back(static_cast<uint16_t>(i ? 0x100 + i : 0));
    im.alpha = std::move(alpha);
    im.rows = std::move(rows);
    return im;
}

constexpr uint16_t kBack = 0xAAAA;

// Draws the one-row image at x = 2 with the clip's left and right edges (in canvas columns).
std::vector<uint16_t> DrawRow(const std::vector<uint8_t>& codes, uint16_t width, int32_t clipLeft, int32_t clipRight) {
    auto s = MakeSprite(LoadRle(Palette(width, {codes})), 0, 2, 0);
    Canvas canvas(width + 4, 1, kBack);
    BlitSpriteUnscaled(canvas.Target(), *s, SpriteClip{0, 0, 0, clipLeft, clipRight, 1});
    return canvas.Row(0);
}

std::vector<uint16_t> Expect(int32_t size, std::initializer_list<std::pair<int32_t, uint16_t>> set) {
    std::vector<uint16_t> v(size, kBack);
    for (auto [x, c] : set) v[x] = c;
    return v;
}

TEST(RleBlitterTest, RowWalkWithLeftAndRightClip) {
    // Ten transparent pixels, four of entry 3, one of entry 1.
    const std::vector<uint8_t> row = {255, 10, 254, 3, 4, 1};
    const uint16_t c3 = 0x103, c1 = 0x101;
    EXPECT_EQ(DrawRow(row, 15, 0, 19), Expect(19, {{12, c3}, {13, c3}, {14, c3}, {15, c3}, {16, c1}}));
    // Clip 12 pixels into the sprite: the rest of the run and the single pixel.
    EXPECT_EQ(DrawRow(row, 15, 14, 19), Expect(19, {{14, c3}, {15, c3}, {16, c1}}));
    // Clip 5 pixels in: the transparent run's excess is passed over, everything lands in place.
    EXPECT_EQ(DrawRow(row, 15, 7, 19), Expect(19, {{12, c3}, {13, c3}, {14, c3}, {15, c3}, {16, c1}}));
    // A colour run cut by the right edge fills exactly up to it.
    EXPECT_EQ(DrawRow(row, 15, 0, 14), Expect(19, {{12, c3}, {13, c3}}));
    // Both edges inside one run.
    EXPECT_EQ(DrawRow(row, 15, 13, 15), Expect(19, {{13, c3}, {14, c3}}));
    // Single codes and entry 0 (black, only through a run).
    EXPECT_EQ(DrawRow({1, 0, 2, 254, 0, 2}, 5, 0, 9), Expect(9, {{2, 0x101}, {4, 0x102}, {5, 0}, {6, 0}}));
    EXPECT_EQ(DrawRow({1, 0, 2, 254, 0, 2}, 5, 4, 9), Expect(9, {{4, 0x102}, {5, 0}, {6, 0}}));
}

TEST(RleBlitterTest, MatchesTheDecodedImageUnderAnyClip) {
    // Random rows, drawn whole and under many clips, against the same rows decoded to pixels.
    Random random{4242};
    const uint16_t width = 37;
    const int32_t rows = 6;
    std::vector<std::vector<int>> indices(rows);
    rlewriter::Image im = Palette(width, {});
    for (int i = 8; i < 256; ++i) im.palette.push_back(static_cast<uint16_t>(0x2000 + i));
    for (auto& row : indices) {
        while (row.size() < width) {
            const int length = 1 + static_cast<int>(random.Next() % 9);
            const int index = (random.Next() % 4 == 0) ? -1 : static_cast<int>(random.Next() % 256);
            for (int i = 0; i < length && row.size() < width; ++i) row.push_back(index);
        }
        im.rows.push_back(rlewriter::EncodeRow(row));
    }
    auto s = MakeSprite(LoadRle(im), 0, 3, 2);
    for (int32_t left = 0; left < 44; left += 3) {
        for (int32_t right = left + 1; right <= 44; right += 5) {
            Canvas canvas(44, 10, kBack);
            BlitSpriteUnscaled(canvas.Target(), *s, SpriteClip{0, 0, 3, left, right, 7});
            for (int32_t y = 0; y < 10; ++y) {
                for (int32_t x = 0; x < 44; ++x) {
                    uint16_t expected = kBack;
                    const int32_t sx = x - 3, sy = y - 2;
                    if (x >= left && x < right && y >= 3 && y < 7 && sx >= 0 && sx < width && sy < rows) {
                        const int index = indices[sy][sx];
                        if (index >= 0) expected = im.palette[index];
                    }
                    ASSERT_EQ(canvas.At(x, y), expected) << "clip " << left << ".." << right << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(RleBlitterTest, BlendModes) {
    // Entry 1 over every destination pixel; alpha bytes of 16 where the image has them.
    struct Case {
        const char* what;
        uint32_t flags;
        bool alphaBytes;
        int32_t layer;
        uint32_t model;  // the mode of the channel model, or ~0 for nothing drawn
    };
    const Case cases[] = {
        {"copy", 0, false, 32, 0x0},
        {"colour key", TRANS_COLOR, false, 32, 0x0},
        {"layer alpha", ALPHA_LAYER, false, 12, 0x1},
        {"layer alpha 32", ALPHA_LAYER, false, 32, 0x0},
        {"layer alpha 0", ALPHA_LAYER, false, 0, ~0u},
        {"pixel alpha, added by the image", 0, true, 32, 0x2},
        {"both alphas", ALPHA_LAYER, true, 20, 0x3},
        {"both alphas with the colour key", ALPHA_LAYER | TRANS_COLOR, true, 20, 0x3},
        {"lighten", BLT_LIGHTEN | TRANS_COLOR, false, 32, 0x1000},
        {"darken", BLT_DARKEN, false, 32, 0x2000},
        {"lighten with alpha bytes", BLT_LIGHTEN, true, 32, ~0u},
        {"darken with layer alpha", BLT_DARKEN | ALPHA_LAYER, false, 16, ~0u},
        {"50 % blend", 0x34, false, 32, ~0u},
        {"mirrored", FLIP_VERTICAL, false, 32, ~0u},
    };
    for (const Case& c : cases) {
        auto s = MakeSprite(
            LoadRle(Palette(2, {{1, 1}}, c.alphaBytes ? std::vector<uint8_t>(8, 16) : std::vector<uint8_t>{})), c.flags);
        s->alpha = static_cast<uint8_t>(c.layer);
        Canvas canvas(2, 1, 0x7BEF);
        BlitSpriteUnscaled(canvas.Target(), *s, canvas.Clip());
        const uint16_t expected =
            c.model == ~0u ? 0x7BEF : RefPixel(c.model, 0x101, 0x7BEF, static_cast<uint32_t>(c.layer), 16);
        EXPECT_EQ(canvas.Row(0), std::vector<uint16_t>(2, expected)) << c.what;
    }

    // Lighten and darken: an entry of colour 0 leaves the destination.
    auto lit = MakeSprite(LoadRle(Palette(3, {{254, 0, 2, 2}})), BLT_LIGHTEN);
    Canvas canvas(3, 1, 0x0841);
    BlitSpriteUnscaled(canvas.Target(), *lit, canvas.Clip());
    EXPECT_EQ(canvas.Row(0), (std::vector<uint16_t>{0x0841, 0x0841, RefSatAdd(0x102, 0x0841)}));
    lit->flags = BLT_DARKEN | TRANS_COLOR;
    BlitSpriteUnscaled(canvas.Target(), *lit, canvas.Clip());
    EXPECT_EQ(canvas.At(0, 0), 0x0841);
    EXPECT_EQ(canvas.At(2, 0), RefSatSub(0x102, RefSatAdd(0x102, 0x0841)));
}

TEST(RleBlitterTest, ColourKeyHasNoEffect) {
    // Transparency is in the codes: every mode draws the same with TRANS_COLOR as without.
    const std::pair<uint32_t, bool> modes[] = {{0x0, false}, {0x1, false}, {0x1000, false}, {0x2000, false},
                                               {0x4000, false}, {0x0, true}, {0x1, true}};
    for (auto [mode, alphaBytes] : modes) {
        std::vector<uint16_t> results[2];
        for (int keyed = 0; keyed < 2; ++keyed) {
            rlewriter::Image im = Palette(6, {{1, 0, 254, 2, 3, 3}, {255, 2, 7, 5, 6, 0}});
            if (alphaBytes) im.alpha = {32, 8, 16, 24, 32, 4, 0, 12};
            im.palette[2] = 0xF81F;  // the key colour is an ordinary colour here
            auto s = MakeSprite(LoadRle(im), mode | (keyed ? TRANS_COLOR : 0));
            s->alpha = 20;
            Canvas canvas(6, 2, 0x4208);
            BlitSpriteUnscaled(canvas.Target(), *s, canvas.Clip());
            results[keyed] = canvas.pixels;
        }
        EXPECT_EQ(results[0], results[1]) << std::hex << mode << " " << alphaBytes;
        EXPECT_NE(results[0], std::vector<uint16_t>(12, 0x4208)) << std::hex << mode << " " << alphaBytes;
    }
}

TEST(RleBlitterTest, AlphaPixelFollowsTheImage) {
    auto withBytes = MakeSprite(LoadRle(Palette(1, {{1}}, std::vector<uint8_t>(8, 32))), TRANS_COLOR);
    Canvas canvas(1, 1);
    BlitSpriteUnscaled(canvas.Target(), *withBytes, canvas.Clip());
    EXPECT_EQ(withBytes->flags, TRANS_COLOR | ALPHA_PIXEL);  // for good
    EXPECT_EQ(canvas.At(0, 0), 0x101);
    auto without = MakeSprite(LoadRle(Palette(1, {{1}})), ALPHA_PIXEL);
    BlitSpriteUnscaled(canvas.Target(), *without, canvas.Clip());
    EXPECT_EQ(without->flags, ALPHA_PIXEL);  // left in the flags, out of the mode
    EXPECT_EQ(canvas.At(0, 0), 0x101);
}

TEST(RleBlitterTest, FramesRowsAndDoubledImages) {
    // Four rows, two frames of two rows; frame 1 shows rows 2 and 3.
    auto s = MakeSprite(LoadRle(Palette(2, {{1, 1}, {2, 2}, {3, 3}, {4, 4}})), 0);
    UseFrames(*s, 2, 1);
    Canvas canvas(2, 3, kBack);
    BlitSpriteUnscaled(canvas.Target(), *s, canvas.Clip());
    EXPECT_EQ(canvas.pixels, (std::vector<uint16_t>{0x103, 0x103, 0x104, 0x104, kBack, kBack}));

    // A frame height beyond the image stops at its last row.
    s->data->Stripes = 0;
    s->frameOffset = 2 * 3;
    s->height = 4;
    Canvas tall(2, 4, kBack);
    BlitSpriteUnscaled(tall.Target(), *s, tall.Clip());
    EXPECT_EQ(tall.Row(0), (std::vector<uint16_t>{0x104, 0x104}));
    EXPECT_EQ(tall.Row(1), (std::vector<uint16_t>{kBack, kBack}));

    // A doubled image draws every stored pixel as 2 x 2, under any clip.
    auto d = MakeSprite(LoadRle(Palette(3, {{1, 0, 2}, {254, 3, 3}}), 0x2000000), 0, 1, 0);
    EXPECT_EQ(d->width, 6);
    EXPECT_EQ(d->height, 4);
    Canvas twice(8, 4, kBack);
    BlitSpriteUnscaled(twice.Target(), *d, twice.Clip());
    const std::vector<uint16_t> top = {kBack, 0x101, 0x101, kBack, kBack, 0x102, 0x102, kBack};
    const std::vector<uint16_t> bottom = {kBack, 0x103, 0x103, 0x103, 0x103, 0x103, 0x103, kBack};
    EXPECT_EQ(twice.Row(0), top);
    EXPECT_EQ(twice.Row(1), top);
    EXPECT_EQ(twice.Row(2), bottom);
    EXPECT_EQ(twice.Row(3), bottom);
    Canvas part(8, 4, kBack);
    BlitSpriteUnscaled(part.Target(), *d, SpriteClip{0, 0, 1, 2, 6, 3});
    EXPECT_EQ(part.Row(1), (std::vector<uint16_t>{kBack, kBack, 0x101, kBack, kBack, 0x102, kBack, kBack}));
    EXPECT_EQ(part.Row(2), (std::vector<uint16_t>{kBack, kBack, 0x103, 0x103, 0x103, 0x103, kBack, kBack}));
    EXPECT_EQ(part.Row(0), std::vector<uint16_t>(8, kBack));
}

TEST(RleBlitterTest, NeverZoomedOrTurned) {
    auto s = MakeSprite(LoadRle(Palette(2, {{1, 2}})), RZ_ROTOZOOMED);
    s->zoom = 2048;
    Canvas canvas(4, 2, kBack);
    BlitSprite(nullptr, canvas.Target(), *s, nullptr);
    EXPECT_EQ(s->flags, 0u);  // the zoom bits go for good
    EXPECT_EQ(canvas.Row(0), (std::vector<uint16_t>{0x101, 0x102, kBack, kBack}));
    // The other blitters leave a run-length image alone.
    s->flags = RZ_ZOOMED | TRANS_COLOR;
    Canvas other(4, 2, kBack);
    BlitSpriteZoomed(other.Target(), *s, other.Clip());
    BlitSpriteZoomedHQ(other.Target(), *s, other.Clip());
    BlitSpriteRotoZoomed(other.Target(), *s, other.Clip());
    EXPECT_EQ(other.pixels, std::vector<uint16_t>(8, kBack));
}

}  // namespace
