// Writes the seed corpus of quoted_value_fuzz: short quoted-value tables with labels, integers,
// decimals, escapes, an unterminated token and zero bytes. The first byte of an input chooses
// the fuzzer's mix of reads, so the seeds start with different ones.
//
//   quoted_value_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quoted_value_seeds <folder>\n");
        return 2;
    }
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"setup.txt",
         "Year \"2142\"\r\n"
         "Season \"1\"  Money \"15000\"\n"
         "Gravity \"-9.81\"  Name \"Kestrel Mk\\nII\"\n"},
        {"decimals.txt", "\xAA\"1.25\" \"-0.5\" \"3.1415\" \"12\" \"1.2.3\" \"1.2x5\" \"--1\" \"\" \"5.\" \".5\"\n"},
        {"integers.txt",
         "\x55label \"  -7\" \"+3\" \"12abc\" \"abc\" \"2147483647\" \"-2147483648\" \"4294967297\""},
        {"escapes.txt", "\"path\\file\" \"a\\\\nb\" \"ends\\\" \"x\" \"complete\" \"never closed"},
        {"zero_bytes.txt", std::string("\xE4\"a\" \"b\"\0\"c\" \"d\"", 16)},
    };
    return WriteSeedFiles(argv[1], seeds);
}
