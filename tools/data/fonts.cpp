// The five fonts: DejaVu rendered by FreeType into glyph strips with an alpha plane, each glyph
// followed by a key-colour column. Every printable ASCII character is included.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/data/bytes.h"
#include "tools/data/canvas.h"
#include "tools/data/content.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/fnt_writer.h"
#include "tools/writers/spr_writer.h"

namespace data {

namespace {

struct FontSpec {
    const char* name;
    style::Face face;
    int pixelSize;
    uint32_t colour;  // 0xRRGGBB of the ink; callers that colour text replace it
    int charDist;
};

// The names are the game's; sizes follow them (points at the handheld's 96 dpi). The race
// messages share the menus' oblique face. The menus' small text is condensed: a records row
// holds an arena, a pilot, a badge and a time across the portrait frame's 240 pixels. So is the
// race's message face, a pixel smaller, so that the longest career line keeps clear of the result
// card's rounded border on the portrait frame.
// A glyph's strip width is its inked width, slant included, so slanted letters set without a
// gap already stand a pixel or two apart: the faces that show pilots' names (the pilot cards,
// the records and main menu lines, the race's cards) set them so, and a name of ten letters
// fits where a pilot's name shows.
const FontSpec kFonts[] = {
    {"version", style::Face::Bold, 10, 0x22D3EE, 1},
    {"arialbki11pt", style::Face::BoldOblique, 15, 0xE8F1FF, 0},
    {"arialbki9pt_a", style::Face::CondensedBoldOblique, 12, 0xE8F1FF, 0},
    {"arialbki9pt", style::Face::BoldOblique, 12, 0xE8F1FF, 0},
    {"arialbk12pt", style::Face::CondensedBoldOblique, 15, 0xE8F1FF, 1},
};

// Space and '_' are gaps: present in the strip but fully transparent.
std::string Characters() {
    std::string chars;
    for (int c = 32; c < 127; ++c) chars += static_cast<char>(c);
    return chars;
}

struct Glyph {
    int width = 0;
    std::vector<uint8_t> coverage;  // width x rows
    bool gap = false;
};

std::string StripBmp(const FontSpec& look, const std::string& chars, int* rowsOut) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
    FT_Face face = nullptr;
    const std::string path = DejaVuPath(look.face);
    if (FT_New_Face(library, path.c_str(), 0, &face)) throw std::runtime_error("missing font " + path);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(look.pixelSize));
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    const int rows = ascender + descender;

    std::vector<Glyph> glyphs;
    for (char ch : chars) {
        Glyph g;
        if (ch == ' ' || ch == '_') {
            FT_Load_Char(face, ' ', FT_LOAD_TARGET_LIGHT);
            g.width = std::max(2, static_cast<int>((face->glyph->advance.x + 32) >> 6) - look.charDist);
            g.coverage.assign(static_cast<size_t>(g.width) * rows, 0);
            g.gap = true;
            glyphs.push_back(g);
            continue;
        }
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
            throw std::runtime_error(std::string("no glyph for ") + ch);
        const FT_Bitmap& b = face->glyph->bitmap;
        // Only inked columns count: the strip cuts glyphs at empty columns.
        int first = static_cast<int>(b.width), last = -1;
        for (unsigned y = 0; y < b.rows; ++y)
            for (unsigned x = 0; x < b.width; ++x)
                if (b.buffer[y * b.pitch + x] >= 24) {
                    first = std::min(first, static_cast<int>(x));
                    last = std::max(last, static_cast<int>(x));
                }
        if (last < first) first = last = 0;
        g.width = last - first + 1;
        g.coverage.assign(static_cast<size_t>(g.width) * rows, 0);
        const int top = ascender - face->glyph->bitmap_top;
        for (unsigned y = 0; y < b.rows; ++y) {
            const int row = top + static_cast<int>(y);
            if (row < 0 || row >= rows) continue;
            for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(row) * g.width + x] = b.buffer[y * b.pitch + first + x];
        }
        glyphs.push_back(g);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const uint32_t ink = look.colour & 0xFFFFFF;
    std::vector<fntwriter::Glyph> strip;
    for (const Glyph& g : glyphs) {
        fntwriter::Glyph out;
        out.width = g.width;
        out.pixels.assign(static_cast<size_t>(g.width) * rows, 0);
        for (int x = 0; x < g.width; ++x) {
            bool inked = false;
            for (int y = 0; y < rows; ++y) {
                const uint8_t c = g.coverage[static_cast<size_t>(y) * g.width + x];
                if (c == 0) continue;
                out.pixels[static_cast<size_t>(y) * g.width + x] = static_cast<uint32_t>(c) << 24 | ink;
                inked = true;
            }
            // A column without ink would split the glyph: an invisible pixel holds it together.
            if (!inked) out.pixels[static_cast<size_t>(rows - 1) * g.width + x] = ink;
        }
        strip.push_back(std::move(out));
    }
    const bmpwriter::Image im = fntwriter::Strip(strip, rows);
    *rowsOut = rows;
    return bmpwriter::Write(im);
}

}  // namespace

void AddFonts(DataFiles& files, const Variant&) {
    const std::string chars = Characters();
    for (const FontSpec& look : kFonts) {
        const std::string base = std::string("fonts/") + look.name;
        int rows = 0;
        Put(files, base + ".bmp", StripBmp(look, chars, &rows));
        sprwriter::Description strip;
        strip.bmp = base + ".bmp";
        strip.flags = "ALPHA_PIXEL";
        Put(files, base + ".spr", sprwriter::Write(strip));
        Put(files, base + ".txt", chars);
        fntwriter::Description font;
        font.chars = base + ".txt";
        font.sprite = base + ".spr";
        font.mode = "ALPHA";
        font.charDist = look.charDist;
        Put(files, base + ".fnt", fntwriter::Write(font));
    }
}

}  // namespace data
