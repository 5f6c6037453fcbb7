/*
 * Decodes an uncompressed 8-bit palettised BMP held in memory into one square RGB565 Texture
 * block. DecodeBmpTextureData reads the header fields at fixed byte offsets and refuses anything
 * it cannot decode. It converts up to 256 palette entries through ConvertPaletteEntry into a local
 * table. It then allocates a single MemoryManager block for the side word plus the texels and maps
 * each pixel byte through the table. DecodeBmpTexture does the same and then frees the input
 * buffer.
 */
#include "engine/render3d/texture.h"

#include <cstring>

#include "engine/core/byte_cursor.h"
#include "engine/core/memory_manager.h"

namespace {

// A 14-byte file header plus a 40-byte info header; the info header's minimum below is this minus
// 14.
constexpr size_t kHeaderSize = 54;

// Log2 of a power-of-two side from 2 to 65536; -1 for anything else.
int32_t SideLog2(int32_t side) {
    if (side < 2 || side > 65536 || (side & (side - 1)) != 0) return -1;
    int32_t log2 = 0;
    while ((1 << log2) != side) ++log2;
    return log2;
}

int32_t CorrectChannel(int32_t c, const ColourCorrection& k) {
    // Contrast scales the distance from mid-grey 128: with contrast 192, a channel of 200 becomes
    // 72 * 192 / 128 + 128 = 236, before the brightness offset and the clamp to 0..255.
    c = (c - 128) * k.contrast / 128 + 128;
    if (k.brightness != 128) c += k.brightness - 128;
    return c < 0 ? 0 : (c > 255 ? 255 : c);
}

}  // namespace

uint16_t ConvertPaletteEntry(uint8_t red, uint8_t green, uint8_t blue, const ColourCorrection& correction) {
    int32_t r = red, g = green, b = blue;
    bool neutral = correction.contrast == 128 && correction.brightness == 128;
    // Entries with red and blue at 248 or more and green at 8 or less are never corrected.
    bool colourKey = r >= 248 && g <= 8 && b >= 248;
    if (!neutral && !colourKey) {
        r = CorrectChannel(r, correction);
        g = CorrectChannel(g, correction);
        b = CorrectChannel(b, correction);
    }
    // 5 bits of red, 6 of green and 5 of blue: (255, 128, 0) packs to 0xF800 | 0x400 | 0 = 0xFC00.
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

Texture* DecodeBmpTextureData(const uint8_t* data, size_t size, const ColourCorrection& correction) {
    if (!data || size < kHeaderSize) return nullptr;
    ByteCursor in(data, size);
    int32_t width = static_cast<int32_t>(in.U32At(18));
    // A negative (top-down) height can never equal the positive width, so it is refused.
    int32_t height = static_cast<int32_t>(in.U32At(22));
    int32_t log2 = SideLog2(width);
    if (log2 < 0 || height != width) return nullptr;
    // Only uncompressed 8-bit images; the palette follows the info header, whatever its size,
    // and the pixels are where the file header says.
    uint32_t infoSize = in.U32At(14);
    // The info header must be at least 40 bytes, the bit count at offset 28 must be 8 and the
    // compression at offset 30 must be 0.
    if (infoSize < kHeaderSize - 14 || in.U16At(28) != 8 || in.U32At(30) != 0) return nullptr;
    uint32_t colours = in.U32At(46);
    if (colours == 0) colours = 256;
    if (colours > 256) return nullptr;
    uint64_t texelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    uint64_t paletteAt = 14ull + infoSize;
    uint64_t pixelsAt = in.U32At(10);
    // The sums are done in 64 bits, so a huge pixel offset cannot wrap past the size check.
    if (pixelsAt < paletteAt || pixelsAt + texelCount > size) return nullptr;
    // A palette cut short by the pixels gives its missing entries as black.
    if ((pixelsAt - paletteAt) / 4 < colours) colours = static_cast<uint32_t>((pixelsAt - paletteAt) / 4);
    uint64_t blockSize = sizeof(Texture) + texelCount * sizeof(uint16_t);
    // Alloc takes a 32-bit size; a side of 65536 needs about 8 GiB and is refused here.
    if (blockSize > static_cast<uint64_t>(INT32_MAX)) return nullptr;

    // Pixel bytes beyond the colour count find black.
    uint16_t palette[256] = {};
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* entry = data + paletteAt + 4 * i;
        // BMP palette entries are stored blue, green, red, reserved.
        palette[i] = ConvertPaletteEntry(entry[2], entry[1], entry[0], correction);
    }
    auto* texture = static_cast<Texture*>(MemoryManager::Alloc(static_cast<int32_t>(blockSize)));
    texture->log2Side = static_cast<uint32_t>(log2);
    uint16_t* texels = texture->Texels();
    const uint8_t* pixels = data + pixelsAt;
    // Rows are copied in file order, so for a bottom-up BMP texel row v = 0 is the bottom row of
    // the picture.
    for (uint64_t i = 0; i < texelCount; ++i) texels[i] = palette[pixels[i]];
    return texture;
}

Texture* DecodeBmpTexture(uint8_t* buffer, size_t size) {
    Texture* texture = DecodeBmpTextureData(buffer, size);
    // The buffer is freed whether or not decoding succeeded.
    MemoryManager::Free(buffer);
    return texture;
}
