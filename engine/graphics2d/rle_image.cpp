// The engine's run-length palette images ("RL"). The coded rows stay in memory as they are; the
// reader builds the row offset table and walks every row once, so that drawing never has to
// check the codes again.
#include <cstring>

#include "engine/core/byte_cursor.h"
#include "engine/graphics2d/bitmap.h"

namespace {

constexpr size_t kHeaderSize = 12;

// A row must fill the image width with whole codes, inside its own bytes, naming only palette
// entries that exist.
bool RowIsSound(const uint8_t* codes, int32_t length, int32_t width, int32_t paletteCount) {
    int32_t covered = 0;
    int32_t p = 0;
    while (covered < width) {
        if (p >= length) return false;
        int32_t code = codes[p++];
        if (code == 0) {
            covered += 1;
        } else if (code <= 253) {
            if (code >= paletteCount) return false;
            covered += 1;
        } else if (code == 254) {
            if (p + 2 > length || codes[p] >= paletteCount) return false;
            covered += codes[p + 1];
            p += 2;
        } else {
            if (p + 1 > length) return false;
            covered += codes[p];
            p += 1;
        }
    }
    return true;
}

}  // namespace

Bitmap* LoadRleBitmap(const uint8_t* data, size_t size, uint32_t flags) {
    if (!data || size < kHeaderSize || data[0] != 'R' || data[1] != 'L') return nullptr;
    if (size - kHeaderSize > 0x7FFFFFFF) return nullptr;
    ByteCursor in(data, size);
    const uint16_t fileFlags = in.U16At(2);
    const int32_t width = in.U16At(4);
    const int32_t rows = in.U16At(6);
    const int32_t paletteCount = in.U16At(8);
    if (width == 0 || rows == 0) return nullptr;
    // Pixel indices of a frame strip must fit in 32 bits, doubled or not.
    const int64_t scale = (flags & BitmapLoadFlags::kDoubled) ? 2 : 1;
    if (static_cast<int64_t>(width) * rows * scale * scale > 0x7FFFFFFF) return nullptr;

    const uint8_t* body = data + kHeaderSize;
    const int64_t bodySize = static_cast<int64_t>(size - kHeaderSize);
    const bool hasAlpha = (fileFlags & 1) != 0;
    int64_t pos = 2 * static_cast<int64_t>(paletteCount) + (hasAlpha ? paletteCount : 0);

    // Row lengths first, turned into offsets once the end of the table is known.
    auto* offsets = static_cast<int32_t*>(MemoryManager::Alloc(rows * 4));
    for (int32_t r = 0; r < rows; ++r) {
        if (pos >= bodySize) {
            MemoryManager::Free(offsets);
            return nullptr;
        }
        int32_t length = body[pos++];
        if (length == 255) {
            if (pos + 2 > bodySize) {
                MemoryManager::Free(offsets);
                return nullptr;
            }
            length = body[pos] * 256 + body[pos + 1];
            pos += 2;
        }
        offsets[r] = length;
    }
    for (int32_t r = 0; r < rows; ++r) {
        int32_t length = offsets[r];
        if (pos + length > bodySize || !RowIsSound(body + pos, length, width, paletteCount)) {
            MemoryManager::Free(offsets);
            return nullptr;
        }
        offsets[r] = static_cast<int32_t>(pos);
        pos += length;
    }

    auto* bitmap = new Bitmap;
    bitmap->flags = Bitmap::kRle | (hasAlpha ? static_cast<uint32_t>(Bitmap::kRleAlpha) : 0u);
    bitmap->width = width;
    bitmap->height = rows;
    bitmap->paletteCount = static_cast<uint16_t>(paletteCount);
    bitmap->rowCount = rows;
    bitmap->rowOffsets = offsets;
    bitmap->bodySize = static_cast<int32_t>(bodySize);
    bitmap->body = static_cast<uint8_t*>(MemoryManager::Alloc(bitmap->bodySize));
    std::memcpy(bitmap->body, body, static_cast<size_t>(bodySize));
    bitmap->palette = static_cast<uint16_t*>(MemoryManager::Alloc(paletteCount ? paletteCount * 2 : 2));
    for (int32_t i = 0; i < paletteCount; ++i) bitmap->palette[i] = in.U16At(kHeaderSize + 2 * static_cast<uint64_t>(i));
    if (hasAlpha) {
        // Alpha runs from 0 to 32; anything above is opaque.
        uint8_t* alpha = bitmap->body + 2 * paletteCount;
        for (int32_t i = 0; i < paletteCount; ++i)
            if (alpha[i] > 32) alpha[i] = 32;
    }
    if (flags & BitmapLoadFlags::kDoubled) {
        bitmap->flags |= Bitmap::kDoubled;
        bitmap->width *= 2;
        bitmap->height *= 2;
    }
    return bitmap;
}
