// The boost and pause buttons: 60x22 in the thin panel, 60x60 in the tall one. Frames follow the
// race's states: boost 0 ready, 1 running, 2 leave (paused or finished), 3 before the start;
// pause 0 ready, 1 paused, 2 race again, 3 finished career, 4 before the start. The paused race
// also shows the settings opener in the corner beside RESUME.
#include <cmath>
#include <string>

#include "tools/data/art.h"
#include "tools/data/race_art.h"
#include "tools/data/race_layout.h"
#include "tools/data/race_screen.h"

namespace data::race {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Icon { Boost, Pause, Play, Again, Exit, None };

struct Face {
    Icon icon;
    const char* label;
    style::Colour colour;
    bool lit;     // filled with its colour: the state is on
    bool dimmed;  // cannot be used now
    bool besideOpener = false;  // paused: leaves the settings corner to the opener button
};

void DrawIcon(Canvas& c, Icon icon, double cx, double cy, double s, style::Colour colour) {
    cairo_t* cr = c.cr();
    c.SetColour(colour);
    switch (icon) {
        case Icon::Boost:
            for (int k = 0; k < 2; ++k) {
                const double x = cx - s * 0.55 + k * s * 0.55;
                Polygon(c, {x, cy - s * 0.5, x + s * 0.3, cy - s * 0.5, x + s * 0.65, cy, x + s * 0.3, cy + s * 0.5, x,
                            cy + s * 0.5, x + s * 0.35, cy});
                cairo_fill(cr);
            }
            break;
        case Icon::Pause:
            cairo_rectangle(cr, cx - s * 0.38, cy - s * 0.45, s * 0.26, s * 0.9);
            cairo_rectangle(cr, cx + s * 0.12, cy - s * 0.45, s * 0.26, s * 0.9);
            cairo_fill(cr);
            break;
        case Icon::Play:
            Polygon(c, {cx - s * 0.35, cy - s * 0.5, cx + s * 0.5, cy, cx - s * 0.35, cy + s * 0.5});
            cairo_fill(cr);
            break;
        case Icon::Again:
            cairo_set_line_width(cr, s * 0.18);
            cairo_arc(cr, cx, cy, s * 0.38, -kPi * 0.35, kPi * 1.45);
            cairo_stroke(cr);
            Polygon(c, {cx + s * 0.18, cy - s * 0.62, cx + s * 0.55, cy - s * 0.3, cx + s * 0.12, cy - s * 0.12});
            cairo_fill(cr);
            break;
        case Icon::Exit:
            cairo_set_line_width(cr, s * 0.16);
            cairo_move_to(cr, cx - s * 0.1, cy - s * 0.5);
            cairo_line_to(cr, cx - s * 0.5, cy - s * 0.5);
            cairo_line_to(cr, cx - s * 0.5, cy + s * 0.5);
            cairo_line_to(cr, cx - s * 0.1, cy + s * 0.5);
            cairo_stroke(cr);
            Polygon(c, {cx - s * 0.2, cy - s * 0.1, cx + s * 0.15, cy - s * 0.1, cx + s * 0.15, cy - s * 0.35, cx + s * 0.55, cy,
                        cx + s * 0.15, cy + s * 0.35, cx + s * 0.15, cy + s * 0.1, cx - s * 0.2, cy + s * 0.1});
            cairo_fill(cr);
            break;
        case Icon::None:
            break;
    }
}

void DrawButton(Canvas& c, double w, double h, const Face& f) {
    cairo_t* cr = c.cr();
    // Beside the opener the face takes the rows above the corner (tall) or the columns left of
    // it (thin, the icon alone).
    if (f.besideOpener) {
        if (h > kSettingsCorner + 10)
            h -= kSettingsCorner + 1;
        else
            w -= kSettingsCorner + 1;
    }
    const bool tall = h > 30;
    const bool iconOnly = w < 40;
    const style::Colour ink = f.dimmed ? style::kSteel : f.colour;
    c.RoundedRect(1.5, 1.5, w - 3, h - 3, tall ? 7 : 5);
    if (f.lit) {
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(fill, 0, ink.r, ink.g, ink.b, 0.95);
        cairo_pattern_add_color_stop_rgba(fill, 1, ink.r * 0.55, ink.g * 0.55, ink.b * 0.55, 0.95);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
    } else {
        c.SetColour(style::Hex(0x0A1224), 0.92);
        cairo_fill_preserve(cr);
    }
    c.SetColour(ink, f.dimmed ? 0.55 : 1.0);
    cairo_set_line_width(cr, tall ? 1.6 : 1.2);
    cairo_stroke(cr);
    const style::Colour text = f.lit ? style::kBackground : f.dimmed ? style::kSteel : style::kText;
    const double alpha = f.dimmed ? 0.8 : 1.0;
    if (tall) {
        DrawIcon(c, f.icon, w / 2, h * 0.4, 22, f.lit ? style::kBackground : ink);
        c.SetColour(text, alpha);
        c.CentredText(f.label, w / 2, h - 9, 9, style::Face::Bold);
    } else if (iconOnly) {
        DrawIcon(c, f.icon, w / 2, h / 2, 11, f.lit ? style::kBackground : ink);
    } else {
        DrawIcon(c, f.icon, 11, h / 2, 10, f.lit ? style::kBackground : ink);
        c.SetColour(text, alpha);
        c.Text(f.label, 20, h / 2 + 3.5, std::string(f.label).size() > 5 ? 8 : 9, style::Face::Bold);
    }
}

// A round button with a cog: the paused race's way into the settings overlay.
void DrawOpener(Canvas& c, double size) {
    cairo_t* cr = c.cr();
    const double cx = size / 2, cy = size / 2, r = size / 2 - 1.5;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    c.SetColour(style::Hex(0x0A1224), 0.92);
    cairo_fill_preserve(cr);
    c.SetColour(style::kCyan);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const int teeth = 8;
    const double outer = r * 0.72, inner = r * 0.52;
    cairo_new_path(cr);
    for (int k = 0; k < 2 * teeth; ++k) {
        const double a0 = (k - 0.5) * kPi / teeth, a1 = (k + 0.5) * kPi / teeth;
        const double radius = k % 2 ? inner : outer;
        cairo_line_to(cr, cx + radius * std::cos(a0), cy + radius * std::sin(a0));
        cairo_line_to(cr, cx + radius * std::cos(a1), cy + radius * std::sin(a1));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.22, 2 * kPi, 0);
    c.SetColour(style::kText);
    cairo_fill(cr);
}

void PutButton(DataFiles& files, const std::string& name, int h, const std::vector<Face>& faces) {
    const int frames = static_cast<int>(faces.size());
    // The running boost fades the tall button out, which takes the layer alpha.
    PutStrip(files, name, kButtonWidth, h, SpriteArt{"ALPHA_PIXEL | ALPHA_LAYER", frames},
             [&](Canvas& c, int frame) { DrawButton(c, kButtonWidth, h, faces[frame]); });
}

}  // namespace

void AddButtons(DataFiles& files, const Variant&) {
    const std::vector<Face> boost = {
        {Icon::Boost, "BOOST", style::kMagenta, false, false},
        {Icon::Boost, "BOOST", style::kMagenta, true, false},
        {Icon::Exit, "EXIT", style::kAmber, false, false},
        {Icon::Boost, "BOOST", style::kMagenta, false, true},
    };
    const std::vector<Face> pause = {
        {Icon::Pause, "PAUSE", style::kCyan, false, false},
        {Icon::Play, "RESUME", style::kAmber, true, false, true},
        {Icon::Again, "AGAIN", style::kCyan, false, false},
        {Icon::None, "DONE", style::kCyan, false, true},
        {Icon::Pause, "PAUSE", style::kCyan, false, true},
    };
    // Thin: the big-view strip (also the in-race rebuild's files); tall: the big buttons.
    for (const char* name : {"ui/butt_boost.spr", "ui\\butt_boosta.spr"}) PutButton(files, name, kThinButtonHeight, boost);
    for (const char* name : {"ui/butt_freeze.spr", "ui\\butt_freezea.spr"}) PutButton(files, name, kThinButtonHeight, pause);
    PutButton(files, "ui/butt_boosts.spr", kTallButtonHeight, boost);
    PutButton(files, "ui/butt_freezes.spr", kTallButtonHeight, pause);
    PutStrip(files, "ui\\butt_settings.spr", kOpenerSize, kOpenerSize, SpriteArt{"ALPHA_PIXEL", 1},
             [](Canvas& c, int) { DrawOpener(c, kOpenerSize); });
}

}  // namespace data::race
