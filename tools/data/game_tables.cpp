#include "tools/data/game_tables.h"

#include <cmath>

namespace data {

const Setup& SampleSetup() {
    static const Setup setup;
    return setup;
}

// Each ship is a step up in speed and grip; ship 5 trades grip for speed, ship 6 has it all.
// Rents grow faster than the ships do, so a better ship pays off only on the tracks it is for.
const std::vector<ShipStats>& SampleShips() {
    static const std::vector<ShipStats> ships = {
        {"Hopper", 30.0, 0.40, 0.985, 0.010, 1, 1, 2, 0},
        {"Swift", 33.0, 0.46, 0.988, 0.011, 2, 2, 2, 30},
        {"Kestrel GT", 36.0, 0.52, 0.990, 0.012, 3, 3, 3, 90},
        {"Bulwark", 38.0, 0.62, 0.992, 0.012, 3, 4, 4, 190},
        {"Viper X", 43.0, 0.58, 0.986, 0.013, 5, 4, 3, 350},
        {"Zenith", 45.0, 0.70, 0.995, 0.014, 5, 5, 5, 590},
    };
    return ships;
}

// Fees rise about 16% a track (at least 10), ending in 5 so halved fees show their rounding; a
// win pays about four fees, and the cup pays a season's earnings at once.
int TrackFee(int track) {
    int fee = 25;
    for (int t = 2; t <= track; ++t) {
        const int grown = static_cast<int>(fee * 1.16) / 10 * 10 + 5;
        fee = grown > fee + 10 ? grown : fee + 10;
    }
    return fee;
}

int TrackPrize(int track) {
    if (track == 24) return 9000;
    const int groupBonus = 50 * ((track - 1) / 4);
    return TrackFee(track) * 4 + groupBonus;
}

const std::vector<std::string>& PilotNames() {
    static const std::vector<std::string> names = {
        "Mira Kovan",   "Dex Ortega",    "Lio Sandt",     "Juno Pike",     "Tamsin Vale",
        "Rafe Calder",  "Nika Storm",    "Oskar Brandt",  "Ilse Marrow",   "Kenji Arai",
        "Vera Solano",  "Bram Hollis",   "Sable Quinn",   "Tobias Renn",   "Yara Castel",
        "Emre Dalton",  "Petra Lindqvist", "Zed Okafor",  "Lumi Hart",     "Cass Rourke",
        "Anouk Vey",    "Daro Falk",     "Isha Mercer",   "Niles Corbin",  "Rhea Tanaka",
        "Orin Blackwood", "Selene Marsh", "Viktor Hale",  "Nova Reyes",    "Kai Thorne",
    };
    return names;
}

}  // namespace data
