// Writes the seed corpus of ghost_file_fuzz: ghosts of 0, 2 and 50 samples as the game writes
// them, one cut short, one with a negative and one with a huge count, a bad ship number and a
// name of 30 letters with no end.
//
//   ghost_file_seeds <folder>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"

namespace {

void Int32(std::string& s, int32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
void Int16(std::string& s, int16_t v) {
    s += static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
    s += static_cast<char>(static_cast<uint16_t>(v) >> 8);
}

// Run time, `count` in the header, `samples` samples along a lap, the name, the ship number.
std::string Ghost(int32_t count, int32_t samples, const std::string& name, int32_t ship) {
    std::string s;
    Int32(s, samples * 8);
    Int32(s, count);
    for (int32_t i = 0; i < samples; ++i) {
        Int32(s, i * 65536);
        Int32(s, 65536);
        Int32(s, i * 3 * 65536);
        Int16(s, static_cast<int16_t>(i * 10));
        Int16(s, static_cast<int16_t>(4090 - i * 300));
        Int16(s, static_cast<int16_t>(-i));
        s += static_cast<char>(1 + i / 20);
        s += '\0';
    }
    std::string field = name.substr(0, 30);
    field.resize(30, '\0');
    s += field;
    Int32(s, ship);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ghost_file_seeds <folder>\n");
        return 2;
    }
    const std::string two = Ghost(2, 2, "Mira", 3);
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"empty.vrn", Ghost(0, 0, "Nobody", 1)},
        {"two.vrn", two},
        {"lap.vrn", Ghost(50, 50, "Dex Ortega", 6)},
        {"short.vrn", two.substr(0, two.size() - 5)},
        {"negative.vrn", Ghost(-1, 2, "Mira", 3)},
        {"huge.vrn", Ghost(10001, 2, "Mira", 3)},
        {"bad_ship.vrn", Ghost(2, 2, "Mira", 7)},
        {"long_name.vrn", Ghost(2, 2, std::string(30, 'L'), 2)},
    };
    return WriteSeedFiles(argv[1], seeds);
}
