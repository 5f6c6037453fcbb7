// Drawing pieces shared by the set's full-screen art.
#pragma once

#include "tools/data/canvas.h"

namespace data::art {

// The dark backdrop: navy, a soft glow around (cx, cy).
void Backdrop(Canvas& c, double cx, double cy);
// A tube seen from inside, receding to (vx, vy): octagonal rings with light strips.
void Tube(Canvas& c, double vx, double vy, double radius, int rings, double twist);
// A racing ship seen from behind, centred on (x, y), `size` wide, tilted by `roll` radians.
void Ship(Canvas& c, double x, double y, double size, double roll, style::Colour hull, style::Colour trim);
// A line drawn three times, wide and faint to narrow and bright, so it glows.
void GlowStroke(Canvas& c, style::Colour colour, double width);
// Text with a soft glow behind it.
void GlowText(Canvas& c, const std::string& text, double cx, double y, double size, style::Face face,
              style::Colour colour, style::Colour glow);

}  // namespace data::art
