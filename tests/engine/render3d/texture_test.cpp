/*
 * Tests how 8-bit palette BMP files are decoded into square textures of RGB565 texels with a
 * power-of-two side. It covers palette conversion and row order, the files that are refused, and
 * palette and pixels found through the header offsets. It also covers indices past the palette,
 * colour correction, and the variant that takes a MemoryManager buffer. Test files come from
 * texbmp::Bmp8, with Patched used for single fields, and decoded textures are returned through
 * MemoryManager::Free.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/memory_manager.h"
#include "engine/render3d/texture.h"
#include "tools/writers/g3dm_writer.h"

namespace {

using texbmp::Bmp8;
using texbmp::Rgb;

struct Freer {
    void operator()(Texture* t) const { MemoryManager::Free(t); }
};
using TexturePtr = std::unique_ptr<Texture, Freer>;

// Decodes from a byte string; the default ColourCorrection is what the tests compare against as no
// correction.
Texture* Decode(const std::string& bytes, const ColourCorrection& k = {}) {
    return DecodeBmpTextureData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), k);
}

// The bytes with a little-endian field of `width` bytes at `at` replaced.
std::string Patched(std::string bytes, size_t at, uint32_t value, int width) {
    // Writes the low byte first: 108 with width 4 puts 6C 00 00 00 at the offset.
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

TEST(BmpTexture, PaletteToRgb565AndRowOrder) {
    std::string pixels(32 * 32, '\0');
    pixels[1] = 1;           // row 0 (the file's first row), column 1
    pixels[32 * 31] = 2;     // last row, column 0
    TexturePtr t(Decode(Bmp8(32, 32, {{0, 0, 0}, {255, 0, 255}, {8, 4, 8}}, pixels)));
    ASSERT_TRUE(t);
    // A side of 32 is stored as 5, its power of two.
    EXPECT_EQ(t->log2Side, 5u);
    EXPECT_EQ(t->Texels()[0], 0x0000);
    // Each channel keeps its top bits: (255, 0, 255) gives 31 << 11 | 31 = 0xF81F. (8, 4, 8) gives
    // 1 << 11 | 1 << 5 | 1 = 0x0821, since 8 >> 3 = 1 and 4 >> 2 = 1.
    EXPECT_EQ(t->Texels()[1], 0xF81F);
    EXPECT_EQ(t->Texels()[32 * 31], 0x0821);
    EXPECT_EQ(ConvertPaletteEntry(255, 255, 255, {}), 0xFFFF);
}

TEST(BmpTexture, ColourCountZeroMeans256) {
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    palette[255] = {255, 255, 255};
    std::string pixels(64 * 64, static_cast<char>(255));
    // Bmp8's last argument is the header's colour count. A count of 0 still reads all 256 entries,
    // so index 255 is white.
    TexturePtr t(Decode(Bmp8(64, 64, palette, pixels, 0)));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->log2Side, 6u);
    EXPECT_EQ(t->Texels()[64 * 64 - 1], 0xFFFF);
}

TEST(BmpTexture, RefusedFiles) {
    std::string square = Bmp8(32, 32, {{1, 2, 3}}, std::string(32 * 32, '\0'));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The patched offsets are the standard BMP header fields: 10 for the pixel offset, 14 for the
    // info header size, 28 for bits per pixel and 30 for compression. Each case must be refused,
    // while the unpatched square, decoded last, is accepted.
    const Case cases[] = {
        {"not square", Bmp8(64, 32, {{1, 2, 3}}, std::string(64 * 32, '\0'))},
        {"not a power of two", Bmp8(48, 48, {{1, 2, 3}}, std::string(48 * 48, '\0'))},
        {"side 1", Bmp8(1, 1, {{1, 2, 3}}, std::string(1, '\0'))},
        {"negative side", Bmp8(-32, -32, {{1, 2, 3}}, std::string(32 * 32, '\0'))},
        {"too many colours", Bmp8(32, 32, {{1, 2, 3}}, std::string(32 * 32, '\0'), 257)},
        {"colour count that is negative as a signed word", Bmp8(32, 32, {{1, 2, 3}}, std::string(32 * 32, '\0'), 0xFFFFFFFF)},
        {"one byte short", square.substr(0, square.size() - 1)},
        {"header only", square.substr(0, 54)},
        {"shorter than a header", square.substr(0, 30)},
        {"empty", ""},
        // 65536 x 65536: the size check must not wrap to a small number in 32 bits.
        {"huge side", Bmp8(65536, 65536, {{1, 2, 3}}, std::string(64, '\0'))},
        {"24 bits per pixel", Patched(square, 28, 24, 2)},
        {"4 bits per pixel", Patched(square, 28, 4, 2)},
        {"run-length compressed", Patched(square, 30, 1, 4)},
        {"info header shorter than 40", Patched(square, 14, 12, 4)},
        {"info header past the file", Patched(square, 14, 0xFFFFFFF0u, 4)},
        {"pixels inside the headers", Patched(square, 10, 20, 4)},
        {"pixels past the end", Patched(square, 10, static_cast<uint32_t>(square.size()) - 100, 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), nullptr) << c.name;
    TexturePtr ok(Decode(square));
    EXPECT_TRUE(ok);
}

TEST(BmpTexture, PaletteAndPixelsAreWhereTheHeadersSay) {
    // A 108-byte info header (as newer writers make) and a gap before the pixels.
    std::string pixels(32 * 32, '\1');
    std::string plain = Bmp8(32, 32, {{0, 0, 0}, {255, 255, 255}}, pixels);
    // The file is built from 54 header bytes, then 68 zeros that stretch the info header to 108
    // bytes, then two 4-byte palette entries, a 4-byte gap and the pixels. The patched offset puts
    // the pixels at 14 + 108 + 8 + 4 = 134.
    std::string wide = plain.substr(0, 54) + std::string(68, '\0') + plain.substr(54, 8) + "gap!" + pixels;
    wide = Patched(wide, 14, 108, 4);
    wide = Patched(wide, 10, 14 + 108 + 8 + 4, 4);
    TexturePtr t(Decode(wide));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Texels()[0], 0xFFFF);
    EXPECT_EQ(t->Texels()[32 * 32 - 1], 0xFFFF);
    // A colour count of 0 means 256, but entries the pixels cut off are black.
    TexturePtr cut(Decode(Patched(plain, 46, 0, 4)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Texels()[0], 0xFFFF);
}

TEST(BmpTexture, IndicesBeyondThePaletteAreBlack) {
    std::string pixels(32 * 32, static_cast<char>(200));
    TexturePtr t(Decode(Bmp8(32, 32, {{255, 255, 255}}, pixels)));
    ASSERT_TRUE(t);
    // The palette has only one entry, so index 200 reads as black.
    EXPECT_EQ(t->Texels()[5], 0x0000);
}

TEST(BmpTexture, ColourCorrectionSparesTheKeyColour) {
    // Worked through the rule below: 200 → 72 x 2 + 128 = 272, clamped to 255; 100 → -28 x 2 + 128
    // = 72; 64 → 0.
    ColourCorrection k{256, 128};
    // (c - 128) x 2 + 128, clamped.
    EXPECT_EQ(ConvertPaletteEntry(200, 100, 64, k), ConvertPaletteEntry(255, 72, 0, {}));
    // (250, 0, 250) converts the same with and without correction.
    EXPECT_EQ(ConvertPaletteEntry(250, 0, 250, k), ConvertPaletteEntry(250, 0, 250, {}));
    ColourCorrection brighter{128, 138};
    // Both settings fit (c - 128) x first / 128 + second, clamped. With 128 and 138 this is c +
    // 10, so 0 → 10 and 250 → 260 → 255.
    EXPECT_EQ(ConvertPaletteEntry(0, 0, 250, brighter), ConvertPaletteEntry(10, 10, 255, {}));
}

TEST(BmpTexture, DecodeFreesTheBuffer) {
    std::string bytes = Bmp8(32, 32, {{1, 2, 3}}, std::string(32 * 32, '\0'));
    // The test never frees the buffer; it is given to DecodeBmpTexture together with its size.
    auto* buffer = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), buffer);
    TexturePtr t(DecodeBmpTexture(buffer, bytes.size()));
    EXPECT_TRUE(t);
}

}  // namespace
