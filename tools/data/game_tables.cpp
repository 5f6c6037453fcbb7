#include "tools/data/game_tables.h"

#include <cmath>

namespace data {

const Setup& SampleSetup() {
    static const Setup setup;
    return setup;
}

// Each ship is a step up in speed and grip; ship 5 trades grip for speed, ship 6 has it all.
// Rents grow faster than the ships do, so a better ship pays off only on the tracks it is for.
// Computer pilots race 9.3 below their ship's top speed, so a ship one or two steps up is what
// an opponent needs to keep up with a player who lets the walls steer. Acceleration is low so
// that a wall hit costs time and a clean line pays; speed kept in a steered turn is high so
// that steering round a bend costs less than bouncing off its wall.
const std::vector<ShipStats>& SampleShips() {
    static const std::vector<ShipStats> ships = {
        {"Hopper", 40.0, 0.06, 0.997, 0.010, 1, 1, 2, 0},
        {"Swift", 44.0, 0.07, 0.997, 0.011, 2, 2, 2, 30},
        {"Kestrel GT", 46.5, 0.08, 0.997, 0.012, 3, 3, 3, 90},
        {"Bulwark", 49.0, 0.09, 0.998, 0.012, 3, 4, 4, 190},
        {"Viper X", 51.5, 0.09, 0.997, 0.013, 5, 4, 3, 350},
        {"Zenith", 54.0, 0.11, 0.998, 0.014, 5, 5, 5, 590},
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

// Short: the records page writes the holder of a record between the arena and the time, in
// the portrait frame's 240 pixels.
const std::vector<std::string>& PilotNames() {
    static const std::vector<std::string> names = {
        "Mira Kos",  "Dex Orta",  "Lio Sandt", "Juno Pike", "Tam Vale",
        "Rafe Cole", "Nika Roe",  "Oskar Bly", "Ilse Marr", "Ken Arai",
        "Vera Sol",  "Bram Tol", "Sabi Lin", "Toby Ries", "Yara Cast",
        "Emre Dil", "Petra Lis", "Zed Oko",  "Lumi Tell", "Cass Ito",
        "Anouk Li", "Daro Falk", "Isha Mey",  "Nils Corr", "Rhea Tan",
        "Orin Ash",  "Sela Mir", "Vik Hale", "Nova Rey",  "Kai Thorn",
    };
    return names;
}

}  // namespace data
