// Writes the seed corpus of wav_reader_fuzz: small WAV files from our own writer in every layout
// the reader accepts, with an extra chunk, odd lengths and a data chunk that runs past the end.
//
//   wav_reader_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/writers/wav_writer.h"
#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wav_reader_seeds <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const std::vector<int16_t> sine = wavwriter::Sine(64, 16, 12000);
    std::vector<uint8_t> truncated = wavwriter::Build(1, 16, 8000, sine);
    truncated.resize(truncated.size() - 7);
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', '!', 0};

    const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
        {"mono16", wavwriter::Build(1, 16, 22050, sine)},
        {"stereo16", wavwriter::Build(2, 16, 44100, sine)},
        {"mono8", wavwriter::Build(1, 8, 11025, sine)},
        {"stereo8_odd", wavwriter::Build(2, 8, 8000, wavwriter::Ramp(7, 3000))},
        {"with_list_chunk", wavwriter::Build(1, 16, 22050, sine, list)},
        {"data_cut_short", truncated},
        {"one_frame", wavwriter::Build(1, 16, 1, {1})},
    };
    for (const auto& [name, bytes] : seeds) {
        if (!WriteSeedFile(dir + name + ".wav", bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (dir + name + ".wav").c_str());
            return 1;
        }
    }
    return 0;
}
