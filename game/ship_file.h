// The ship file race\shipN.txt: quoted values read in order. Of its values only the three levels
// of detail and the nose-down assist are used; name, stats and ratings come from the ship table.
#pragma once

#include <cstdint>

struct ShipFileLevel {
    char model[64] = {};
    char texture[64] = {};
    int32_t depth = 0;  // 16.16: beyond it the next level (or nothing, for the last)
};

struct ShipFile {
    char name[32] = {};
    int32_t unused = 0;
    int32_t topSpeed = 0;
    int32_t acceleration = 0;
    int32_t turnSpeedFactor = 0;
    int32_t steeringRate = 0;
    int32_t noseDownAssist = 0;
    ShipFileLevel levels[3];
    int32_t ratings[3] = {0, 0, 0};
};

// False when a value is missing: the file is then of no use.
bool ParseShipFile(const char* text, int32_t size, ShipFile& out);
