// The generated ships written into the headless program folder, and ships loaded from them with
// the sample stats, as the race loads them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "game/ship.h"
#include "tests/engine/core/file_test_support.h"
#include "tools/data/content.h"
#include "tools/data/game_tables.h"

namespace ship_data_test {

inline void WriteShipData() {
    data::DataFiles files;
    data::AddShipData(files, data::PortraitVariant());
    for (const auto& [name, bytes] : files) {
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        file_test::WriteProgramFile(path, std::string(bytes.begin(), bytes.end()));
    }
}

// race\shipdata.txt's record of ship n as the game reads it.
inline ShipStats SampleStats(int32_t n) {
    const data::ShipStats& s = data::SampleShips()[n - 1];
    auto fixed = [](double v) { return static_cast<int32_t>(v * 65536 + (v < 0 ? -0.5 : 0.5)); };
    ShipStats stats;
    std::snprintf(stats.name, sizeof stats.name, "%s", s.name.c_str());
    stats.topSpeed = fixed(s.topSpeed);
    stats.acceleration = fixed(s.acceleration);
    stats.turnSpeedFactor = fixed(s.turnFactor);
    stats.steeringRate = fixed(s.steering);
    stats.ratings[0] = s.speedRating;
    stats.ratings[1] = s.accelRating;
    stats.ratings[2] = s.controlRating;
    return stats;
}

// A reset ship loaded by the tube set's file name ("shipN_0.txt" for set 0, else "shipN_x.txt");
// null when the load fails.
inline std::unique_ptr<Ship> LoadSampleShip(int32_t n, int32_t tubeSet, int32_t skin) {
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, tubeSet == 0 ? "ship%d_0.txt" : "ship%d_x.txt", n);
    auto ship = std::make_unique<Ship>();
    ship->Reset();
    int32_t flag = 0;
    if (!ship->Load(n, tubeSet, skin, fileName, SampleStats(n), flag)) return nullptr;
    return ship;
}

}  // namespace ship_data_test
