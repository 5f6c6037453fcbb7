// The race screen's HUD, result table and in-race settings overlay state: the sprites, fonts and
// number displays on the race's HUD layer. Filled by the HUD, results and settings code.
#pragma once

#include <cstdint>

struct RaceHud {
};
