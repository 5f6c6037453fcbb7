// The HUD's small pieces: digits for the lap time, place and result times, the turn
// arrow, the progress bar's spots and marks, the countdown and the cup's channel logo.
#include <cmath>
#include <string>
#include <vector>

#include "tools/data/art.h"
#include "tools/data/race_art.h"
#include "tools/data/race_layout.h"
#include "tools/data/race_screen.h"

namespace data::race {

namespace {

// Digits of one width in DejaVu Sans Bold, centred in their cells: frames 0 to 9, then ':' and
// '.'. Their height is the cell's; the number display adds the gaps.
void DigitGlyph(Canvas& c, int frame, double w, double h, double size) {
    const std::string ch = frame < 10 ? std::string(1, static_cast<char>('0' + frame)) : frame == 10 ? ":" : ".";
    const double advance = c.TextWidth(ch, size, style::Face::Bold);
    const double cap = size * 0.73;
    c.SetColour(style::kText);
    c.Text(ch, (w - advance) / 2, (h + cap) / 2, size, style::Face::Bold);
}

void Chevron(Canvas& c, double cx, double cy, double s, double angle) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    Polygon(c, {-s * 0.45, -s * 0.75, s * 0.05, -s * 0.75, s * 0.6, 0, s * 0.05, s * 0.75, -s * 0.45, s * 0.75, s * 0.1, 0});
    cairo_restore(cr);
}

}  // namespace

void AddMarks(DataFiles& files, const Variant& v) {
    PutStrip(files, "ui/num.spr", kDigitWidth, kDigitHeight, SpriteArt{"ALPHA_PIXEL", 12},
             [](Canvas& c, int f) { DigitGlyph(c, f, kDigitWidth, kDigitHeight, 14); });
    // Result rows centre their pieces on the row's line.
    PutStrip(files, "ui/num_small.spr", kSmallDigitWidth, kSmallDigitHeight, SpriteArt{"ALPHA_PIXEL | GRAB_VCENTER", 12},
             [](Canvas& c, int f) { DigitGlyph(c, f, kSmallDigitWidth, kSmallDigitHeight, 10); });

    // Turn arrow, placed by its centre: right, left, up, down.
    constexpr int kArrow = 30;
    PutStrip(files, "gamescreen/dir.spr", kArrow, kArrow, SpriteArt{"ALPHA_PIXEL | GRAB_CENTER", 4}, [](Canvas& c, int f) {
        const double kPi = 3.14159265358979323846;
        const double angle[4] = {0, kPi, -kPi / 2, kPi / 2};
        cairo_t* cr = c.cr();
        Glow(c, kArrow / 2.0, kArrow / 2.0, kArrow / 2.0, style::kAmber, 0.35);
        for (int k = 0; k < 2; ++k) {
            const double shift = (k - 0.5) * 8;
            const double dx = shift * std::cos(angle[f]), dy = shift * std::sin(angle[f]);
            Chevron(c, kArrow / 2.0 + dx, kArrow / 2.0 + dy, 11, angle[f]);
            c.SetColour(k ? style::kAmber : style::Hex(0xB37A00));
            cairo_fill_preserve(cr);
            c.SetColour(style::kBackground, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    });

    // Progress bar: the player's spot, the others', lap ends and checkpoints.
    PutStrip(files, "ui\\playerspot.spr", 7, 7, SpriteArt{"ALPHA_PIXEL"}, [](Canvas& c, int) {
        Polygon(c, {3.5, 0, 7, 3.5, 3.5, 7, 0, 3.5});
        c.SetColour(style::kAmber);
        cairo_fill(c.cr());
        cairo_rectangle(c.cr(), 3, 3, 1, 1);
        c.SetColour(style::kText);
        cairo_fill(c.cr());
    });
    PutStrip(files, "ui\\aispot.spr", 5, 5, SpriteArt{"ALPHA_PIXEL"}, [](Canvas& c, int) {
        cairo_arc(c.cr(), 2.5, 2.5, 2.4, 0, 6.3);
        c.SetColour(style::kCyan, 0.9);
        cairo_fill(c.cr());
    });
    PutStrip(files, "ui\\lapline.spr", 2, 13, SpriteArt{}, [](Canvas& c, int) { c.Fill(style::kText); });
    PutStrip(files, "ui\\checkline.spr", 1, 13, SpriteArt{}, [](Canvas& c, int) { c.Fill(style::kSteel); });

    // Countdown, centred on the 3D view: "READY", then "SET"; the start itself is spoken.
    const int cw = v.width - 40, ch = 56;
    PutStrip(files, "gamescreen\\countdown.spr", cw, ch, SpriteArt{"ALPHA_PIXEL | GRAB_CENTER", 2}, [cw, ch](Canvas& c, int f) {
        cairo_t* cr = c.cr();
        const style::Colour ink = f == 0 ? style::kAmber : style::kCyan;
        const char* word = f == 0 ? "READY" : "SET";
        const double size = 30;
        const double tw = c.TextWidth(word, size, style::Face::BoldOblique);
        // Speed bars on both sides of the word.
        for (int side = -1; side <= 1; side += 2) {
            for (int k = 0; k < 3; ++k) {
                const double y = ch / 2.0 - 6 + k * 6;
                const double inner = cw / 2.0 + side * (tw / 2 + 8 + k * 3);
                const double outer = cw / 2.0 + side * (cw / 2.0 - 4 - (2 - k) * 10);
                cairo_rectangle(cr, std::min(inner, outer), y, std::fabs(outer - inner), 2);
                c.SetColour(ink, 0.35 + 0.2 * k);
                cairo_fill(cr);
            }
        }
        art::GlowText(c, word, cw / 2.0, ch / 2.0 + size * 0.36, size, style::Face::BoldOblique, style::kText, ink);
    });

    // The cup's broadcast logo, shown faintly in the corner of the 3D view.
    PutStrip(files, "gamescreen/tvlogo.spr", 54, 20, SpriteArt{"ALPHA_PIXEL | ALPHA_LAYER | GRAB_CENTER"}, [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        c.RoundedRect(0.5, 0.5, 53, 19, 4);
        c.SetColour(style::kBackground, 0.6);
        cairo_fill_preserve(cr);
        c.SetColour(style::kCyan, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_arc(cr, 8, 10, 3, 0, 6.3);
        c.SetColour(style::Hex(0xFF3B3B));
        cairo_fill(cr);
        c.SetColour(style::kText);
        c.Text("ZRA", 14, 14.5, 11, style::Face::BoldOblique);
        c.SetColour(style::kAmber);
        c.Text("CUP", 36, 14, 7.5, style::Face::Bold);
    });
}

}  // namespace data::race
