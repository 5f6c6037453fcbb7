// Writes the seed corpus of ini_file_fuzz: short documents of every kind the IniFile meets (all
// value kinds and escapes, keyword lists, sections and occurrence blocks, a key map, multi-line
// strings, mixed line ends, a line of more than 256 values).
//
//   ini_file_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ini_file_seeds <folder>\n");
        return 2;
    }
    std::string many = "many = 0";
    for (int i = 1; i <= 260; ++i) many += ", " + std::to_string(i);
    many += "\n";

    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"values.ini",
         "a = 5, -3, 0x1F, #FF00FF\n"
         "b = 'x', _1.5, _-0.25\n"
         "c = \"text\\n\\\\\\\"q\\\"\", ; comment\n"},
        {"keywords.spr",
         "; sprite\r\n"
         "flags = BLT_DARKEN | FLIP_BOTH\r\n"
         "mode = SPRITE BUTTON, EXTRA, UNKNOWN\r\n"
         "frame = 0, 12, 24\r\n"},
        {"script.cut",
         "top = 1\n"
         "[MAIN]\n"
         "0 = SPRITE, \"menu/title.spr\"\n"
         "0 = 5\n"
         "10 = 7, 1\n"
         "[main]\n"
         "20 = 2\n"
         "[]\n"
         "top = 2\n"
         "[Open\n"
         "x = 1\n"},
        {"multiline.ini",
         "text = 1, {\n"
         "\"First part, \"\n"
         "ignored\n"
         "\"second\"\n"
         "}, 3\n"
         "open = {\n"
         "\"never closed\"\n"},
        {"QLkeymap.txt",
         "key = 0, 0, 202, 193, 0\n"
         "[IPAQ]\n"
         "key = 1, 0, 115, 0, 0\n"
         "key = 2, 115, 116, 117\n"
         "[HP IPAQ HX27]\n"
         "key = 0,0,205,195,0\n"},
        {"edges.ini",
         "\n\r\n"
         "k = 0X1F, 0x0x5, --5, 5-3, +5, '\n"
         "= empty key\n"
         "  spaced  = \"a,b\" junk , 7\r"
         "[S]tail\r"
         "v=#\r"},
        {"many_values.ini", many},
    };
    return WriteSeedFiles(argv[1], seeds);
}
