// Drawing and packing helpers for the race screen's art: frame strips, sprites with an alpha
// plane, and panels cut out by the key colour.
#pragma once

#include <functional>
#include <string>

#include "tools/data/canvas.h"
#include "tools/data/data_files.h"

namespace data::race {

// Draws frame i of a strip into a canvas the size of one frame (the strip's canvas, moved and
// clipped to that frame).
using FrameDrawer = std::function<void(Canvas& c, int frame)>;

// A strip of frames stacked top to bottom, each width x height.
void DrawStrip(Canvas& strip, int frames, int height, const FrameDrawer& draw);

// The sprite description and its image: a 32-bit image with its alpha, or (keyed) a dithered
// 24-bit image whose transparent pixels are the key colour and whose edges are laid over `under`.
struct SpriteArt {
    std::string flags;  // DefFlags keywords
    int frames = 1;
    bool keyed = false;
    style::Colour under = style::kBackground;
};
void PutSprite(DataFiles& files, const std::string& spr, const Canvas& image, const SpriteArt& art);
// Convenience: draws a strip of frames and puts it.
void PutStrip(DataFiles& files, const std::string& spr, int width, int height, const SpriteArt& art,
              const FrameDrawer& draw);

// A path with straight edges through the points (x0, y0, x1, y1, ...), closed.
void Polygon(Canvas& c, std::initializer_list<double> xy);
// A soft radial glow.
void Glow(Canvas& c, double x, double y, double radius, style::Colour colour, double alpha);

}  // namespace data::race
