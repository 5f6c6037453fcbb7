// Writes the seed corpus of rle_image_fuzz: one byte (0x80: doubled; the rest picks the drawing),
// then a run-length image from our own writer: runs, single codes, transparent stretches, long
// rows with two-byte lengths, alpha bytes, entries only a run can draw.
//
//   rle_image_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/rle_writer.h"
#include "fuzz/seed_files.h"

namespace {

rlewriter::Image Image(int width, int height, bool alpha, unsigned seed) {
    rlewriter::Image im;
    im.width = static_cast<uint16_t>(width);
    for (int i = 0; i < 256; ++i) im.palette.push_back(static_cast<uint16_t>(i * 257));
    if (alpha)
        for (int i = 0; i < 256; ++i) im.alpha.push_back(static_cast<uint8_t>(i % 33));
    for (int y = 0; y < height; ++y) {
        std::vector<int> row;
        while (static_cast<int>(row.size()) < width) {
            seed = seed * 1103515245u + 12345u;
            int length = 1 + static_cast<int>((seed >> 16) % 12);
            int index = (seed >> 8) % 5 == 0 ? -1 : static_cast<int>((seed >> 20) % 256);
            for (int i = 0; i < length && static_cast<int>(row.size()) < width; ++i) row.push_back(index);
        }
        im.rows.push_back(rlewriter::EncodeRow(row));
    }
    return im;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rle_image_seeds <folder>\n");
        return 2;
    }
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"small.rl", std::string(1, '\x03') + rlewriter::Write(Image(7, 5, false, 1))},
        {"alpha.rl", std::string(1, '\x11') + rlewriter::Write(Image(16, 16, true, 2))},
        {"long_rows.rl", std::string(1, '\x20') + rlewriter::Write(Image(400, 3, false, 3))},
        {"doubled.rl", std::string(1, '\x85') + rlewriter::Write(Image(9, 6, true, 4))},
        {"strip.rl", std::string(1, '\x07') + rlewriter::Write(Image(12, 60, false, 5))},
    };
    return WriteSeedFiles(argv[1], seeds);
}
