// Square RGB565 textures decoded from 8-bit palettised BMP files.
#pragma once

#include <cstddef>
#include <cstdint>

// One memory block: the base-2 logarithm of the side, then side x side texels row after row
// (the texel at (u, v) is entry u + v x side). Freed with one MemoryManager::Free.
struct Texture {
    uint32_t log2Side;

    uint16_t* Texels() { return reinterpret_cast<uint16_t*>(this + 1); }
    const uint16_t* Texels() const { return reinterpret_cast<const uint16_t*>(this + 1); }
    uint32_t Side() const { return 1u << log2Side; }
};
static_assert(sizeof(Texture) == 4, "texels follow the side word directly");

// Colour correction of the palette; 128 is neutral for both (and nothing changes them).
struct ColourCorrection {
    int32_t contrast = 128;
    int32_t brightness = 128;
};

// RGB565 of a palette entry after the correction.
uint16_t ConvertPaletteEntry(uint8_t red, uint8_t green, uint8_t blue, const ColourCorrection& correction);

// A new Texture from a whole BMP file in memory, or null when the file is refused (not square,
// side not a power of two from 2 to 65536, more than 256 colours, shorter than its header,
// palette and pixels say). The buffer stays the caller's.
Texture* DecodeBmpTextureData(const uint8_t* data, size_t size, const ColourCorrection& correction = {});
// As above, taking ownership of a MemoryManager buffer and freeing it.
Texture* DecodeBmpTexture(uint8_t* buffer, size_t size);
