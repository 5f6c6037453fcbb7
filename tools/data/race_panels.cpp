// The HUD's panels and gauges: the top panel (lap time, place, progress bar), the lower panel in
// its thin and tall forms, the boost gauge and the speed gauge's slider and cover.
#include <cmath>

#include "tools/data/art.h"
#include "tools/data/race_art.h"
#include "tools/data/race_layout.h"
#include "tools/data/race_screen.h"

namespace data::race {

namespace {

constexpr double kPi = 3.14159265358979323846;
const style::Colour kBody = style::Hex(0x0F172B);
const style::Colour kGroove = style::Hex(0x060A14);

void EdgeLine(Canvas& c, double x0, double x1, double y, style::Colour colour) {
    cairo_move_to(c.cr(), x0, y);
    cairo_line_to(c.cr(), x1, y);
    art::GlowStroke(c, colour, 1.0);
}

// The body of a panel: a short vertical shade (dithered later) and fine horizontal rules.
void Body(Canvas& c, double y0, double h) {
    cairo_t* cr = c.cr();
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y0, 0, y0 + h);
    cairo_pattern_add_color_stop_rgb(shade, 0, kBody.r * 1.25, kBody.g * 1.25, kBody.b * 1.25);
    cairo_pattern_add_color_stop_rgb(shade, 1, kBody.r * 0.8, kBody.g * 0.8, kBody.b * 0.8);
    cairo_rectangle(cr, 0, y0, c.Width(), h);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

// The groove the speed slider runs in, at the cover's place (cover's top-left at x, y).
void SpeedGroove(Canvas& c, double x, double y) {
    cairo_t* cr = c.cr();
    const double gx = x + kSpeedWindowLeft, gy = y + kSpeedWindowTop;
    const double gw = kSpeedWindowRight - kSpeedWindowLeft, gh = kSpeedWindowBottom - kSpeedWindowTop;
    c.RoundedRect(gx, gy, gw, gh, 2);
    c.SetColour(kGroove);
    cairo_fill(cr);
    // The scale: cyan to amber up to top speed, magenta where only a boost reaches.
    const double top = x + kSliderStart + 44 + kSliderWidth / 2.0;
    cairo_pattern_t* scale = cairo_pattern_create_linear(gx, 0, top, 0);
    cairo_pattern_add_color_stop_rgba(scale, 0, style::kCyan.r, style::kCyan.g, style::kCyan.b, 0.25);
    cairo_pattern_add_color_stop_rgba(scale, 1, style::kAmber.r, style::kAmber.g, style::kAmber.b, 0.45);
    cairo_rectangle(cr, gx + 1, gy + gh - 4, top - gx - 1, 2);
    cairo_set_source(cr, scale);
    cairo_fill(cr);
    cairo_pattern_destroy(scale);
    cairo_rectangle(cr, top, gy + gh - 4, gx + gw - top - 1, 2);
    c.SetColour(style::kMagenta, 0.6);
    cairo_fill(cr);
}

// The 35 rows every lower panel starts with: the edge, the boost gauge's bed, the speed groove.
void Strip(Canvas& c, const Variant& v) {
    const double w = v.width;
    Body(c, 0, kThinPanelHeight);
    // Centre ornament: slanted bars between the boost button and the speed gauge.
    cairo_t* cr = c.cr();
    const double from = kButtonWidth + 8, to = w - kSpeedCoverRight - 8;
    for (double x = from; x + 6 < to; x += 9) {
        Polygon(c, {x + 4, 9, x + 8, 9, x + 4, 26, x, 26});
        c.SetColour(style::kSteel, 0.22);
        cairo_fill(cr);
    }
    SpeedGroove(c, w - kSpeedCoverRight, 5);
    EdgeLine(c, 0, w, 0.5, style::kCyan);
    // Magenta accents at both ends of the edge, over the buttons.
    for (double x0 : {0.0, w - kButtonWidth}) {
        cairo_rectangle(cr, x0 + 6, 0, kButtonWidth - 12, 2);
        c.SetColour(style::kMagenta, 0.9);
        cairo_fill(cr);
    }
}

// The steering pad's mark, centred where the pad's touch box is.
void PadMark(Canvas& c, double cx, double cy) {
    cairo_t* cr = c.cr();
    cairo_arc(cr, cx, cy, 14, 0, 2 * kPi);
    c.SetColour(kGroove);
    cairo_fill_preserve(cr);
    art::GlowStroke(c, style::kCyan, 1.0);
    cairo_arc(cr, cx, cy, 3, 0, 2 * kPi);
    c.SetColour(style::kCyan, 0.7);
    cairo_fill(cr);
    // Arrows: left, right, down, up.
    const double d = 8, s = 3;
    for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2;
        const double ux = std::cos(a), uy = std::sin(a);
        const double tx = cx + ux * (d + s), ty = cy + uy * (d + s);
        Polygon(c, {tx, ty, cx + ux * d - uy * s, cy + uy * d + ux * s, cx + ux * d + uy * s, cy + uy * d - ux * s});
        c.SetColour(style::kText, 0.8);
        cairo_fill(cr);
    }
}

// The tall panel: the strip, then the two button bays and the pad (portrait) or an emblem.
void TallPanel(Canvas& c, const Variant& v) {
    const double w = v.width;
    Strip(c, v);
    Body(c, kThinPanelHeight, kTallPanelHeight - kThinPanelHeight);
    cairo_t* cr = c.cr();
    // Bays under the big buttons.
    for (double x0 : {0.0, w - kButtonWidth}) {
        c.RoundedRect(x0 + 1.5, kTallPanelHeight - kTallButtonHeight + 0.5, kButtonWidth - 3, kTallButtonHeight - 2, 6);
        c.SetColour(kGroove, 0.8);
        cairo_fill(cr);
    }
    if (!v.landscape) {
        PadMark(c, w / 2, kTallPanelHeight - 45);
    } else {
        const double cx = w / 2, cy = kTallPanelHeight - 28;
        c.SetColour(style::kSteel, 0.45);
        c.CentredText("VORN", cx, cy + 8, 22, style::Face::BoldOblique);
        c.SetColour(style::kCyan, 0.5);
        c.CentredText("Z R A   T U B E   R A C I N G", cx, cy + 22, 7, style::Face::Bold);
    }
}

void TopPanel(Canvas& c, const Variant& v) {
    const double w = v.width;
    cairo_t* cr = c.cr();
    Body(c, 0, kTopPanelHeight);
    const auto common = CommonLayout(v);
    // Insets behind the lap time and the place.
    const double tx = LayoutOf(common, "TimeX"), px = LayoutOf(common, "PosSprX");
    for (auto [x0, x1] : {std::pair<double, double>{2, tx + 8 * kDigitWidth + 6 + 6},
                          std::pair<double, double>{px - 6, w - 2}}) {
        c.RoundedRect(x0, 3, x1 - x0, 24, 4);
        c.SetColour(kGroove, 0.9);
        cairo_fill_preserve(cr);
        c.SetColour(style::kSteel, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The progress bar: the spots run along rows 32 to 44.
    c.RoundedRect(1.5, 30.5, w - 3, 13, 3);
    c.SetColour(kGroove);
    cairo_fill_preserve(cr);
    c.SetColour(style::kSteel, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    EdgeLine(c, 0, w, kTopPanelHeight - 0.5, style::kCyan);
}

}  // namespace

void AddPanels(DataFiles& files, const Variant& v) {
    const SpriteArt keyed{"TRANS_COLOR", 1, true, kBody};
    {
        Canvas c(v.width, kTopPanelHeight);
        TopPanel(c, v);
        PutSprite(files, "gamescreen/display1.spr", c, keyed);
    }
    // The tall panel is also the thin one's file: the thin layout shows its first 35 rows.
    for (const char* name : {"gamescreen\\display2s.spr", "gamescreen/display2.spr"}) {
        Canvas c(v.width, kTallPanelHeight);
        TallPanel(c, v);
        PutSprite(files, name, c, keyed);
    }
    {
        Canvas c(v.width, kThinPanelHeight);
        Strip(c, v);
        PutSprite(files, "gamescreen\\display2a.spr", c, keyed);
    }
}

void AddGauges(DataFiles& files, const Variant&) {
    // Boost gauge: frame k lights k of seven chevrons.
    PutStrip(files, "ui/boost.spr", kBoostGaugeWidth, kBoostGaugeHeight, SpriteArt{"ALPHA_PIXEL", 8},
             [](Canvas& c, int lit) {
                 cairo_t* cr = c.cr();
                 for (int i = 0; i < 7; ++i) {
                     const double x = 6 + i * 7;
                     Polygon(c, {x, 0.5, x + 5, 0.5, x + 7.5, 4, x + 5, 7.5, x, 7.5, x + 2.5, 4});
                     if (i < lit) {
                         c.SetColour(style::kMagenta);
                         cairo_fill_preserve(cr);
                         c.SetColour(style::kText, 0.7);
                         cairo_set_line_width(cr, 0.6);
                         cairo_stroke(cr);
                     } else {
                         c.SetColour(style::kSteel, 0.35);
                         cairo_fill(cr);
                     }
                 }
             });
    // The slider: a bright needle with a short trail.
    PutStrip(files, "ui/speed_slider.spr", kSliderWidth, kSliderHeight, SpriteArt{"ALPHA_PIXEL"}, [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 2, 5, kSliderHeight - 4);
        c.SetColour(style::kAmber, 0.35);
        cairo_fill(cr);
        Polygon(c, {4, 0, 8, 0, 8, kSliderHeight, 4, kSliderHeight});
        c.SetColour(style::kAmber);
        cairo_fill(cr);
        cairo_rectangle(cr, 5, 1, 2, kSliderHeight - 2);
        c.SetColour({1.0, 0.97, 0.86});
        cairo_fill(cr);
    });
    // The cover: a frame with a clear window over the groove, ticks under it.
    const auto cover = [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = kSpeedCoverWidth, h = kSpeedCoverHeight;
        c.RoundedRect(0.5, 0.5, w - 1, h - 1, 4);
        cairo_rectangle(cr, kSpeedWindowLeft, kSpeedWindowTop, kSpeedWindowRight - kSpeedWindowLeft,
                        kSpeedWindowBottom - kSpeedWindowTop);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        c.SetColour(kBody);
        cairo_fill_preserve(cr);
        c.SetColour(style::kSteel, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_rectangle(cr, kSpeedWindowLeft - 0.5, kSpeedWindowTop - 0.5, kSpeedWindowRight - kSpeedWindowLeft + 1,
                        kSpeedWindowBottom - kSpeedWindowTop + 1);
        c.SetColour(style::kCyan, 0.7);
        cairo_stroke(cr);
        // Ticks every quarter of top speed; the top speed mark in amber.
        for (int k = 0; k <= 4; ++k) {
            const double x = kSliderStart + k * 11 + kSliderWidth / 2.0;
            cairo_rectangle(cr, std::floor(x), kSpeedWindowBottom + 2, 1, k == 4 ? 5 : 3);
            c.SetColour(k == 4 ? style::kAmber : style::kSteel);
            cairo_fill(cr);
        }
        c.SetColour(style::kMagenta, 0.9);
        c.Text("+", kSliderStart + 44 + kSliderWidth / 2.0 + 9, h - 2, 8, style::Face::Bold);
    };
    for (const char* name : {"ui/speed_cover.spr", "ui/speed_covers.spr", "ui\\speed_covera.spr"})
        PutStrip(files, name, kSpeedCoverWidth, kSpeedCoverHeight, SpriteArt{"ALPHA_PIXEL"}, cover);
}

}  // namespace data::race
