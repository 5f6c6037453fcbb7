// Uncompressed Windows bitmaps of 4, 8, 16, 24 and 32 bits, rows stored bottom-up.
#include <cstring>

#include "engine/core/byte_cursor.h"
#include "engine/graphics2d/bitmap.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
}

// One converter per call: the default output is formed inline, anything else goes through
// ConvertPixel.
struct Converter {
    uint32_t flags;
    bool plain;
    uint16_t operator()(uint32_t r, uint32_t g, uint32_t b) const {
        return plain ? Rgb565(r, g, b)
                     : ConvertPixel(flags, static_cast<int32_t>(r), static_cast<int32_t>(g), static_cast<int32_t>(b));
    }
};

}  // namespace

Bitmap* LoadBmpBitmap(const uint8_t* data, size_t size, uint32_t flags) {
    if (!data || size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') return nullptr;
    ByteCursor in(data, size);
    const uint32_t infoSize = in.U32At(14);
    const int32_t width = static_cast<int32_t>(in.U32At(18));
    const int32_t height = static_cast<int32_t>(in.U32At(22));
    const uint32_t bits = in.U16At(28);
    const uint32_t compression = in.U32At(30);
    const uint32_t coloursUsed = in.U32At(46);

    if (compression != 0) return nullptr;
    // Top-down files (negative height) are not part of the accepted format.
    if (width <= 0 || height <= 0) return nullptr;
    if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
    // A longer information header moves the palette and the rows along with it.
    if (infoSize < kInfoHeaderSize) return nullptr;

    // The correction is neutral, so the flag is dropped and the default keeps its fast path.
    flags &= ~BitmapLoadFlags::kColourCorrect;
    const Converter convert{flags, flags == BitmapLoadFlags::kRgb565};

    uint64_t offset = kFileHeaderSize + static_cast<uint64_t>(infoSize);
    uint16_t palette[256];
    uint32_t paletteSize = 0;
    if (bits <= 8) {
        const uint32_t entries = coloursUsed ? coloursUsed : (1u << bits);
        if (offset + 4ull * entries > size) return nullptr;
        // Entries past what an index can reach are read over, not kept.
        paletteSize = entries < (1u << bits) ? entries : (1u << bits);
        for (uint32_t i = 0; i < paletteSize; ++i) {
            const uint8_t* e = data + offset + 4 * i;
            palette[i] = convert(e[2], e[1], e[0]);
        }
        offset += 4ull * entries;
    }

    const uint64_t rowBytes = bits == 4 ? (static_cast<uint64_t>(width) + 1) / 2
                                        : static_cast<uint64_t>(width) * (bits / 8);
    const uint64_t stride = (rowBytes + 3) & ~3ull;
    // The last row's padding is never read, so it need not be there.
    if (offset + stride * static_cast<uint64_t>(height - 1) + rowBytes > size) return nullptr;

    Bitmap* bitmap = Bitmap::Create(width, height, bits == 32);
    if (!bitmap) return nullptr;

    for (int32_t stored = 0; stored < height; ++stored) {
        const uint64_t rowStart = offset + stride * static_cast<uint64_t>(stored);
        const uint8_t* src = data + rowStart;
        const int32_t row = height - 1 - stored;
        uint16_t* out = bitmap->pixels + static_cast<size_t>(row) * width;
        switch (bits) {
            case 4:
            case 8:
                for (int32_t x = 0; x < width; ++x) {
                    uint32_t index = bits == 8 ? src[x] : (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
                    if (index >= paletteSize) {
                        delete bitmap;
                        return nullptr;
                    }
                    out[x] = palette[index];
                }
                break;
            case 16:
                for (int32_t x = 0; x < width; ++x) {
                    uint32_t v = in.U16At(rowStart + 2 * static_cast<uint64_t>(x));
                    out[x] = convert.plain ? static_cast<uint16_t>((v & 31) | (v & 0x7FE0) << 1)
                                           : ConvertPixel(flags, static_cast<int32_t>((v >> 7) & 0xF8),
                                                          static_cast<int32_t>((v >> 2) & 0xF8),
                                                          static_cast<int32_t>((v << 3) & 0xFF));
                }
                break;
            case 24:
                for (int32_t x = 0; x < width; ++x) {
                    const uint8_t* p = src + 3 * x;
                    out[x] = convert(p[2], p[1], p[0]);
                }
                break;
            case 32: {
                uint8_t* alpha = bitmap->alpha + static_cast<size_t>(row) * width;
                for (int32_t x = 0; x < width; ++x) {
                    const uint8_t* p = src + 4 * x;
                    out[x] = convert(p[2], p[1], p[0]);
                    alpha[x] = p[3] > 250 ? 32 : static_cast<uint8_t>(p[3] >> 3);
                }
                break;
            }
        }
    }
    return bitmap;
}
