// Writes the seed corpus of spr_fuzz: sprite descriptions with every key, flag keywords and
// numbers, and animation lines with intros, loops, outros, random frames and odd delays.
//
//   spr_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spr_seeds <folder>\n");
        return 2;
    }
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"button.spr",
         "bmp = \"menu/button.bmp\"\n"
         "Stripes = 16\n"
         "DefFlags = TRANS_COLOR | GRAB_CENTER\n"
         "Animation = \"blink\", 2, \"\", \"ABAB\", \"\"\n"},
        {"full.spr",
         "; every key\r\n"
         "bmp = \"anim.rl\"\r\n"
         "bmpflags = GRAYSCALE COLORCORRECT\r\n"
         "Stripes = 8\r\n"
         "DefFlags = ALPHA_LAYER|ALPHA_PIXEL|BLT_DARKEN|RZ_ROTOZOOMED\r\n"
         "DefAlpha = 40\r\n"
         "DefZoom = 0x200\r\n"
         "DefRotate = -90\r\n"
         "DefPhase = 3\r\n"
         "Animation = \"run\", 0, \"AB\", \"CD\", \"E\"\r\n"
         "Animation = \"noise\", 1, \"\", \"@@A\", \"\"\r\n"
         "Animation = \"idle\"\r\n"},
        {"odd.spr",
         "Stripes = -4\n"
         "DefPhase = 99\n"
         "Animation = \"x\", -3, \"ZZZ\", \"a\", \"\\n\"\n"
         "Animation = 7, 2147483647, \"H\"\n"
         "[section]\n"
         "bmp = \"ignored.bmp\"\n"},
    };
    return WriteSeedFiles(argv[1], seeds);
}
