// The in-race settings overlay: a full-frame background with the labels of its widgets, the
// check (clear, set) and the five-step slider. The race places the widgets at fixed points:
// checks at (50, 140 + 15k), sliders at (80, 60 + 30k); a tap in the bottom-right corner closes it.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/data/art.h"
#include "tools/data/menu_drawing.h"
#include "tools/data/race_art.h"
#include "tools/data/race_screen.h"

namespace data::race {

namespace {

constexpr int kCheckX = 50, kCheckY = 140, kCheckStep = 15;
constexpr int kSliderX = 80, kSliderY = 60, kSliderStep = 30;
constexpr int kSliderW = 120, kSliderH = 14;
constexpr int kCheckWidth = 150;  // the box and the label beside it answer a tap

int CheckSize(const Variant& v) { return std::min(12, v.height - (kCheckY + 6 * kCheckStep)); }

const char* const kCheckLabels[7] = {"Cockpit view", "Large 3D view", "Dithered textures", "Full ship detail",
                                     "Engine flames", "Swap up and down", "Analog keys"};
const char* const kSliderLabels[3] = {"Music", "Effects", "Quality"};

void Background(Canvas& c, const Variant& v) {
    cairo_t* cr = c.cr();
    const double w = v.width, h = v.height;
    art::Backdrop(c, w * 0.7, h * 0.3);
    art::Tube(c, w * 0.75, h * 0.35, std::max(w, h) * 0.7, 6, 0.1);
    cairo_rectangle(cr, 0, 0, w, h);
    c.SetColour(style::kBackground, 0.55);
    cairo_fill(cr);
    // The widgets' panel.
    const int box = CheckSize(v);
    c.RoundedRect(3.5, 46.5, kSliderX + kSliderW + 10, h - 50, 8);
    c.SetColour(style::kPanel, 0.92);
    cairo_fill_preserve(cr);
    c.SetColour(style::kCyan, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    art::GlowText(c, "RACE SETTINGS", w / 2, 26, 16, style::Face::BoldOblique, style::kText, style::kCyan);
    c.SetColour(style::kSteel);
    c.CentredText("The race waits while you change them", w / 2, 40, 8, style::Face::Bold);
    for (int k = 0; k < 3; ++k) {
        c.SetColour(style::kText);
        c.Text(kSliderLabels[k], 10, kSliderY + k * kSliderStep + kSliderH - 3, 10, style::Face::Bold);
    }
    cairo_rectangle(cr, 10, kCheckY - 7, kSliderX + kSliderW - 10, 1);
    c.SetColour(style::kSteel, 0.6);
    cairo_fill(cr);
    for (int k = 0; k < 7; ++k) {
        c.SetColour(style::kText, 0.92);
        c.Text(kCheckLabels[k], kCheckX + box + 6, kCheckY + k * kCheckStep + box - 1.5, box >= 12 ? 10 : 9,
               style::Face::Bold);
    }
    // The corner that closes the overlay.
    const double cx = w - 15, cy = h - 15;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 11, 0, 6.3);
    c.SetColour(style::kBackground);
    cairo_fill_preserve(cr);
    art::GlowStroke(c, style::kAmber, 1.2);
    cairo_move_to(cr, cx - 4.5, cy - 4.5);
    cairo_line_to(cr, cx + 4.5, cy + 4.5);
    cairo_move_to(cr, cx + 4.5, cy - 4.5);
    cairo_line_to(cr, cx - 4.5, cy + 4.5);
    c.SetColour(style::kAmber);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    c.SetColour(style::kAmber);
    const std::string back = "Back to the race";
    c.Text(back, w - 30 - c.TextWidth(back, 8, style::Face::Bold), h - 12, 8, style::Face::Bold);
}

}  // namespace

void AddSettingsOverlay(DataFiles& files, const Variant& v) {
    {
        Canvas c(v.width, v.height);
        Background(c, v);
        PutSprite(files, "menu\\settings_bg.spr", c, SpriteArt{});
    }
    const int box = CheckSize(v);
    // The label's width beside the box stays clear but answers a tap too.
    // The label beside the box stays clear but answers a tap too.
    PutStrip(files, "menu\\check.spr", kCheckWidth, box, SpriteArt{"ALPHA_PIXEL", 2}, [box](Canvas& c, int f) {
        menu::CheckBox(c, 0, 0, box, f != 0);
    });
    PutStrip(files, "menu\\slider1.spr", kSliderW, kSliderH, SpriteArt{"ALPHA_PIXEL", 5}, [](Canvas& c, int step) {
        cairo_t* cr = c.cr();
        const double cell = kSliderW / 5.0;
        const double knob = (step + 0.5) * cell;
        c.RoundedRect(2, kSliderH / 2.0 - 2.5, kSliderW - 4, 5, 2.5);
        c.SetColour(style::Hex(0x070C1A));
        cairo_fill(cr);
        c.RoundedRect(2, kSliderH / 2.0 - 2.5, knob - 2, 5, 2.5);
        c.SetColour(style::kCyan);
        cairo_fill(cr);
        for (int k = 0; k < 5; ++k) {
            cairo_rectangle(cr, std::floor((k + 0.5) * cell), kSliderH / 2.0 + 4, 1, 2);
            c.SetColour(style::kSteel);
            cairo_fill(cr);
        }
        c.RoundedRect(knob - 4, 0.5, 8, kSliderH - 1, 2);
        c.SetColour(style::kText);
        cairo_fill_preserve(cr);
        c.SetColour(style::kCyan);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

}  // namespace data::race
