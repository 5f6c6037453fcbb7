// Writes the seed corpus of track_fuzz: the sample data set's 24 race files with the tube sets
// they are built from, a few of them for the menu's preview, and some cut short.
//
//   track_seeds <folder>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_files.h"
#include "fuzz/track_input.h"
#include "tools/data/tracks.h"

namespace {

std::string Text(const data::DataFiles& files, const std::string& name) {
    const auto& bytes = files.at(name);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    data::DataFiles files;
    data::AddTrackData(files, data::PortraitVariant());
    std::vector<std::pair<std::string, std::string>> seeds;
    for (int t = 1; t <= 24; ++t) {
        const std::string number = (t < 10 ? "0" : "") + std::to_string(t);
        const std::string race = Text(files, "race\\race" + number + ".txt");
        // Tube set 0 holds every letter; the others beside it for a third of the tracks each.
        for (int set = 0; set < 3; ++set) {
            const std::string tubes = Text(files, "race\\tubeset" + std::to_string(set) + ".txt");
            if (set == 0 || t % 3 == set) seeds.emplace_back("race" + number + "_set" + std::to_string(set), JoinTrackInput(false, tubes, race));
        }
        const std::string tubes0 = Text(files, "race\\tubeset0.txt");
        if (t % 4 == 1) seeds.emplace_back("preview" + number, JoinTrackInput(true, tubes0, race));
        if (t % 6 == 0) {
            seeds.emplace_back("race" + number + "_half", JoinTrackInput(false, tubes0, race.substr(0, race.size() / 2)));
            seeds.emplace_back("race" + number + "_short_tubes", JoinTrackInput(false, tubes0.substr(0, tubes0.size() / 3), race));
        }
    }
    return WriteSeedFiles(argv[1], seeds);
}
