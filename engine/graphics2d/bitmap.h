// 16-bit images: RGB565 pixels with an optional alpha plane, or a palette image in the engine's
// own run-length format kept coded in memory. The readers take a whole file in memory and check
// every size, offset, table and palette index against it before use: a file that fails a check
// gives no image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_manager.h"

// Load flags of an image (the `bmpflags` of a sprite description).
namespace BitmapLoadFlags {
constexpr uint32_t kRgb565 = 0x800;
constexpr uint32_t kRgb555 = 0x400;
constexpr uint32_t kRgb444 = 0x200;
constexpr uint32_t kFormatMask = 0xF00;
constexpr uint32_t kGrey = 0x10000;
constexpr uint32_t kInvert = 0x20000;
constexpr uint32_t kNoRed = 0x40000;
constexpr uint32_t kNoGreen = 0x80000;
constexpr uint32_t kNoBlue = 0x100000;
constexpr uint32_t kColourCorrect = 0x200000;
constexpr uint32_t kDoubled = 0x2000000;  // run-length images only
}  // namespace BitmapLoadFlags

constexpr uint16_t kKeyColour = 0xF81F;

class Bitmap : public Managed {
public:
    enum : uint32_t {
        kRleAlpha = 0x1,       // run-length image with one alpha byte per palette entry
        kRle = 0x1000000,      // run-length image
        kDoubled = 0x2000000,  // recorded size twice the stored one; drawn pixel-doubled
    };

    Bitmap() = default;
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // A plain image of zeroed pixels (and a zeroed alpha plane when asked for); null for sizes
    // that are not positive or too large to hold.
    static Bitmap* Create(int32_t width, int32_t height, bool withAlpha);

    bool IsRle() const { return (flags & kRle) != 0; }
    bool HasRleAlpha() const { return (flags & (kRle | kRleAlpha)) == (kRle | kRleAlpha); }
    // 1, or 2 for a doubled run-length image.
    int32_t Scale() const { return (flags & kDoubled) ? 2 : 1; }

    // Plain images: every key-colour pixel with a non-key neighbour among its eight becomes the
    // colour; neighbours are read from the image as it was before the call. The alpha plane goes.
    void AddOutline(uint16_t colour);

    // Run-length images: palette entry i and its alpha byte (0 to 32; 32 without alpha bytes).
    uint16_t PaletteColour(int32_t i) const { return palette[i]; }
    uint8_t PaletteAlpha(int32_t i) const { return HasRleAlpha() ? body[2 * paletteCount + i] : 32; }
    // The codes of stored row r.
    const uint8_t* RowCodes(int32_t r) const { return body + rowOffsets[r]; }

    int32_t width = 0;   // recorded size (doubled for a doubled run-length image)
    int32_t height = 0;  // all frames of a strip together
    uint32_t flags = 0;
    uint16_t* pixels = nullptr;  // plain image: width x height, rows from the top
    uint8_t* alpha = nullptr;    // plain image: 0 to 32 per pixel, or none

    // Run-length image: the file behind its 12-byte header (palette, alpha bytes, row length
    // table, row codes), and for each stored row the offset of its codes in the body.
    uint8_t* body = nullptr;
    int32_t bodySize = 0;
    uint16_t paletteCount = 0;
    uint16_t* palette = nullptr;  // the body's palette as pixels, for the blitter's lookups
    int32_t* rowOffsets = nullptr;
    int32_t rowCount = 0;  // stored rows
};

// 8-bit channels to one pixel in the output format that the flags name (0 when they name none).
uint16_t ConvertPixel(uint32_t flags, int32_t r, int32_t g, int32_t b);

// Whole files in memory, magic included.
Bitmap* LoadBmpBitmap(const uint8_t* data, size_t size, uint32_t flags);
Bitmap* LoadRleBitmap(const uint8_t* data, size_t size, uint32_t flags);
// Chooses the reader by the first two bytes ("BM" or "RL"); adds RGB565 output when the flags
// name no format.
Bitmap* LoadBitmapFile(const uint8_t* data, size_t size, uint32_t flags);
