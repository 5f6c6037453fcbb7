// Writes the seed corpus of keymap_fuzz: an OEM text line, then a key map file, with sections
// that match the text whole, in part, in another case or not at all, rules of every condition,
// previous keys, dropped keys, too many rules, and short or odd lines.
//
//   keymap_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keymap_seeds <folder>\n");
        return 2;
    }
    std::string many = "OEM X\n[OEM X]\n";
    for (int i = 0; i < 70; ++i) many += "key = 0, 0, " + std::to_string(i + 100) + ", " + std::to_string(i) + ", 0\n";
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"match", "Vendor Pocket PC 2003\n[VENDOR POCKET]\nkey = 0, 0, 193, 13, 0\nkey = 1, 0, 194, 0, 0\n"
                  "key = 2, 193, 195, 38, 0\n"},
        {"first_section_wins", "HP iPAQ hx2410\n[IPAQ]\nkey = 0, 0, 37, 39, 0\n[HX24]\nkey = 0, 0, 38, 40, 0\n"},
        {"no_match", "Unknown device\n[SOMETHING ELSE]\nkey = 0, 0, 13, 0, 0\n"},
        {"lower_case_section", "abc device\n[abc]\nkey = 0, 0, 13, 37, 0\n"},
        {"short_rules", "DEV\n[DEV]\nkey = 1\nkey = 0, 0\nkey = , , 40\nkey = 0, 0, 134, 13, 0, 9, 9\n"},
        {"no_file", "HTC Wizard"},
        {"empty_section_name", "ANY\n[]\nkey = 0, 0, 40, 38, 0\n"},
        {"numbers", "N\n[N]\nkey = -1, -5, 4294967295, 2147483648, 0x10\nkey = 2, 0, 38, 38, 0\n"},
        {"too_many", many},
    };
    return WriteSeedFiles(argv[1], seeds);
}
