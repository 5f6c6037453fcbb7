// Writes the seed corpus of ship_file_fuzz: a complete ship file as the sample data writes it,
// the same cut inside a value and between values, overlong names and numbers, no quotes at all.
//
//   ship_file_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ship_file_seeds <folder>\n");
        return 2;
    }
    const std::string complete =
        "; Ship 4 on tube set 0.\n\"Bulwark\" \"0\" \"38.0\" \"0.62\" \"0.992\" \"0.012\"\n\"1\" ; nose-down assist\n"
        "\"ship4.g3d\" \"ship_4_1.bmp\" \"8.0\"\n\"ship4_b.g3d\" \"ship_4_1.bmp\" \"30.0\"\n"
        "\"ship4_c.g3d\" \"shipfar_4.bmp\" \"150.0\"\n\"3\" \"4\" \"4\" ; ratings\n";
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"complete.txt", complete},
        {"cut_in_value.txt", complete.substr(0, complete.find("ship4_b") + 3)},
        {"cut_between.txt", complete.substr(0, complete.find("\"3\""))},
        {"long_names.txt", "\"" + std::string(80, 'N') + "\" \"0\" \"1\" \"1\" \"1\" \"1\" \"1\" \"" + std::string(100, 'm') +
                               ".g3d\" \"" + std::string(70, 't') + "\" \"99999.9\" \"a\" \"b\" \"1\" \"c\" \"d\" \"2\" \"1\" \"2\" \"3\""},
        {"no_quotes.txt", "ship4.g3d ship_4_1.bmp 8.0"},
    };
    return WriteSeedFiles(argv[1], seeds);
}
