// The art of the menus: page backgrounds, buttons in two frames (plain, lit), the on-screen
// keyboard, the name-entry pieces, focus markers and the title row. Sizes come from the page
// geometry, so each image is drawn for the pixels it covers.
#include <cmath>
#include <string>

#include "tools/data/art.h"
#include "tools/data/bytes.h"
#include "tools/data/menu_drawing.h"
#include "tools/data/menus.h"

namespace data::menu {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The name field stands this far into its card.
constexpr int kNameFieldX = 10;
// The caption of the cards' career dates: the page writes a date as "year / season".
constexpr char kDateCaption[] = "YEAR / SEASON";
using style::Colour;
using style::Face;

// One frame of a button at (0, top): the plain frame shows an accent bar, the lit one glows.
void ButtonFrame(Canvas& c, double top, double w, double h, const std::string& label, Colour accent, double size,
                 bool lit, bool centred) {
    const double r = std::min(6.0, h / 3);
    Panel(c, 0, top, w, h, r, style::kPanel, 0.94, accent, lit ? 1.0 : 0.45);
    if (lit) {
        c.RoundedRect(1.5, top + 1.5, w - 3, h - 3, r - 1);
        c.SetColour(accent, 0.30);
        cairo_fill(c.cr());
    }
    cairo_rectangle(c.cr(), 2, top + 3, 3, h - 6);
    c.SetColour(accent, lit ? 1.0 : 0.8);
    cairo_fill(c.cr());
    if (label.empty()) return;
    c.SetColour(style::kText);
    if (centred)
        c.CentredText(label, w / 2 + 2, Baseline(top, h, size), size, Face::BoldOblique);
    else
        c.Text(label, 12, Baseline(top, h, size), size, Face::BoldOblique);
}

void Button(DataFiles& files, const std::string& name, int w, int h, const std::string& label, Colour accent,
            double size, bool centred) {
    Canvas c(w, 2 * h);
    ButtonFrame(c, 0, w, h, label, accent, size, false, centred);
    ButtonFrame(c, h, w, h, label, accent, size, true, centred);
    PutSprite(files, name, c, h, "");
}

void LoginArt(DataFiles& files, const Variant& v) {
    const LoginGeometry g = Login(v);
    {
        Canvas c(v.width, v.height);
        PageBackdrop(c, v.width * 0.5, v.height * 0.45);
        Header(c, g.title, "PILOTS", v.landscape ? "choose, name or delete" : "");
        // A tray under the keyboard.
        const Box& k = g.keyboard;
        Panel(c, k.x - 4, k.y - 4, k.w + 8, k.h + 6, 6, style::kBackground, 0.75, style::kSteel, 0.5);
        if (g.dateCaptionAbove) {
            // Over the first card's date, between the header and the card.
            const Box& s = g.slot;
            const double size = 8;
            c.SetColour(style::kCyan, 0.8);
            c.Text(kDateCaption, s.x + s.w - 10 - c.TextWidth(kDateCaption, size, Face::Bold), s.y - 4, size, Face::Bold);
        }
        PutSprite(files, "bg_login", c, 0, "", true);
    }
    {
        const Box& s = g.slot;
        Canvas c(s.w, 2 * s.h);
        for (int frame = 0; frame < 2; ++frame) {
            const double top = frame * s.h;
            ButtonFrame(c, top, s.w, s.h, "", style::kCyan, 12, frame == 1, false);
            cairo_move_to(c.cr(), 12, top + 25.5);
            cairo_line_to(c.cr(), s.w - 12, top + 25.5);
            c.SetColour(style::kSteel, 0.45);
            cairo_set_line_width(c.cr(), 1.0);
            cairo_stroke(c.cr());
            // What the career date under it counts, right of the name field.
            if (g.dateCaptionAbove) continue;
            const double room = s.w - 10 - (kNameFieldX + g.nameFieldWidth + 3);
            double size = 8;
            while (size > 6 && c.TextWidth(kDateCaption, size, Face::Bold) > room) size -= 0.5;
            c.SetColour(style::kCyan, 0.8);
            c.Text(kDateCaption, s.w - 10 - c.TextWidth(kDateCaption, size, Face::Bold), top + 21, size, Face::Bold);
        }
        PutSprite(files, "login_slot", c, s.h, "");
    }
    Button(files, "login_ren", g.edit.w, g.edit.h, "Edit", style::kCyan, 10, true);
    Button(files, "login_del", g.edit.w, g.edit.h, "Delete", style::kMagenta, 10, true);
    Button(files, "login_yes", g.yes.w, g.yes.h, "Yes", style::kMagenta, 12, true);
    Button(files, "login_no", g.no.w, g.no.h, "No", style::kCyan, 12, true);
    Pill(files, "login_next", g.next.w, g.next.h, "Next", style::kAmber, false, true);
    {
        const Box& b = g.confirm;
        Canvas c(b.w, b.h);
        Panel(c, 0, 0, b.w, b.h, 8, style::kBackground, 0.96, style::kMagenta, 1.0);
        c.SetColour(style::kText);
        c.CentredText("Delete this pilot?", b.w / 2.0, 22, 14, Face::BoldOblique);
        c.SetColour(style::kSteel);
        c.CentredText("Name, money and career start again.", b.w / 2.0, 38, 9, Face::Bold);
        PutSprite(files, "login_sure", c, 0, "");
    }
    {
        // Keys of 24 pixels: the second row starts half a key in.
        const Box& k = g.keyboard;
        Canvas c(k.w, k.h);
        const char* const rows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM <."};
        for (int row = 0; row < 3; ++row) {
            const std::string keys = rows[row];
            for (size_t i = 0; i < keys.size(); ++i) {
                const double x = (row == 1 ? 10 : 0) + 24.0 * i + 1, y = 24.0 * row + 1;
                const char ch = keys[i];
                const Colour accent = ch == '.' ? style::kAmber : ch == '<' ? style::kMagenta : style::kCyan;
                Panel(c, x, y, 22, 22, 4, style::kPanel, 1.0, accent, ch == ' ' || ch == '<' || ch == '.' ? 0.9 : 0.5);
                c.SetColour(ch == '.' ? style::kAmber : style::kText);
                if (ch == ' ') {
                    cairo_move_to(c.cr(), x + 5.5, y + 11);
                    cairo_line_to(c.cr(), x + 5.5, y + 15.5);
                    cairo_line_to(c.cr(), x + 16.5, y + 15.5);
                    cairo_line_to(c.cr(), x + 16.5, y + 11);
                    cairo_set_line_width(c.cr(), 1.5);
                    cairo_stroke(c.cr());
                } else if (ch == '<') {
                    c.SetColour(style::kMagenta);
                    Arrow(c, x + 5, y + 11, 6, true);
                    cairo_rectangle(c.cr(), x + 10, y + 9.5, 7, 3);
                    cairo_fill(c.cr());
                } else if (ch == '.') {
                    c.CentredText("OK", x + 11, y + 15.5, 10, Face::Bold);
                } else {
                    c.CentredText(std::string(1, ch), x + 11, y + 16, 13, Face::Bold);
                }
            }
        }
        PutSprite(files, "keyboard", c, 0, "ALPHA_LAYER");
    }
    {
        // The key highlight: frame 0 empty, frame 1 a ring one pixel round the key's cell.
        Canvas c(26, 52);
        c.RoundedRect(1.5, 26 + 1.5, 23, 23, 5);
        cairo_save(c.cr());
        art::GlowStroke(c, style::kAmber, 1.5);
        cairo_restore(c.cr());
        PutSprite(files, "char_select", c, 26, "");
    }
    {
        Canvas c(3, 32);
        cairo_rectangle(c.cr(), 0, 0, 3, 16);
        c.SetColour(style::kAmber);
        cairo_fill(c.cr());
        PutSprite(files, "cursor", c, 16, "");
    }
    {
        // Clear of the card's date caption at the right.
        const int w = g.nameFieldWidth, h = 22;
        Canvas c(w, h);
        Panel(c, 0, 0, w, h, 4, style::kBackground, 0.92, style::kAmber, 0.9);
        PutSprite(files, "char_field", c, 0, "");
    }
}

void MainArt(DataFiles& files, const Variant& v) {
    const MainGeometry g = Main(v);
    {
        Canvas c(v.width, v.height);
        PageBackdrop(c, g.view.x + g.view.w / 2.0, g.view.y + g.view.h / 2.0);
        Header(c, g.title, "VORN", "MAIN MENU");
        if (v.landscape) {
            // The pilot's line sits in a card above the 3D panel.
            const Box& k = g.card;
            Panel(c, k.x, k.y, k.w, k.h, 6, style::kPanel, 0.7, style::kSteel, 0.6);
            c.SetColour(style::kSteel);
            c.CentredText("PILOT", k.x + k.w / 2.0, g.title.h + 17, 9, Face::Bold);
        }
        // The 3D icon's panel: a dark window with a soft light in its middle.
        const Box& p = g.view;
        cairo_pattern_t* glow = cairo_pattern_create_radial(p.x + p.w / 2.0, p.y + p.h / 2.0, 0, p.x + p.w / 2.0,
                                                            p.y + p.h / 2.0, p.w * 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 0, 0.13, 0.22, 0.40, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 1, style::kBackground.r, style::kBackground.g, style::kBackground.b, 0.9);
        c.RoundedRect(p.x + 0.5, p.y + 0.5, p.w - 1, p.h - 1, 8);
        cairo_set_source(c.cr(), glow);
        cairo_fill_preserve(c.cr());
        cairo_pattern_destroy(glow);
        c.SetColour(style::kCyan, 0.55);
        cairo_set_line_width(c.cr(), 1.0);
        cairo_stroke(c.cr());
        // A turntable ring under the icon.
        cairo_save(c.cr());
        cairo_translate(c.cr(), p.x + p.w / 2.0, p.y + p.h * 0.78);
        cairo_scale(c.cr(), 1.0, 0.28);
        cairo_arc(c.cr(), 0, 0, p.w * 0.32, 0, 2 * kPi);
        cairo_restore(c.cr());
        art::GlowStroke(c, style::kCyan, 1.0);
        // The bottom bar: exit at the left, next at the right, the way back to the pilots between.
        BottomBar(c, g.bottomBar);
        const Box& b = g.back;
        Panel(c, b.x, b.y, b.w, b.h, b.h / 2.0, style::kBackground, 0.9, style::kSteel, 0.9);
        c.SetColour(style::kSteel);
        Arrow(c, b.x + 8, b.y + b.h / 2.0, 5, true);
        c.SetColour(style::kText, 0.85);
        c.CentredText("Pilots", b.x + b.w / 2.0 + 4, Baseline(b.y, b.h, 11), 11, Face::BoldOblique);
        PutSprite(files, "bg_main", c, 0, "", true);
    }
    const Colour accents[7] = {style::kCyan, style::kAmber, style::kMagenta, style::kSteel,
                               style::kSteel, style::kSteel, style::kSteel};
    for (int i = 0; i < 7; ++i)
        Button(files, "main_button" + std::to_string(i + 1), g.button.w, g.button.h, kMainLabels[i], accents[i],
               v.landscape ? 12 : 12, false);
    Pill(files, "main_exit", g.exit.w, g.exit.h, "Exit", style::kMagenta, false, false);
    Pill(files, "main_next", g.next.w, g.next.h, "Go", style::kAmber, false, true);
}

// The focus markers: a bright edge on the left of the focused widget with light running into it.
void FocusArt(DataFiles& files, const Variant& v) {
    const int h = Main(v).button.h;
    auto marker = [&](const std::string& name, int w, int height) {
        Canvas c(w, height);
        cairo_pattern_t* sweep = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(sweep, 0, style::kCyan.r, style::kCyan.g, style::kCyan.b, 0.45);
        cairo_pattern_add_color_stop_rgba(sweep, 1, style::kCyan.r, style::kCyan.g, style::kCyan.b, 0.0);
        cairo_rectangle(c.cr(), 0, 1, w, height - 2);
        cairo_set_source(c.cr(), sweep);
        cairo_fill(c.cr());
        cairo_pattern_destroy(sweep);
        cairo_rectangle(c.cr(), 0, 0, 3, height);
        c.SetColour(style::kText);
        cairo_fill(c.cr());
        PutSprite(files, name, c, 0, "");
    };
    marker("focus_button", 48, h);
    marker("focus_long", 72, h);
    marker("focus_slider", 48, 16);
    marker("focus_slider2", 48, 16);
    {
        // The height of the options page's check rows.
        Canvas c(20, 20);
        c.RoundedRect(1.5, 1.5, 17, 17, 4);
        art::GlowStroke(c, style::kCyan, 1.2);
        PutSprite(files, "focus_check", c, 0, "");
    }
}

// The title row of the race-mode pages: a band, the mode's title centred on its place.
void TitleArt(DataFiles& files, const Variant& v) {
    const int bandH = v.landscape ? 52 : 60;
    {
        Canvas c(v.width, bandH);
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, bandH);
        cairo_pattern_add_color_stop_rgba(shade, 0, style::kPanel.r, style::kPanel.g, style::kPanel.b, 0.97);
        cairo_pattern_add_color_stop_rgba(shade, 1, style::kBackground.r, style::kBackground.g, style::kBackground.b, 0.9);
        cairo_rectangle(c.cr(), 0, 0, v.width, bandH);
        cairo_set_source(c.cr(), shade);
        cairo_fill(c.cr());
        cairo_pattern_destroy(shade);
        cairo_move_to(c.cr(), 0, bandH - 1.5);
        cairo_line_to(c.cr(), v.width, bandH - 1.5);
        art::GlowStroke(c, style::kCyan, 1.0);
        PutSprite(files, "back2", c, 0, "");
    }
    const struct {
        const char* name;
        const char* text;
        Colour glow;
    } titles[3] = {{"tit_practice", "FREE RACE", style::kCyan},
                   {"tit_ttrial", "TIME TRIAL", style::kAmber},
                   {"tit_career", "CAREER", style::kMagenta}};
    for (const auto& t : titles) {
        Canvas c(180, 24);
        art::GlowText(c, t.text, 90, 18, 17, Face::BoldOblique, style::kText, t.glow);
        PutSprite(files, t.name, c, 0, "GRAB_CENTER");
    }
}

}  // namespace

void AddMenuArt(DataFiles& files, const Variant& v) {
    LoginArt(files, v);
    MainArt(files, v);
    FocusArt(files, v);
    TitleArt(files, v);
    // Text holders: a code-set text shows only with a sprite under it.
    Canvas c(2, 2);
    PutSprite(files, "text", c, 0, "");
}

}  // namespace data::menu
