// Sprite descriptions (.spr): which image a sprite shows, its frame height, default flags and
// animations.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/ini_writer.h"

namespace sprwriter {

struct Animation {
    std::string name;
    int delay = 1;
    std::string intro, loop, outro;  // one letter a frame, 'A' = frame 0
};

struct Description {
    std::string bmp;        // image path as the game looks it up ('/' separated)
    std::string flags;      // DefFlags keywords ("ALPHA_PIXEL | GRAB_CENTER"), empty for none
    int stripes = 0;        // frame height; 0: the whole image is one frame
    int defAlpha = 32;
    int defPhase = 0;
    std::vector<Animation> animations;
};

inline std::string Write(const Description& d) {
    iniwriter::Text t;
    t.String("bmp", d.bmp);
    if (!d.flags.empty()) t.Line("DefFlags", {d.flags});
    if (d.stripes) t.Int("Stripes", d.stripes);
    if (d.defAlpha != 32) t.Int("DefAlpha", d.defAlpha);
    if (d.defPhase) t.Int("DefPhase", d.defPhase);
    for (const Animation& a : d.animations)
        t.Line("Animation", {iniwriter::Quote(a.name), std::to_string(a.delay), iniwriter::Quote(a.intro),
                             iniwriter::Quote(a.loop), iniwriter::Quote(a.outro)});
    return t.Str();
}

}  // namespace sprwriter
