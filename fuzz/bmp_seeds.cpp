// Writes the seed corpus of bmp_fuzz: one flag byte, then a BMP from our own writer in every bit
// count the reader takes (odd widths for the row padding, small and large palettes, alpha).
//
//   bmp_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/bmp_writer.h"
#include "fuzz/seed_files.h"

namespace {

bmpwriter::Image Pattern(int bits, int width, int height) {
    bmpwriter::Image im;
    im.width = width;
    im.height = height;
    im.bitCount = bits;
    for (int i = 0; i < width * height; ++i) {
        switch (bits) {
            case 4:
            case 8:
                im.pixels.push_back(static_cast<uint32_t>(i % 3));
                break;
            case 16:
                im.pixels.push_back(i % 2 ? 0x7C1Fu : static_cast<uint32_t>(i * 977) & 0x7FFF);
                break;
            default:
                im.pixels.push_back(i % 4 ? static_cast<uint32_t>(i * 2654435761u) : 0xFFFF00FFu);
                break;
        }
    }
    if (bits <= 8) im.palette = {0xFF00FF, 0x102030, 0xFFFFFF};
    return im;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bmp_seeds <folder>\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> seeds;
    auto add = [&seeds](const std::string& name, char flags, const bmpwriter::Image& im) {
        seeds.push_back({name, std::string(1, flags) + bmpwriter::Write(im)});
    };
    add("rgb24.bmp", 0, Pattern(24, 5, 3));
    add("rgb32.bmp", 0, Pattern(32, 4, 4));
    add("x555.bmp", 1, Pattern(16, 3, 2));
    auto eight = Pattern(8, 7, 5);
    eight.coloursUsed = 3;
    add("pal8.bmp", 0, eight);
    add("pal4.bmp", 2, Pattern(4, 5, 2));
    auto wide = Pattern(4, 9, 1);
    wide.coloursUsed = 20;
    add("pal4_large_palette.bmp", 3, wide);
    auto v4 = Pattern(24, 2, 2);
    v4.infoSize = 108;
    add("info108.bmp", 0, v4);
    add("strip.bmp", 5, Pattern(24, 8, 64));
    return WriteSeedFiles(argv[1], seeds);
}
