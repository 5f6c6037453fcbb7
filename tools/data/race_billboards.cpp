// Billboards of the 3D view, each at full, half and quarter size: the engine flames (a cool
// plasma for ships 1 to 3, a hot one for 4 to 6) and the nitro pick-up, which spins.
#include <cmath>
#include <string>

#include "tools/data/race_art.h"
#include "tools/data/race_screen.h"

namespace data::race {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A flame seen from behind: a glowing core and flickering tongues; frame f of four.
void Flame(Canvas& c, int f, int size, style::Colour outer, style::Colour inner) {
    cairo_t* cr = c.cr();
    const double r = size / 2.0;
    const double flicker[4] = {1.0, 0.86, 0.95, 0.8};
    Glow(c, r, r, r * flicker[f], outer, 0.55);
    const int tongues = 7;
    for (int k = 0; k < tongues; ++k) {
        const double a = 2 * kPi * k / tongues + f * 0.45;
        const double len = r * (0.55 + 0.35 * std::fabs(std::sin(k * 1.7 + f * 1.3)));
        cairo_move_to(cr, r + std::cos(a - 0.3) * r * 0.2, r + std::sin(a - 0.3) * r * 0.2);
        cairo_line_to(cr, r + std::cos(a) * len, r + std::sin(a) * len);
        cairo_line_to(cr, r + std::cos(a + 0.3) * r * 0.2, r + std::sin(a + 0.3) * r * 0.2);
        cairo_close_path(cr);
        c.SetColour(outer, 0.45);
        cairo_fill(cr);
    }
    Glow(c, r, r, r * 0.5 * flicker[(f + 1) % 4], inner, 0.95);
    Glow(c, r, r, r * 0.22, {1.0, 1.0, 1.0}, 1.0);
}

// The pick-up: a magenta diamond in a cyan ring, turning; frame f of eight.
void Nitro(Canvas& c, int f, int size) {
    cairo_t* cr = c.cr();
    const double r = size / 2.0;
    Glow(c, r, r, r, style::kMagenta, 0.35);
    const double turn = std::cos(f * kPi / 8);
    cairo_save(cr);
    cairo_translate(cr, r, r);
    cairo_scale(cr, std::max(0.15, std::fabs(turn)), 1.0);
    cairo_arc(cr, 0, 0, r * 0.78, 0, 2 * kPi);
    cairo_restore(cr);
    c.SetColour(style::kCyan, 0.9);
    cairo_set_line_width(cr, std::max(1.0, size / 14.0));
    cairo_stroke(cr);
    const double w = r * 0.42 * std::max(0.2, std::fabs(turn)), h = r * 0.6;
    Polygon(c, {r, r - h, r + w, r, r, r + h, r - w, r});
    c.SetColour(style::kMagenta);
    cairo_fill_preserve(cr);
    c.SetColour(style::kText, 0.9);
    cairo_set_line_width(cr, std::max(0.6, size / 32.0));
    cairo_stroke(cr);
}

}  // namespace

void AddBillboards(DataFiles& files, const Variant&) {
    const std::string flags = "ALPHA_PIXEL | GRAB_CENTER | RZ_ZOOMED";
    for (int size : {64, 32, 16}) {
        const std::string s = std::to_string(size);
        PutStrip(files, "gamescreen\\flames\\06_" + s + ".spr", size, size, SpriteArt{flags, 4},
                 [size](Canvas& c, int f) { Flame(c, f, size, style::kCyan, style::Hex(0xB8F4FF)); });
        PutStrip(files, "gamescreen\\flames\\02_" + s + ".spr", size, size, SpriteArt{flags, 4},
                 [size](Canvas& c, int f) { Flame(c, f, size, style::Hex(0xFF5A1F), style::kAmber); });
        PutStrip(files, "gamescreen\\nitro_" + s + ".spr", size, size, SpriteArt{flags, 8},
                 [size](Canvas& c, int f) { Nitro(c, f, size); });
    }
}

}  // namespace data::race
