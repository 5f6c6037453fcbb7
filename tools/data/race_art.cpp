/*
 * Packs drawn canvases into sprite files and supplies shared drawing helpers for the race art.
 * PutStrip makes a canvas tall enough for all frames stacked top to bottom, DrawStrip has the
 * drawer paint each frame in its own band, and PutSprite writes the image as a bmp beside a sprite
 * description that names it. Keyed sprites go through KeyedBmp, which turns every pixel either
 * opaque or the key colour before dithering.
 */
#include "tools/data/race_art.h"

#include <cmath>
#include <vector>

#include "tools/data/bytes.h"
#include "tools/writers/spr_writer.h"

namespace data::race {

void DrawStrip(Canvas& strip, int frames, int height, const FrameDrawer& draw) {
    cairo_t* cr = strip.cr();
    // Each frame is clipped to its band and shifted so the drawer paints from the origin; the
    // restore drops that clip, since otherwise the next frame's clip would intersect it and draw
    // nothing.
    for (int i = 0; i < frames; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, i * height, strip.Width(), height);
        cairo_clip(cr);
        cairo_translate(cr, 0, i * height);
        draw(strip, i);
        cairo_restore(cr);
    }
}

namespace {

// Pixels at least half covered are laid over `under` and kept; the rest become the key colour,
// which the dither leaves exact.
std::string KeyedBmp(const Canvas& c, style::Colour under) {
    std::vector<uint32_t> px = c.Pixels();
    for (uint32_t& p : px) {
        const uint32_t a = p >> 24;
        if (a < 128) {
            p = 0xFFFF00FFu;
            continue;
        }
        auto mix = [&](int shift, double base) {
            // Blends the channel over `under` by alpha: a channel of 200 with alpha 128 over a
            // base of 0 gives 200*128/255, about 100.
            const double v = ((p >> shift) & 0xFF) * a / 255.0 + base * 255.0 * (255 - a) / 255.0;
            return static_cast<uint32_t>(std::lround(v)) & 0xFF;
        };
        uint32_t out = 0xFF000000u | mix(16, under.r) << 16 | mix(8, under.g) << 8 | mix(0, under.b);
        // Keep drawn pixels off the key colour.
        if ((out & 0xF8FCF8) == 0xF800F8) out &= ~0x0800u;
        p = out;
    }
    return DitheredBmp24(c.Width(), c.Height(), px);
}

}  // namespace

void PutSprite(DataFiles& files, const std::string& spr, const Canvas& image, const SpriteArt& art) {
    // Swaps the last four characters of the sprite name for .bmp and turns backslashes into
    // slashes, so the description names its image with '/' separators.
    std::string bmp = spr.substr(0, spr.size() - 4) + ".bmp";
    for (char& ch : bmp)
        if (ch == '\\') ch = '/';
    Put(files, bmp, art.keyed ? KeyedBmp(image, art.under) : image.Bmp32());
    sprwriter::Description d;
    d.bmp = bmp;
    d.flags = art.flags;
    if (art.frames > 1) d.stripes = image.Height() / art.frames;
    Put(files, spr, sprwriter::Write(d));
    NoteSpriteTexts(spr, image);
}

void PutStrip(DataFiles& files, const std::string& spr, int width, int height, const SpriteArt& art,
              const FrameDrawer& draw) {
    Canvas c(width, height * art.frames);
    DrawStrip(c, art.frames, height, draw);
    PutSprite(files, spr, c, art);
}

void Polygon(Canvas& c, std::initializer_list<double> xy) {
    cairo_t* cr = c.cr();
    const double* p = xy.begin();
    // A trailing odd value is ignored, and an empty list leaves only the close.
    const size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0)
            cairo_move_to(cr, p[0], p[1]);
        else
            cairo_line_to(cr, p[2 * i], p[2 * i + 1]);
    }
    cairo_close_path(cr);
}

void Glow(Canvas& c, double x, double y, double radius, style::Colour colour, double alpha) {
    cairo_t* cr = c.cr();
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, radius, 0, 2 * 3.14159265358979323846);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace data::race
