// The in-race settings overlay: a full-frame background with the labels of its widgets, the
// check (clear, set), the five-step slider and the way back. The race places the widgets at fixed
// points: checks at (50, 140 + 15k), sliders at (80, 60 + 30k); the way back in the bottom-right
// corner, where a tap closes the overlay. On a frame too short for the last check below its point
// the check is grabbed by its centre, which the race's tap test follows too: the box then sits
// centred on its point, with as much clear room to the left as the label's to the right.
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
constexpr int kExitWidth = 40, kExitHeight = 44;

constexpr int kCheckBox = 12;

// Below its point when the last row and the panel's edge fit under it, else centred on it.
bool ChecksCentred(const Variant& v) { return kCheckY + 6 * kCheckStep + kCheckBox + 4 > v.height; }
// The top of check k's box.
int CheckTop(const Variant& v, int k) { return kCheckY + k * kCheckStep - (ChecksCentred(v) ? kCheckBox / 2 : 0); }

const char* const kCheckLabels[7] = {"Cockpit view", "Large 3D view", "Dithered textures", "Full ship detail",
                                     "Engine flames", "Inverted up and down", "Analog keys"};
const char* const kSliderLabels[3] = {"Music", "Effects", "Quality"};

// The widgets' panel, centred on the frame around the fixed points of the widgets.
struct Panel {
    double left, top, right, bottom;
};
Panel WidgetPanel(const Variant& v) {
    const double contentLeft = kCheckX - 6, contentRight = std::max(kCheckX + kCheckWidth, kSliderX + kSliderW) + 6;
    const double half = std::max(v.width / 2.0 - contentLeft, contentRight - v.width / 2.0);
    const double bottom = std::min(v.height - 1.5, CheckTop(v, 6) + kCheckBox + 10.0);
    return {v.width / 2.0 - half + 0.5, 46.5, v.width / 2.0 + half - 0.5, bottom};
}

void Background(Canvas& c, const Variant& v) {
    cairo_t* cr = c.cr();
    const double w = v.width, h = v.height;
    art::Backdrop(c, w * 0.7, h * 0.3);
    art::Tube(c, w * 0.75, h * 0.35, std::max(w, h) * 0.7, 6, 0.1);
    cairo_rectangle(cr, 0, 0, w, h);
    c.SetColour(style::kBackground, 0.55);
    cairo_fill(cr);
    const Panel p = WidgetPanel(v);
    c.RoundedRect(p.left, p.top, p.right - p.left, p.bottom - p.top, 8);
    c.SetColour(style::kPanel, 0.92);
    cairo_fill_preserve(cr);
    c.SetColour(style::kCyan, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    art::GlowText(c, "RACE SETTINGS", w / 2, 26, 16, style::Face::BoldOblique, style::kText, style::kCyan);
    c.SetColour(style::kSteel);
    c.CentredText("The race waits while you change them", w / 2, 40, 8, style::Face::Bold);
    // Each slider's name just above it.
    for (int k = 0; k < 3; ++k) {
        c.SetColour(style::kText);
        c.Text(kSliderLabels[k], kSliderX + 2, kSliderY + k * kSliderStep - 2, 9, style::Face::Bold);
    }
    cairo_rectangle(cr, p.left + 8, std::min(kCheckY - 7, CheckTop(v, 0) - 2), p.right - p.left - 16, 1);
    c.SetColour(style::kSteel, 0.6);
    cairo_fill(cr);
    for (int k = 0; k < 7; ++k) {
        c.SetColour(style::kText, 0.92);
        c.Text(kCheckLabels[k], kCheckX + kCheckBox + 6, CheckTop(v, k) + kCheckBox - 1.5, 10, style::Face::Bold);
    }
}

// The way back to the race: its cross lies in the corner that closes the overlay, and the race
// takes a tap anywhere on it as that corner's.
void ExitButton(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = kExitWidth - 15, cy = kExitHeight - 15;
    c.SetColour(style::kAmber);
    c.CentredText("BACK", cx, 11, 8, style::Face::Bold);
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
}

}  // namespace

SettingsPanelBox SettingsPanel(const Variant& v) {
    const Panel p = WidgetPanel(v);
    return {p.left, p.top, p.right, p.bottom};
}

void AddSettingsOverlay(DataFiles& files, const Variant& v) {
    {
        Canvas c(v.width, v.height);
        Background(c, v);
        PutSprite(files, "menu\\settings_bg.spr", c, SpriteArt{});
    }
    PutStrip(files, "menu\\settings_exit.spr", kExitWidth, kExitHeight, SpriteArt{"ALPHA_PIXEL", 1},
             [](Canvas& c, int) { ExitButton(c); });
    // The label beside the box stays clear but answers a tap too.
    if (ChecksCentred(v)) {
        PutStrip(files, "menu\\check.spr", 2 * kCheckWidth, kCheckBox, SpriteArt{"ALPHA_PIXEL GRAB_CENTER", 2},
                 [](Canvas& c, int f) { menu::CheckBox(c, kCheckWidth, 0, kCheckBox, f != 0); });
    } else {
        PutStrip(files, "menu\\check.spr", kCheckWidth, kCheckBox, SpriteArt{"ALPHA_PIXEL", 2},
                 [](Canvas& c, int f) { menu::CheckBox(c, 0, 0, kCheckBox, f != 0); });
    }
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
