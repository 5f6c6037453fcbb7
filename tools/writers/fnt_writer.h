// Font descriptions (.fnt): the characters file and the glyph strip's sprite, the fill mode and
// the spacing. The strip itself is an image whose glyphs are separated by key-colour columns.
#pragma once

#include <string>

#include "tools/writers/ini_writer.h"

namespace fntwriter {

struct Description {
    std::string chars;   // characters file, relative to the program folder
    std::string sprite;  // .spr of the glyph strip
    std::string mode = "ALPHA";  // NORMAL, LIGHTS, MAGENTA or ALPHA
    int charDist = 0;
    bool doColour = false;
    int colour = 0;  // RGB565, with doColour
};

inline std::string Write(const Description& d) {
    iniwriter::Text t;
    t.String("Chars", d.chars).String("Sprite", d.sprite).Line("Mode", {d.mode}).Int("CharDist", d.charDist);
    if (d.doColour) t.Int("DoColor", 1).Int("Color", d.colour);
    return t.Str();
}

}  // namespace fntwriter
