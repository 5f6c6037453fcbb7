// Writes the seed corpus of font_fuzz: font descriptions of every mode with their characters
// files and glyph strips: as many glyphs as characters, fewer and more, frames cut by Stripes,
// a strip without separators, a colour of its own, spacing below zero, and a description
// without its Chars entry.
//
//   font_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/font_input.h"
#include "fuzz/seed_files.h"
#include "tools/writers/bmp_writer.h"

namespace {

// Glyphs of `ink` columns of white, each after one key-colour column, on a magenta key;
// `stripes` frames stacked below each other (the first frame's rows only hold the glyphs).
std::string Strip(int glyphs, int ink, int height, int stripes = 1) {
    const int width = 1 + glyphs * (ink + 1);
    std::vector<uint32_t> px(static_cast<size_t>(width) * height * stripes, 0xFF00FF);
    for (int g = 0; g < glyphs; ++g)
        for (int y = 1; y < height; ++y)
            for (int i = 0; i < ink; ++i) px[static_cast<size_t>(y) * width + 1 + g * (ink + 1) + i] = 0xFFFFFF;
    return bmpwriter::Rgb24(width, height * stripes, px);
}

font_fuzz::Parts Font(std::string mode, std::string characters, std::string image, std::string extra = "",
                      std::string stripExtra = "") {
    return {"Chars = \"fonts/fuzz.txt\"\nSprite = \"fonts/fuzz.spr\"\nMode = " + mode + "\n" + extra, characters,
            "bmp = \"fonts/fuzz.bmp\"\nDefFlags = TRANS_COLOR\n" + stripExtra, image};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_seeds <folder>\n");
        return 2;
    }
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .e";
    const int n = static_cast<int>(letters.size());
    const std::vector<std::pair<std::string, font_fuzz::Parts>> fonts = {
        {"magenta", Font("MAGENTA", letters, Strip(n, 2, 6))},
        {"normal_fewer_glyphs", Font("NORMAL", letters, Strip(n / 2, 3, 8), "CharDist = 1\n")},
        {"lights_more_glyphs", Font("LIGHTS", "AB1e", Strip(12, 1, 5), "CharDist = -3\n")},
        {"alpha_colour", Font("ALPHA", letters, Strip(n, 2, 7), "DoColor = 1\nColor = 0xF800\n")},
        {"stripes", Font("MAGENTA", "Ae1", Strip(3, 4, 5, 4), "", "Stripes = 5\n")},
        {"no_separator", Font("NORMAL", "AB", bmpwriter::Rgb24(6, 3, std::vector<uint32_t>(18, 0xFFFFFF)))},
        {"narrow", Font("NORMAL", "A", bmpwriter::Rgb24(1, 4, std::vector<uint32_t>(4, 0xFF00FF)))},
        {"high_bytes", Font("MAGENTA", "\xE4\xF6\xFC\x80\xFF", Strip(5, 2, 6))},
        {"no_chars", {"Sprite = \"fonts/fuzz.spr\"\nMode = NORMAL\n", "A", "bmp = \"x.bmp\"\n", Strip(1, 2, 4)}},
    };
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& [name, parts] : fonts) seeds.push_back({name, font_fuzz::Join(parts)});
    return WriteSeedFiles(argv[1], seeds);
}
