// Writes the seed corpus of zip_archive_fuzz: small archives from our own zip writer, stored
// and deflated, with the unusual shapes the reader must take in its stride.
//
//   zip_archive_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/writers/zip_writer.h"

using zipwriter::Member;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zip_archive_seeds <folder>\n");
        return 2;
    }
    // The trailing slash lets each seed name be joined straight onto the folder to give
    // <folder>/<name>.zip.
    const std::string dir = std::string(argv[1]) + "/";
    std::string text;
    // Two hundred numbered lines of repeated text give the deflated members a body larger than a
    // few bytes.
    for (int i = 0; i < 200; ++i) text += "value " + std::to_string(i) + "\n";

    Member timestamps{"race/setup.txt", text, true};
    // This member carries one extra field in its local header and a different, shorter one in its
    // central directory entry, so the two copies of the header do not match.
    timestamps.localExtra = std::string("UT\x09\x00\x03\x01\x02\x03\x04\x05\x06\x07\x08", 13);
    timestamps.centralExtra = std::string("UT\x05\x00\x03\x01\x02\x03\x04", 9);

    // "mixed" puts together names that differ only in case or slash direction, an empty deflated
    // member and a one-letter name. "comment" adds an archive comment, and "empty_member" holds
    // zero-length members, one stored and one deflated.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"stored", zipwriter::BuildZip({Member{"a.txt", "stored bytes", false}})},
        {"deflated", zipwriter::BuildZip({Member{"menu/title.txt", text, true}})},
        {"mixed", zipwriter::BuildZip({Member{"A", "1", false}, Member{"ab", "", true},
                                       Member{"Race\\Names.TXT", text, true}, Member{"race/names.txt", "dup", false}})},
        {"local_extra", zipwriter::BuildZip({timestamps, Member{"b.bin", std::string(300, 'b'), false}})},
        {"comment", zipwriter::BuildZip({Member{"c.txt", "c", true}}, "archive comment")},
        {"empty_member", zipwriter::BuildZip({Member{"empty", "", false}, Member{"empty2", "", true}})},
    };
    // Writing stops at the first failure and exits with 1; files already written stay in the
    // folder, while a bad argument count exits with 2.
    for (const auto& [name, bytes] : seeds) {
        if (!zipwriter::WriteFile(dir + name + ".zip", bytes)) {
            std::fprintf(stderr, "zip_archive_seeds: cannot write %s%s.zip\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
