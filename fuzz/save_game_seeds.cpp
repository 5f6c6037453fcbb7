// Writes the seed corpus of save_game_fuzz: a whole save game of four fresh profiles with
// settings and records, the same cut short inside a profile and inside the records, one with
// bytes past its end, and one whose names fill their fields.
//
//   save_game_seeds <folder>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"
#include "game/profile.h"

namespace {

std::string SaveGame(bool fullNames) {
    std::string out(1880, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(out.data());
    for (int p = 0; p < 4; ++p) {
        Profile profile;
        profile.Reset(1 + p, p, 1000 * p);
        if (fullNames) std::memset(profile.name, 'N', 30);
        profile.trackListStart = 13;
        profile.Write(b + 218 * p);
    }
    const int32_t settings[] = {256, 200, 2, 1, 0, 1, 0, 1, 1, 12, 1, 0};
    for (int i = 0; i < 12; ++i) save_bytes::PutInt(b + 872 + 4 * i, settings[i]);
    for (int t = 0; t < 24; ++t) {
        save_bytes::PutInt(b + 920 + 4 * t, 1000 + 32 * t);
        std::memset(b + 1016 + 32 * t, fullNames ? 'H' : 0, 32);
        if (!fullNames) std::snprintf(reinterpret_cast<char*>(b + 1016 + 32 * t), 32, "Holder %d", t);
        save_bytes::PutInt(b + 1784 + 4 * t, 1 + t % 6);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_game_seeds <folder>\n");
        return 2;
    }
    const std::string whole = SaveGame(false);
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"whole.vrn", whole},
        {"cut_in_profile.vrn", whole.substr(0, 300)},
        {"cut_in_records.vrn", whole.substr(0, 1200)},
        {"longer.vrn", whole + std::string(100, '\x7F')},
        {"full_names.vrn", SaveGame(true)},
    };
    return WriteSeedFiles(argv[1], seeds);
}
