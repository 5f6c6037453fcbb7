// Shared by the image fuzzers: checks on a decoded image and drawing it every way.
#pragma once

#include <cstdint>

#include "engine/graphics2d/bitmap.h"

namespace image_fuzz {

void Check(bool condition);
// Reads every pixel and alpha value and outlines the image.
void CheckPlainImage(Bitmap& image);
// Draws the image through a sprite in the modes, zooms, turns, frames and clips that the seed
// byte picks; pixels outside each clip must not change. Takes the image.
void DrawEveryWay(Bitmap* image, uint8_t seed);

}  // namespace image_fuzz
