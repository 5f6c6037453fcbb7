// Font descriptions (.fnt): the characters file and the glyph strip's sprite, the fill mode and
// the spacing. The strip itself is an image whose glyphs are separated by key-colour columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/bmp_writer.h"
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

// One glyph of a strip: its columns of 0xAARRGGBB pixels, rows from the top. A glyph is cut at
// its empty columns, so every column needs a pixel other than the key (black, transparent):
// an invisible one (any colour, alpha 0) keeps a gap inside a glyph or makes a blank glyph.
struct Glyph {
    int width = 0;
    std::vector<uint32_t> pixels;  // width x rows
};

// A 32-bit strip (alpha for the ALPHA mode): two key columns, then each glyph followed by one.
inline bmpwriter::Image Strip(const std::vector<Glyph>& glyphs, int rows) {
    int width = 2;
    for (const Glyph& g : glyphs) width += g.width + 1;
    bmpwriter::Image im;
    im.width = width;
    im.height = rows;
    im.bitCount = 32;
    im.pixels.assign(static_cast<size_t>(width) * rows, 0);
    int x0 = 2;
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < g.width; ++x)
                im.pixels[static_cast<size_t>(y) * width + x0 + x] = g.pixels[static_cast<size_t>(y) * g.width + x];
        x0 += g.width + 1;
    }
    return im;
}

}  // namespace fntwriter
