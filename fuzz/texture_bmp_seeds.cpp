// Writes the seed corpus of texture_bmp_fuzz: two placement bytes, then an 8-bit texture BMP
// from our own writer: drawn sides 32 and 256, a full palette given as 0 colours, a side that
// loads but is not drawn, and files that are not square or end early.
//
//   texture_bmp_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/writers/g3dm_writer.h"
#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texture_bmp_seeds <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    using texbmp::Rgb;
    std::vector<Rgb> grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    std::string ramp(64 * 64, '\0');
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<char>(i * 7);
    std::string checker = texbmp::CheckerBmp(32, 4, {255, 0, 255}, {8, 4, 8});

    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"checker32", "\x10\x04" + checker},
        {"side256", "\x12\x20" + texbmp::CheckerBmp(256, 16, {255, 255, 255}, {0, 0, 0})},
        {"grey64_zero_colours", "\x11\x02" + texbmp::Bmp8(64, 64, grey, ramp, 0)},
        {"side16", "\x10\x01" + texbmp::CheckerBmp(16, 2, {1, 2, 3}, {4, 5, 6})},
        {"not_square", "\x10\x01" + texbmp::Bmp8(64, 32, {{1, 2, 3}}, std::string(64 * 32, '\0'))},
        {"cut_short", "\x10\x01" + checker.substr(0, checker.size() - 3)},
    };
    for (const auto& [name, bytes] : seeds) {
        if (!WriteSeedFile(dir + name + ".bin", bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (dir + name + ".bin").c_str());
            return 1;
        }
    }
    return 0;
}
