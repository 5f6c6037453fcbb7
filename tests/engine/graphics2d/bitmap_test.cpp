/*
 * Tests for LoadBitmapFile and the pixel conversion it relies on. They cover the ConvertPixel flag
 * table, the BMP reader at 4, 8, 16, 24 and 32 bits with row padding, palettes and alpha, and the
 * run-length reader's header, row-length table and row offsets. They also check that malformed
 * files of both kinds are rejected, and cover Bitmap::Create and AddOutline. Every file is built
 * in memory by the bmp and rle writer helpers and handed to the loader through Load, where a null
 * result means the file was refused.
 */
#include "engine/graphics2d/bitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/writers/bmp_writer.h"
#include "tools/writers/rle_writer.h"

namespace {

// Frees the loaded Bitmap with delete, so each BitmapPtr releases its image when a test ends and
// ASSERT_TRUE can test it for null.
struct BitmapDelete {
    void operator()(Bitmap* b) const { delete b; }
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDelete>;

// Hands the string's bytes, its size and the flag word straight to the loader; a refused file
// comes back as an empty BitmapPtr.
BitmapPtr Load(const std::string& file, uint32_t flags = 0) {
    return BitmapPtr(LoadBitmapFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), flags));
}

// Copies width*height pixels in row order, widening to size_t before the multiply; the bitmap must
// hold at least that many pixels.
std::vector<uint16_t> Pixels(const Bitmap& b) {
    return std::vector<uint16_t>(b.pixels, b.pixels + static_cast<size_t>(b.width) * b.height);
}

// Worked grey case 0x10800 with 200,100,40: green counts twice, so (200+200+40)>>2 = 110, and
// 110&0xF8 gives 0x68<<8 = 0x6800, 110&0xFC gives 0x6C<<3 = 0x360, 110>>3 gives 0xD, so the result
// is 0x6B6D. The 0x30800 case shows inversion happens before greying: 255,0,0 becomes 0,255,255
// and then grey 191.
TEST(ConvertPixelTest, FlagsTable) {
    struct Case {
        uint32_t flags;
        int r, g, b;
        uint16_t expected;
    };
    const Case cases[] = {
        {0x800, 255, 255, 255, 0xFFFF},
        {0x800, 255, 0, 255, 0xF81F},
        {0x800, 0x12, 0x34, 0x56, (0x10 << 8) | (0x34 << 3) | (0x56 >> 3)},
        {0x200800, 255, 0, 255, 0xF81F},                    // correction changes nothing
        {0x10800, 200, 100, 40, 0x6B6D},                    // grey: (200 + 200 + 40) >> 2 = 110
        {0x20800, 255, 0, 255, 0x07E0},                     // invert
        {0x40800, 255, 255, 255, 0x07FF},                   // no red
        {0x80800, 255, 255, 255, 0xF81F},                   // no green
        {0x100800, 255, 255, 255, 0xFFE0},                  // no blue
        {0x30800, 255, 0, 0, ((0 + 510 + 255) >> 2 & 0xF8) << 8 | ((765 >> 2) & 0xFC) << 3 | (765 >> 2) >> 3},
        {0x60800, 255, 0, 0, 0x07FF},                       // invert first, then drop red
        {0x400, 255, 255, 255, 0x7FFF},
        {0x400, 8, 16, 24, (8 << 7) | (16 << 2) | 3},
        {0x200, 255, 255, 255, 0x0FFF},
        {0x200, 0x1F, 0x2F, 0x3F, 0x0123},
        {0x600, 255, 255, 255, 0x7FFF},                     // 555 before 444
        {0xC00, 255, 0, 0, 0xF800},                         // 565 before 555
        {0x100, 255, 255, 255, 0},                          // no output format
        {0, 255, 255, 255, 0},
    };
    // On failure, the flag word in hex and the red input identify which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(ConvertPixel(c.flags, c.r, c.g, c.b), c.expected) << std::hex << c.flags << " " << c.r;
}

// ---------------------------------------------------------------------------------------------
// BMP

TEST(BmpReaderTest, TwentyFourBitsBottomUpWithPadding) {
    // Width 3: 9 data bytes and 3 of padding per row.
    BitmapPtr b = Load(bmpwriter::Rgb24(3, 2, {0xFF00FF, 0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF}));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(b->height, 2);
    EXPECT_FALSE(b->IsRle());
    EXPECT_EQ(b->alpha, nullptr);
    // Pixels come out in the order they were handed to the writer, and each 24-bit colour reduces
    // to 565, for example 0xFF0000 to 0xF800.
    EXPECT_EQ(Pixels(*b), (std::vector<uint16_t>{0xF81F, 0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F}));
}

// The expected alpha bytes set the boundaries of the 0..32 scale: 0x07 gives 0, 0x08 gives 1, 0xFA
// gives 31, and 0xFB and 0xFF give 32. Colour is kept even where alpha is 0, as pixel 4 shows.
TEST(BmpReaderTest, ThirtyTwoBitsKeepAlphaFrom0To32) {
    bmpwriter::Image im;
    im.width = 6;
    im.height = 1;
    im.bitCount = 32;
    im.pixels = {0x07FFFFFF, 0x08FFFFFF, 0xFAFFFFFF, 0xFB000000, 0x00FF00FF, 0xFFFFFFFF};
    BitmapPtr b = Load(bmpwriter::Write(im));
    ASSERT_TRUE(b);
    ASSERT_NE(b->alpha, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(b->alpha, b->alpha + 6), (std::vector<uint8_t>{0, 1, 31, 32, 0, 32}));
    EXPECT_EQ(b->pixels[4], 0xF81F);
    EXPECT_EQ(b->pixels[3], 0x0000);
}

// The 16-bit source is 555 and expands to 565 with the new low green bit clear, so 0x7FFF becomes
// 0xFFDF. The file is 54 header bytes plus 2 rows of 6 data and 2 padding bytes.
TEST(BmpReaderTest, SixteenBitsOfOddWidth) {
    bmpwriter::Image im;
    im.width = 3;
    im.height = 2;
    im.bitCount = 16;
    im.pixels = {0x7FFF, 0x7C1F, 0x0000, 0x03E0, 0x001F, 0x7C00};
    const std::string file = bmpwriter::Write(im);
    // Two bytes of padding after each 6-byte row.
    EXPECT_EQ(file.size(), 54u + 2 * 8);
    BitmapPtr b = Load(file);
    ASSERT_TRUE(b);
    EXPECT_EQ(Pixels(*b), (std::vector<uint16_t>{0xFFDF, 0xF81F, 0x0000, 0x07C0, 0x001F, 0xF800}));

    // Any other flag word goes through the channel conversion.
    BitmapPtr grey = Load(file, 0x10800);
    ASSERT_TRUE(grey);
    // With any other flag word, each 5-bit channel is widened to 8 bits by shifting left 3 (0x1F
    // to 0xF8) before ConvertPixel sees it.
    EXPECT_EQ(grey->pixels[0], ConvertPixel(0x10800, 0xF8, 0xF8, 0xF8));
    EXPECT_EQ(grey->pixels[4], ConvertPixel(0x10800, 0, 0, 0xF8));
}

TEST(BmpReaderTest, PaletteImages) {
    bmpwriter::Image eight;
    eight.width = 2;
    eight.height = 2;
    eight.bitCount = 8;
    eight.coloursUsed = 3;
    eight.palette = {0xFF0000, 0x00FF00, 0xFF00FF};
    eight.pixels = {0, 1, 2, 2};
    BitmapPtr b = Load(bmpwriter::Write(eight));
    ASSERT_TRUE(b);
    // Each index picks its palette entry, which then reduces to 565.
    EXPECT_EQ(Pixels(*b), (std::vector<uint16_t>{0xF800, 0x07E0, 0xF81F, 0xF81F}));

    // Width 5: 3 data bytes and 1 of padding; the last low nibble of a row is not used.
    bmpwriter::Image four;
    four.width = 5;
    four.height = 2;
    four.bitCount = 4;
    four.palette = {0x000000, 0xFFFFFF, 0x0000FF};
    four.pixels = {1, 2, 0, 1, 2, 2, 2, 2, 2, 1};
    const std::string file = bmpwriter::Write(four);
    // No colour count is given, so the writer stores a full 16-entry palette: 54 + 16*4 bytes,
    // plus 2 rows of 4 bytes.
    EXPECT_EQ(file.size(), 54u + 16 * 4 + 2 * 4);
    b = Load(file);
    ASSERT_TRUE(b);
    EXPECT_EQ(Pixels(*b),
              (std::vector<uint16_t>{0xFFFF, 0x001F, 0x0000, 0xFFFF, 0x001F, 0x001F, 0x001F, 0x001F, 0x001F, 0xFFFF}));
}

TEST(BmpReaderTest, FormatFlagsWithoutOutputGiveBlack) {
    // A bmpflags of 0x100 leaves a format bit set, so RGB565 is not added and nothing converts.
    BitmapPtr b = Load(bmpwriter::Rgb24(2, 1, {0xFFFFFF, 0x123456}), 0x100);
    ASSERT_TRUE(b);
    EXPECT_EQ(Pixels(*b), (std::vector<uint16_t>{0, 0}));
    BitmapPtr d = Load(bmpwriter::Rgb24(1, 1, {0xFFFFFF}), 0x10000);  // no format: 565 is added
    ASSERT_TRUE(d);
    EXPECT_EQ(d->pixels[0], 0xFFFF);
}

TEST(BmpReaderTest, LongerInformationHeaderAndLargePalette) {
    bmpwriter::Image im;
    im.width = 1;
    im.height = 1;
    im.bitCount = 24;
    // A 108-byte information header; the pixel data is still found after it.
    im.infoSize = 108;
    im.pixels = {0x00FF00};
    BitmapPtr b = Load(bmpwriter::Write(im));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixels[0], 0x07E0);

    // More palette entries than an index can reach: the rows still follow all of them.
    bmpwriter::Image big;
    big.width = 2;
    big.height = 1;
    big.bitCount = 4;
    // The file carries 20 palette entries although a 4-bit index reaches only 16.
    big.coloursUsed = 20;
    big.palette = {0xFFFFFF, 0xFF0000};
    big.pixels = {1, 0};
    b = Load(bmpwriter::Write(big));
    ASSERT_TRUE(b);
    EXPECT_EQ(Pixels(*b), (std::vector<uint16_t>{0xF800, 0xFFFF}));
}

TEST(BmpReaderTest, FilesThatFailACheckGiveNoImage) {
    // A valid 3x2 8-bit image; each case below breaks exactly one thing in a fresh copy of it.
    auto base = [] {
        bmpwriter::Image im;
        im.width = 3;
        im.height = 2;
        im.bitCount = 8;
        im.coloursUsed = 3;
        im.palette = {1, 2, 3};
        im.pixels = {0, 1, 2, 2, 1, 0};
        return im;
    };
    ASSERT_TRUE(Load(bmpwriter::Write(base())));

    struct Case {
        const char* what;
        std::string file;
    };
    std::vector<Case> cases;
    {
        auto im = base();
        im.compression = 1;
        cases.push_back({"compressed", bmpwriter::Write(im)});
    }
    {
        auto im = base();
        im.pixels[4] = 3;
        cases.push_back({"index beyond the palette", bmpwriter::Write(im)});
    }
    {
        std::string f = bmpwriter::Write(base());
        // Standard BMP header offsets: 28 is the bit count, 14 the information header size, 18 the
        // width, 22 the height and 46 the colours used.
        bmpwriter::Put16(f, 28, 1);
        cases.push_back({"1 bit", f});
        f = bmpwriter::Write(base());
        bmpwriter::Put32(f, 14, 12);
        cases.push_back({"short information header", f});
        f = bmpwriter::Write(base());
        bmpwriter::Put32(f, 18, 0);
        cases.push_back({"width 0", f});
        f = bmpwriter::Write(base());
        // A negative height (top-down rows) is refused.
        bmpwriter::Put32(f, 22, static_cast<uint32_t>(-2));
        cases.push_back({"top-down", f});
        f = bmpwriter::Write(base());
        bmpwriter::Put32(f, 18, 0x7FFFFFFF);
        cases.push_back({"width beyond the data", f});
        f = bmpwriter::Write(base());
        bmpwriter::Put32(f, 46, 0x40000000);
        cases.push_back({"palette beyond the data", f});
        f = bmpwriter::Write(base());
        // Each row is 3 data bytes plus 1 padding byte, so dropping 2 bytes cuts into the last
        // row's data.
        f.resize(f.size() - 2);
        cases.push_back({"last row cut short", f});
        f = bmpwriter::Write(base());
        f.resize(53);
        cases.push_back({"header cut short", f});
        f = bmpwriter::Write(base());
        f[1] = 'X';
        cases.push_back({"magic", f});
    }
    for (const Case& c : cases) EXPECT_FALSE(Load(c.file)) << c.what;

    // The last row's padding is never read, so a file may end without it.
    std::string noPadding = bmpwriter::Write(base());
    // Dropping 1 byte removes only the last row's padding.
    noPadding.resize(noPadding.size() - 1);
    EXPECT_TRUE(Load(noPadding));
}

// ---------------------------------------------------------------------------------------------
// Run-length images

TEST(RleImageTest, HeaderRowTableAndOffsets) {
    rlewriter::Image im;
    // Row 2 is 84 runs of entry 2 times 3 (252 pixels) plus one run of entry 1 times 48, making
    // 300 pixels in 255 bytes.
    im.width = 300;
    im.palette = {0x1111, 0x2222, 0x3333};
    std::vector<uint8_t> longRow;  // 300 single codes
    for (int i = 0; i < 300; ++i) longRow.push_back(static_cast<uint8_t>(1 + i % 2));
    std::vector<uint8_t> row255;  // 255 bytes: 85 runs of 254, 1, n
    for (int i = 0; i < 84; ++i) row255.insert(row255.end(), {254, 2, 3});
    row255.insert(row255.end(), {254, 1, 48});
    im.rows = {longRow, row255, {255, 200, 255, 100}};
    const std::string file = rlewriter::Write(im);
    // The two long rows store their lengths as 255, high byte, low byte.
    const size_t table = 12 + 6;
    EXPECT_EQ(static_cast<uint8_t>(file[table]), 255);
    EXPECT_EQ(static_cast<uint8_t>(file[table + 1]), 1);
    EXPECT_EQ(static_cast<uint8_t>(file[table + 2]), 44);
    EXPECT_EQ(static_cast<uint8_t>(file[table + 3]), 255);
    EXPECT_EQ(static_cast<uint8_t>(file[table + 4]), 0);
    EXPECT_EQ(static_cast<uint8_t>(file[table + 5]), 255);

    BitmapPtr b = Load(file);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->flags, Bitmap::kRle);
    EXPECT_EQ(b->width, 300);
    EXPECT_EQ(b->height, 3);
    EXPECT_EQ(b->paletteCount, 3);
    EXPECT_EQ(b->rowCount, 3);
    EXPECT_EQ(b->PaletteColour(2), 0x3333);
    // Offsets count from the start of the body: palette 6 bytes, table 7 bytes.
    EXPECT_EQ(b->rowOffsets[0], 13);
    EXPECT_EQ(b->rowOffsets[1], 313);
    EXPECT_EQ(b->rowOffsets[2], 568);
    EXPECT_EQ(b->RowCodes(2)[0], 255);
}

TEST(RleImageTest, AlphaBytesAreClampedAndDoubledImagesRecordTwiceTheSize) {
    rlewriter::Image im;
    im.width = 2;
    im.palette = {0x1111, 0x2222};
    im.alpha = {16, 200};
    im.rows = {{1, 1}};
    BitmapPtr b = Load(rlewriter::Write(im));
    ASSERT_TRUE(b);
    // An alpha table adds kRleAlpha; 200 is clamped to 32 and 16 is kept. The first row therefore
    // starts after 4 palette bytes, 2 alpha bytes and 1 table byte.
    EXPECT_EQ(b->flags, Bitmap::kRle | Bitmap::kRleAlpha);
    EXPECT_EQ(b->PaletteAlpha(0), 16);
    EXPECT_EQ(b->PaletteAlpha(1), 32);
    EXPECT_EQ(b->rowOffsets[0], 4 + 2 + 1);

    // Flag 0x2000000 adds kDoubled and records twice the width and height, but the row table still
    // has one row.
    BitmapPtr d = Load(rlewriter::Write(im), 0x2000000);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->flags, Bitmap::kRle | Bitmap::kRleAlpha | Bitmap::kDoubled);
    EXPECT_EQ(d->width, 4);
    EXPECT_EQ(d->height, 2);
    EXPECT_EQ(d->rowCount, 1);
}

TEST(RleImageTest, FilesThatFailACheckGiveNoImage) {
    auto image = [](std::vector<std::vector<uint8_t>> rows) {
        rlewriter::Image im;
        im.width = 4;
        im.palette = {1, 2, 3};
        im.rows = std::move(rows);
        return rlewriter::Write(im);
    };
    // Width 4: a run of entry 0 times 4; then two single codes and a skip of 2; then a skip of 4
    // that fills the row, so the trailing 9s, beyond the palette, are never read.
    ASSERT_TRUE(Load(image({{254, 0, 4}, {1, 2, 255, 2}, {255, 4, 9, 9}})));  // codes past the width unread

    struct Case {
        const char* what;
        std::string file;
    };
    std::vector<Case> cases = {
        {"row short of the width", image({{1, 2, 1}})},
        {"single code beyond the palette", image({{1, 3, 1, 1}})},
        {"run of an entry beyond the palette", image({{254, 7, 4}})},
        {"run code cut by the row's end", image({{1, 1, 1, 254, 1}})},
        {"skip code cut by the row's end", image({{1, 1, 1, 255}})},
    };
    std::string f = image({{254, 1, 4}, {254, 2, 4}});
    // Dropping 1 byte cuts the last row, while 12+6+1 keeps only one byte of the row table.
    cases.push_back({"rows beyond the file", f.substr(0, f.size() - 1)});
    cases.push_back({"row table beyond the file", f.substr(0, 12 + 6 + 1)});
    std::string longLength = f.substr(0, 12 + 6);
    // A long length escape of 255 followed by its high byte, with no low byte after it.
    longLength += '\xFF';
    longLength += '\x01';
    cases.push_back({"long length cut short", longLength});
    f = image({{254, 1, 4}});
    // Bytes 4 and 5 hold the width and byte 6 the row count, so zeroing them gives width 0 and no
    // rows.
    f[4] = 0;
    f[5] = 0;
    cases.push_back({"width 0", f});
    f = image({{254, 1, 4}});
    f[6] = 0;
    cases.push_back({"no rows", f});
    cases.push_back({"header cut short", std::string("RL\0\0\1\0", 6)});
    cases.push_back({"unknown magic", std::string("GIF89a\0\0\0\0\0\0", 12)});
    for (const Case& c : cases) EXPECT_FALSE(Load(c.file)) << c.what;
}

// ---------------------------------------------------------------------------------------------

TEST(BitmapTest, CreateAndOutline) {
    // A zero width is refused, and so is 0x10000 in each dimension.
    EXPECT_EQ(Bitmap::Create(0, 4, false), nullptr);
    EXPECT_EQ(Bitmap::Create(0x10000, 0x10000, false), nullptr);
    // 5 x 5 key colour with one opaque pixel in the middle.
    BitmapPtr b(Bitmap::Create(5, 5, true));
    ASSERT_TRUE(b);
    for (int i = 0; i < 25; ++i) b->pixels[i] = kKeyColour;
    b->pixels[12] = 0x1234;
    // Key-colour pixels touching the opaque one, diagonals included, become the outline colour.
    b->AddOutline(0x00FF);
    EXPECT_EQ(b->alpha, nullptr);
    const uint16_t K = kKeyColour, O = 0x00FF;
    EXPECT_EQ(Pixels(*b), (std::vector<uint16_t>{K, K, K, K, K,  //
                                                 K, O, O, O, K,  //
                                                 K, O, 0x1234, O, K,  //
                                                 K, O, O, O, K,  //
                                                 K, K, K, K, K}));
    // A second call grows the outline by one more pixel, to the image's edges.
    b->AddOutline(0x0F0F);
    // The corners 0, 4, 20 and 24 and the edge midpoints 2 and 10 take the new colour, while the
    // first ring (pixel 6) keeps its old one.
    for (int i : {0, 4, 20, 24, 2, 10}) EXPECT_EQ(b->pixels[i], 0x0F0F) << i;
    EXPECT_EQ(b->pixels[6], O);
}

}  // namespace
