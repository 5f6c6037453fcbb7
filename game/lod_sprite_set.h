// One image at three resolutions; a billboard draws the one that suits its projected size.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"

class Sprite;

class LodSpriteSet : public Managed {
public:
    // Three required sprites; a missing file ends the program.
    void Load(const char* largeFile, const char* mediumFile, const char* smallFile);
    // The sprite for a projected size (1024 = the large sprite at 1:1) with its position,
    // alpha and zoom written.
    Sprite* Select(int32_t size, int32_t x, int32_t y, int32_t alpha);
    void Destroy();

    Sprite* large = nullptr;
    Sprite* medium = nullptr;
    Sprite* small = nullptr;
};
