// Writes small uncompressed BMP files in memory for tests and sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpwriter {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int bitCount = 24;  // 4, 8, 16, 24 or 32
    // Rows from the top. 24 and 32 bits: 0xAARRGGBB (alpha only for 32); 16 bits: x1r5g5b5
    // words; 4 and 8 bits: palette indices.
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> palette;  // 0xRRGGBB, 4 and 8 bits only
    uint32_t coloursUsed = 0;       // written as given (0: the whole 2^bits palette)
    uint32_t compression = 0;
    uint32_t infoSize = 40;  // the palette and rows follow 14 + infoSize
};

inline void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// The palette written holds coloursUsed entries (or 2^bits when 0), padded with black.
inline std::string Write(const Image& im) {
    const size_t infoEnd = 14 + im.infoSize;
    size_t entries = 0;
    if (im.bitCount <= 8) entries = im.coloursUsed ? im.coloursUsed : (1u << im.bitCount);
    const size_t rowBytes = im.bitCount == 4 ? (static_cast<size_t>(im.width) + 1) / 2
                                             : static_cast<size_t>(im.width) * (im.bitCount / 8);
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    const size_t dataStart = infoEnd + 4 * entries;
    std::string s(dataStart + stride * static_cast<size_t>(im.height), '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    Put32(s, 10, static_cast<uint32_t>(dataStart));
    Put32(s, 14, im.infoSize);
    Put32(s, 18, static_cast<uint32_t>(im.width));
    Put32(s, 22, static_cast<uint32_t>(im.height));
    Put16(s, 26, 1);
    Put16(s, 28, static_cast<uint32_t>(im.bitCount));
    Put32(s, 30, im.compression);
    Put32(s, 46, im.coloursUsed);
    for (size_t i = 0; i < entries; ++i) {
        const uint32_t c = i < im.palette.size() ? im.palette[i] : 0;
        s[infoEnd + 4 * i] = static_cast<char>(c & 0xFF);
        s[infoEnd + 4 * i + 1] = static_cast<char>((c >> 8) & 0xFF);
        s[infoEnd + 4 * i + 2] = static_cast<char>((c >> 16) & 0xFF);
    }
    for (int32_t y = 0; y < im.height; ++y) {
        // Bottom-up: the image's last row is stored first.
        const size_t row = dataStart + stride * static_cast<size_t>(im.height - 1 - y);
        for (int32_t x = 0; x < im.width; ++x) {
            const uint32_t v = im.pixels[static_cast<size_t>(y) * im.width + x];
            switch (im.bitCount) {
                case 4: {
                    char& b = s[row + x / 2];
                    b = static_cast<char>((x & 1) ? ((b & 0xF0) | (v & 0x0F)) : ((b & 0x0F) | (v & 0x0F) << 4));
                    break;
                }
                case 8:
                    s[row + x] = static_cast<char>(v);
                    break;
                case 16:
                    Put16(s, row + 2 * x, v);
                    break;
                case 24:
                    s[row + 3 * x] = static_cast<char>(v & 0xFF);
                    s[row + 3 * x + 1] = static_cast<char>((v >> 8) & 0xFF);
                    s[row + 3 * x + 2] = static_cast<char>((v >> 16) & 0xFF);
                    break;
                default:
                    Put32(s, row + 4 * x, v);
                    break;
            }
        }
    }
    return s;
}

// A 24-bit image from 0xRRGGBB pixels, rows from the top.
inline std::string Rgb24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    Image im;
    im.width = width;
    im.height = height;
    im.pixels = pixels;
    return Write(im);
}

}  // namespace bmpwriter
