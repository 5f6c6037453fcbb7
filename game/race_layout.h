// The race's layout values from ui/layout_game.ini; each is named like its key and read with the
// default 0. The size keys come from "smallscreen" or "largescreen" by the HUD size.
#pragma once

#include <cstdint>

struct RaceLayout {
    // "common"
    int32_t RaceDataX = 0, RaceDataY = 0;
    int32_t ResultPrizeY = 0, ResultPrizeHeight = 0;
    int32_t CheckPNameX = 0, CheckPNameY = 0, CheckPNameAlpha = 0, CheckPLineHeight = 0;
    int32_t CheckPLogoX = 0, CheckPLogoY = 0;
    int32_t ResultBackY = 0, ResultBackAlpha = 0;
    int32_t TimeSprX = 0, TimeSprY = 0, PosSprX = 0, PosSprY = 0, PosNumSprX = 0, PosNumSprY = 0;
    int32_t TimeX = 0, TimeY = 0;
    int32_t ResultTimeX = 0, ResultTimeY = 0, ResultTimeLine = 0, ResultCarX = 0, ResultNameX = 0;
    int32_t ResultWRY = 0;
    int32_t SpeedSliderX = 0;
    // size section
    int32_t Display2Y = 0, DisplayBoostX = 0, DisplayBoostY = 0;
    int32_t ButtonBoostX = 0, ButtonBoostY = 0, ButtonFreezeX = 0, ButtonFreezeY = 0;
    int32_t DisplaySpeed1X = 0, DisplaySpeed1Y = 0, DisplaySpeed2X = 0, DisplaySpeed2Y = 0;
    int32_t CountdownY = 0;
    int32_t CameraTop = 0, CameraBottom = 0;
    int32_t ShipHoodY[6] = {}, ShipHoodZ[6] = {};  // "Ship1HoodY", "Ship1HoodZ" ... "Ship6HoodZ"
};
