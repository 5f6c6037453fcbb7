// Writes the seed corpus of game_tables_fuzz: one sample of each game table, its first byte
// picking the table as the fuzzer reads it (0 setup, 1 career, 2 ship data, 3 names, 4 a track
// table, 5 the sound list), plus a short setup and a sound list whose counts overrun its lists.
//
//   game_tables_seeds <folder>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"

namespace {

std::string Quoted(int count, const std::string& stem) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += "\"" + stem + std::to_string(i) + "\" ";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_tables_seeds <folder>\n");
        return 2;
    }
    std::string ships;
    for (int n = 1; n <= 6; ++n) ships += "Ship \"Hull " + std::to_string(n) + "\" \"31.5\" \"0.5\" \"0.8\" \"8.0\" \"1\" \"2\" \"3\"\n";
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"setup.txt",
         std::string(1, '\0') + "Sound \"2\" Direct \"0\" \"0\" \"0\" \"1.0\" \"1.0\" \"0\" \"0\" Ship \"1\" Money \"1000\" "
                                "Year \"1\" Season \"0\" \"0\" \"1\" \"-7.0\" \"-5.0\" \"0\" \"0.9\" \"0.5\" \"0.6\" \"0.6\" \"0\" \"0.8\"\n"},
        {"setup_short.txt", std::string(1, '\x06') + "\"1\" \"7\" \"0\""},
        {"career.txt", "\x01" "Fees " + Quoted(60, "1")},
        {"shipdata.txt", "\x02" + ships},
        {"names.txt", "\x03" + Quoted(30, "Pilot with a rather long name number ")},
        {"race17.txt", "\x64" "\"Long Track Name Beyond Its Field\" \"3\" \"4\" \"100\" \"101\" \"102\" \"103\" \"1\" \"2\""},
        {"sounds.txt", "\x05" "\"3\" " + Quoted(3, "song.xm") + "\"2\" " + Quoted(2, "fx.wav") + Quoted(6, "car.wav") +
                           Quoted(24, "track.wav")},
        {"sounds_overrun.txt", "\x0B" "\"25\" " + Quoted(25, "a_very_long_music_file_name_that_does_not_fit_in_sixty_four_bytes.xm") +
                                   "\"-4\" " + Quoted(6, "car.wav") + Quoted(3, "t.wav")},
    };
    return WriteSeedFiles(argv[1], seeds);
}
