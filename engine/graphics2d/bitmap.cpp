/*
 * Makes, outlines and decodes 16-bit images. Create and AddOutline work on plain images only.
 * ConvertPixel turns 8-bit channels into the output format the load flags name, and LoadBitmapFile
 * sends a whole file to the BMP or run-length reader by its magic, after adding RGB565 output when
 * no format bit is set.
 */
#include "engine/graphics2d/bitmap.h"

#include <cstring>

namespace {

// Images larger than this are refused: every buffer size stays within the allocator's range.
constexpr int64_t kMaxPixels = 0x3FFFFFFF / 2;

}  // namespace

Bitmap::~Bitmap() {
    MemoryManager::Free(rowOffsets);
    MemoryManager::Free(pixels);
    MemoryManager::Free(alpha);
    MemoryManager::Free(body);
    MemoryManager::Free(palette);
}

Bitmap* Bitmap::Create(int32_t width, int32_t height, bool withAlpha) {
    // The product is taken in 64 bits so that a large width times height cannot wrap before it is
    // compared with the limit.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) return nullptr;
    int32_t count = width * height;
    Bitmap* b = new Bitmap;
    b->width = width;
    b->height = height;
    // count is at most kMaxPixels, so count * 2 still fits in 32 bits.
    b->pixels = static_cast<uint16_t*>(MemoryManager::Alloc(count * 2));
    std::memset(b->pixels, 0, static_cast<size_t>(count) * 2);
    if (withAlpha) {
        b->alpha = static_cast<uint8_t*>(MemoryManager::Alloc(count));
        std::memset(b->alpha, 0, static_cast<size_t>(count));
    }
    return b;
}

void Bitmap::AddOutline(uint16_t colour) {
    if (IsRle() || !pixels) return;
    const int32_t w = width, h = height;
    // The outline goes into a second buffer so that every neighbour test reads the pixels as they
    // were before the call.
    auto* out = static_cast<uint16_t*>(MemoryManager::Alloc(w * h * 2));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint16_t p = pixels[y * w + x];
            if (p == kKeyColour) {
                bool edge = false;
                // Once an edge is found the row loop stops; the break below only leaves the
                // current row.
                for (int32_t ny = y - 1; ny <= y + 1 && !edge; ++ny) {
                    if (ny < 0 || ny >= h) continue;
                    for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                        // Neighbours outside the image are skipped, so a key pixel on the border
                        // counts only the neighbours that exist.
                        if (nx < 0 || nx >= w || (nx == x && ny == y)) continue;
                        if (pixels[ny * w + nx] != kKeyColour) {
                            edge = true;
                            break;
                        }
                    }
                }
                if (edge) p = colour;
            }
            out[y * w + x] = p;
        }
    }
    MemoryManager::Free(pixels);
    MemoryManager::Free(alpha);
    pixels = out;
    alpha = nullptr;
}

uint16_t ConvertPixel(uint32_t flags, int32_t r, int32_t g, int32_t b) {
    using namespace BitmapLoadFlags;
    // Exact RGB565 with no filters is the common case. For example, r=255, g=128, b=64 gives
    // 0xF800 | 0x400 | 0x8 = 0xFC08.
    if (flags == kRgb565) return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    if (flags & (kGrey | kInvert | kNoRed | kNoGreen | kNoBlue)) {
        if (flags & kInvert) {
            r = 255 - r;
            g = 255 - g;
            b = 255 - b;
        }
        if (flags & kNoRed) r = 0;
        if (flags & kNoGreen) g = 0;
        if (flags & kNoBlue) b = 0;
        // Grey weights green twice: r=255, g=128, b=64 becomes (255 + 256 + 64) >> 2 = 143 in
        // every channel. It runs after the channel masks, so masked channels count as 0.
        if (flags & kGrey) r = g = b = (r + 2 * g + b) >> 2;
    }
    // Colour correction runs at its neutral setting in this system: it changes nothing.
    if (flags & kRgb565) return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    if (flags & kRgb555) return static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
    if (flags & kRgb444) return static_cast<uint16_t>((r & 0xF0) << 4 | (g & 0xF0) | b >> 4);
    return 0;
}

Bitmap* LoadBitmapFile(const uint8_t* data, size_t size, uint32_t flags) {
    if (!data || size < 2) return nullptr;
    if ((flags & BitmapLoadFlags::kFormatMask) == 0) flags |= BitmapLoadFlags::kRgb565;
    if (data[0] == 'B' && data[1] == 'M') return LoadBmpBitmap(data, size, flags);
    if (data[0] == 'R' && data[1] == 'L') return LoadRleBitmap(data, size, flags);
    return nullptr;
}
