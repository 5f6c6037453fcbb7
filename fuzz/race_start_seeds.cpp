// Seeds for race_start_fuzz: the sample data set's race\setup.txt, tube sets and
// ui\layout_game.ini, from the generator's modules, on a few tracks in both HUD sizes, free and
// career, from behind and from the hood; one with the setup cut short.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/race_start_input.h"
#include "fuzz/seed_files.h"
#include "tools/data/content.h"
#include "tools/data/tracks.h"

namespace {

std::string File(const data::DataFiles& files, const std::string& wanted) {
    for (const auto& [name, bytes] : files) {
        std::string slashed = name;
        for (char& c : slashed)
            if (c == '\\') c = '/';
        if (slashed == wanted) return std::string(bytes.begin(), bytes.end());
    }
    return "";
}

// The tube set a race file names: its eighth value.
int TubeSetOf(const std::string& raceFile) {
    size_t at = 0;
    for (int value = 0; value < 8; ++value) {
        const size_t open = raceFile.find('"', at), close = open == std::string::npos ? open : raceFile.find('"', open + 1);
        if (close == std::string::npos) return 0;
        if (value == 7) return std::atoi(raceFile.substr(open + 1, close - open - 1).c_str());
        at = close + 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    data::DataFiles files;
    const data::Variant variant = data::PortraitVariant();
    data::AddTables(files, variant);
    data::AddTrackData(files, variant);
    data::AddRaceScreen(files, variant);
    const std::string setup = File(files, "race/setup.txt"), layout = File(files, "ui/layout_game.ini");
    if (setup.empty() || layout.empty()) return 1;
    struct Case {
        const char* name;
        int track;  // 1 to 24
        uint8_t options;  // bits 0 to 2 of the flag byte
        bool shortSetup;
    } cases[] = {
        {"track1_free", 1, 0, false}, {"track6_small_hood", 6, 5, false}, {"track9_career", 9, 2, false},
        {"track17_small", 17, 1, false}, {"track22_hood", 22, 4, false}, {"track1_setup_cut", 1, 0, true},
    };
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const Case& c : cases) {
        race_start_fuzz::Parts parts;
        parts.flags = static_cast<uint8_t>((c.track - 1) << 3 | c.options);
        parts.setup = c.shortSetup ? setup.substr(0, setup.size() / 3) : setup;
        char raceName[32];
        std::snprintf(raceName, sizeof raceName, "race/race%02d.txt", c.track);
        parts.tubeSet = File(files, "race/tubeset" + std::to_string(TubeSetOf(File(files, raceName))) + ".txt");
        if (parts.tubeSet.empty()) return 1;
        parts.layout = layout;
        seeds.emplace_back(c.name, race_start_fuzz::Join(parts));
    }
    return WriteSeedFiles(argv[1], seeds);
}
