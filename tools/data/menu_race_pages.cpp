// The race-mode pages of the menu: the free-race hop, the track pages (free and career), the ship
// pages, their art, the menu's 3D icons and the preview's shading textures. The 3D view sits at
// the left under the title row, around the pen's drag centre; the lists stand at the right.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data/art.h"
#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/menu_script.h"
#include "tools/data/menus.h"
#include "tools/data/race_pages.h"
#include "tools/writers/g3dm_writer.h"
#include "tools/writers/spr_writer.h"

namespace data {

namespace {

using Geometry = RacePageGeometry;

// An x that lies left of both the 240- and 320-pixel frames: the element exists for the code to
// write into, but it never shows.
constexpr int kOffFrame = -400;

// A page element in a section of its own.
void Element(menu::Script& s, const std::string& section, const std::string& kind, const std::string& art,
             const std::string& name, int x, int y, int z) {
    // Each call opens a new section, so every element here gets its own bracketed header.
    s.Section(section).Element(kind, art, name, x, y, z);
}

// A list button, with where the code's text goes inside it.
void ListElement(menu::Script& s, const Geometry& g, const std::string& section, const std::string& name, int y) {
    Element(s, section, "BUTTON", "pg_button", name, g.listX, y, 20);
    // Must follow the Element call, because At appends to the section just opened; the empty text
    // then fixes where the code's caption sits inside this button.
    s.TextOffset(g.textX, g.textY);
}

// Input off, the page marked left and the 3D view ended: how every way off the page begins.
menu::Script& LeavePage(menu::Script& s, const std::string& section) {
    // Returns the script so each caller can chain its own later-frame steps into the same section.
    return s.Section(section).At(0, "INPUTOFF").Event(0, "NOTSTARTED").Event(0, "END3D");
}

void PutSprite(DataFiles& files, const std::string& spr, const Canvas& c, int stripes, bool alpha) {
    // Drops the 5-character prefix and the 4-character ".spr" from the name. For example,
    // "menu\\pg_button.spr" (18 characters) gives substr(5, 9) = "pg_button", so the image is
    // "menu/img/pg_button.bmp". A name shorter than 5 characters makes substr throw
    // std::out_of_range.
    const std::string bmp = "menu/img/" + spr.substr(5, spr.size() - 9) + ".bmp";
    // Alpha sprites get the 32-bit bitmap and the ALPHA_PIXEL flag; the rest get 24 bits. Stripes
    // is the height of one frame in a stacked canvas, or 0 where the sprite is one image, as the
    // callers below pass it.
    Put(files, bmp, alpha ? c.Bmp32() : c.Bmp24());
    sprwriter::Description d;
    d.bmp = bmp;
    d.stripes = stripes;
    if (alpha) d.flags = "ALPHA_PIXEL";
    Put(files, spr, sprwriter::Write(d));
    NoteSpriteTexts(spr, c);
}

// The page backdrop: the frame around the 3D view and the list's panel. The title row stays
// open: the pages draw it in a layer beneath.
void Backdrop(Canvas& c, const Geometry& g, bool ship) {
    const double w = c.Width();
    // The backdrop is drawn around the same point (74, 136) that the rings and floor below use.
    art::Backdrop(c, 74, 136);
    cairo_t* cr = c.cr();
    // CLEAR erases the title band to full transparency. Save and restore keep that operator from
    // erasing everything drawn after it.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, w, g.bandH);
    cairo_fill(cr);
    cairo_restore(cr);
    // The view's ring, around the drag centre.
    for (int r = 0; r < 3; ++r) {
        // Three rings with radii ringR, ringR-12 and ringR-24. The outer one is brighter and
        // thicker.
        cairo_arc(cr, 74, 136, g.ringR - r * 12, 0, 2 * M_PI);
        c.SetColour(r == 0 ? style::kCyan : style::kSteel, r == 0 ? 0.55 : 0.18);
        cairo_set_line_width(cr, r == 0 ? 1.5 : 1.0);
        cairo_stroke(cr);
    }
    // A floor grid under the model.
    const double floorY = 136 + g.ringR * 0.75;
    // Seven lines fan from the floor line up to y 150 and narrow toward the centre as a
    // perspective grid. Say ringR were 60: floorY is 181, and the outer lines start 48.6 pixels
    // either side of x 74 and end 21.6 either side.
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, 74 + i * g.ringR * 0.27, floorY);
        cairo_line_to(cr, 74 + i * g.ringR * 0.12, 150);
        c.SetColour(style::kSteel, 0.25);
        cairo_stroke(cr);
    }
    // On the ship page the panel widens left to take logos placed at a negative logoX, plus 5
    // pixels of margin; a logoX of -18 moves its edge to listX-23.
    const int left = g.listX + (ship ? std::min(0, g.logoX) : 0) - 5;
    // Six rows at rowH pitch, with buttons rowH-2 high. The panel starts 5 pixels above the first
    // button, ends 5 pixels below the last, and stops 4 pixels short of the right edge.
    c.RoundedRect(left, g.firstRow - 5, w - left - 4, 6 * g.rowH + 8, 6);
    c.SetColour(style::kPanel, 0.75);
    // The path is kept so the same rounded rectangle can be stroked as the border.
    cairo_fill_preserve(cr);
    c.SetColour(ship ? style::kMagenta : style::kCyan, 0.5);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// A list button: normal and pressed, one above the other.
void ListButton(Canvas& c, int w, int h) {
    cairo_t* cr = c.cr();
    // Frame 0 (normal) sits at y 0 and frame 1 (pressed) at y h. The sprite's stripe height must
    // equal h.
    for (int f = 0; f < 2; ++f) {
        c.RoundedRect(1, f * h + 1, w - 2, h - 2, 4);
        c.SetColour(f ? style::kCyan : style::kPanel, f ? 0.35 : 0.9);
        cairo_fill_preserve(cr);
        c.SetColour(style::kSteel, 0.9);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
}

void Arrow(Canvas& c, bool up) {
    cairo_t* cr = c.cr();
    const double w = c.Width(), h = c.Height();
    // A triangle fills the canvas with 2-pixel top and bottom margins and 4-pixel side margins. In
    // the 28 by 12 arrows, the up arrow's apex is at (14, 2) and its base runs along y 10 from x 4
    // to 24.
    cairo_move_to(cr, w / 2, up ? 2 : h - 2);
    cairo_line_to(cr, w - 4, up ? h - 2 : 2);
    cairo_line_to(cr, 4, up ? h - 2 : 2);
    cairo_close_path(cr);
    c.SetColour(style::kCyan);
    cairo_fill(cr);
}

// A round icon button in two frames: a left arrow (back), a cog (settings), a go arrow (next),
// a cross (delete ghost).
void RoundButton(Canvas& c, int size, char kind, style::Colour accent) {
    cairo_t* cr = c.cr();
    for (int f = 0; f < 2; ++f) {
        // Each frame is a circle inset 2 pixels in its size by size cell, so the canvas must be
        // size wide and twice size high (30 by 60 below).
        const double cx = size / 2.0, cy = f * size + size / 2.0, r = size / 2.0 - 2;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        c.SetColour(f ? accent : style::kPanel, f ? 0.5 : 0.95);
        cairo_fill_preserve(cr);
        c.SetColour(accent);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        c.SetColour(style::kText);
        cairo_set_line_width(cr, 2.0);
        if (kind == 'b' || kind == 'n') {
            // 'b' and 'n' draw the same chevron, mirrored by d. With size 30, r is 13, so the
            // chevron is 4.55 pixels either side of the centre and 5.85 above and below it.
            const double d = kind == 'b' ? -1 : 1;
            cairo_move_to(cr, cx - d * r * 0.35, cy - r * 0.45);
            cairo_line_to(cr, cx + d * r * 0.35, cy);
            cairo_line_to(cr, cx - d * r * 0.35, cy + r * 0.45);
            cairo_stroke(cr);
        } else if (kind == 'x') {
            cairo_move_to(cr, cx - r * 0.4, cy - r * 0.4);
            cairo_line_to(cr, cx + r * 0.4, cy + r * 0.4);
            cairo_move_to(cr, cx + r * 0.4, cy - r * 0.4);
            cairo_line_to(cr, cx - r * 0.4, cy + r * 0.4);
            cairo_stroke(cr);
        } else {
            // Any kind other than 'b', 'n' or 'x' falls here and draws the cog: eight spokes 45
            // degrees apart from 0.3r to 0.62r, plus a hub ring.
            for (int t = 0; t < 8; ++t) {
                const double a = t * M_PI / 4;
                cairo_move_to(cr, cx + r * 0.3 * std::cos(a), cy + r * 0.3 * std::sin(a));
                cairo_line_to(cr, cx + r * 0.62 * std::cos(a), cy + r * 0.62 * std::sin(a));
            }
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy, r * 0.38, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }
}

// Rating bars: frame k lights k of seven cells, beside the caption the code writes.
// The caption is drawn see-through, so it gets a dark plate of its own.
constexpr double kCaptionW = 62;
void Rating(Canvas& c, int w, int h, int frames) {
    cairo_t* cr = c.cr();
    // Frame f lights cells 0 to f-1, so with 8 frames frame 0 shows none and frame 7 all seven.
    // Each cell is (w-62)/7 wide; a w of 132 gives 10-pixel cells.
    const int cells = frames - 1;
    for (int f = 0; f < frames; ++f) {
        c.RoundedRect(0, f * h + 0.5, kCaptionW - 3, h - 1, 3);
        c.SetColour(style::Hex(0x070C1A));
        cairo_fill(cr);
        for (int k = 0; k < cells; ++k) {
            const double cw = (w - kCaptionW) / cells;
            c.RoundedRect(kCaptionW + k * cw + 1, f * h + 3, cw - 2, h - 6, 1.5);
            c.SetColour(k < f ? style::kAmber : style::kSteel, k < f ? 1.0 : 0.35);
            cairo_fill(cr);
        }
    }
}

// Six team marks, one a frame.
void Logos(Canvas& c, int size) {
    cairo_t* cr = c.cr();
    const style::Colour colours[6] = {style::kSteel, style::kCyan, style::Hex(0x4ADE80), style::kAmber,
                                      style::kMagenta, style::Hex(0xF43F5E)};
    for (int n = 0; n < 6; ++n) {
        const double cx = size / 2.0, cy = n * size + size / 2.0, r = size / 2.0 - 1.5;
        // Clears any leftover path so each polygon starts fresh.
        cairo_new_path(cr);
        // Frame n is a regular polygon of n+3 sides, from a triangle to an octagon, with its first
        // vertex at the top.
        for (int k = 0; k <= n + 2; ++k) {
            const double a = -M_PI / 2 + k * 2 * M_PI / (n + 3);
            if (k == 0)
                cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            else
                cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
        c.SetColour(colours[n]);
        cairo_fill(cr);
    }
}

std::string TrackScript(const Geometry& g, bool career) {
    menu::Script s(false);
    s.Section("MAIN").Event(0, "FREETRACK");
    for (const char* e : {"B1", "B2", "B3", "B4", "B5", "B6", "BG", "UP", "DOWN", "BS", "BB", "CE", "CP"}) {
        // The career page starts no arrow sections and sends no ARROWS event, though the UP and
        // DOWN sections are still written.
        if (career && (std::string(e) == "UP" || std::string(e) == "DOWN")) continue;
        s.Start(0, e);
    }
    for (int i = 1; i <= 6; ++i) s.Event(1, "TRACKDATA" + std::to_string(i));
    if (!career) s.Event(1, "ARROWS");
    // Input is switched on last, at frame 1, after every data and 3D event; all element sections
    // were started at frame 0.
    s.Event(1, "CAREERDATA").Event(1, "INIT3DTRACK").Event(1, "INIT3D").Event(1, "STARTED").At(1, "INPUTON");
    for (int i = 1; i <= 6; ++i)
        ListElement(s, g, "B" + std::to_string(i), "BUTTON" + std::to_string(i), g.firstRow + (i - 1) * g.rowH);
    Element(s, "BG", "SPRITE", "pg_track_bg", "BACKGROUND", 0, 0, 1);
    Element(s, "UP", "SPRITE", "pg_arrow_up", "BUTTONUP", g.arrowsX, g.upY, 20);
    Element(s, "DOWN", "SPRITE", "pg_arrow_down", "BUTTONDOWN", g.arrowsX, g.downY, 20);
    Element(s, "BS", "SPRITE", "pg_settings", "BUTTONSETTINGS", g.settingsX, g.buttonsY, 20);
    Element(s, "BB", "SPRITE", "pg_back", "BUTTONBACK", g.backX, g.buttonsY, 20);
    // The code writes the fee and the prize in every mode; outside the career they stand off the frame.
    Element(s, "CE", "SPRITE", "pg_text", "CAREERENTRY", career ? g.entryX : kOffFrame, g.entryY, 20);
    Element(s, "CP", "SPRITE", "pg_text", "CAREERPRIZE", career ? g.prizeX : kOffFrame, g.prizeY, 20);
    Element(s, "BUTTONDELGHOST", "SPRITE", "pg_delghost", "BUTTONDELGHOST", g.ghostX, g.buttonsY, 20);
    const std::string ship = career ? "menu/careership.cut" : "menu/freeship.cut";
    // Every list button leaves for the ship page of the same mode, free or career, at frame 6.
    for (int i = 1; i <= 6; ++i) LeavePage(s, "ONBUTTON" + std::to_string(i)).File(6, ship);
    LeavePage(s, "ONBUTTONSETTINGS").File(2, "menu/options.cut");
    // Only the back button also ends the background before main.cut starts.
    LeavePage(s, "ONBUTTONBACK").Event(1, "ENDBACKGROUND").File(4, "menu/main.cut");
    s.Section("POPIN").At(0, "FINISH");
    s.Section("FADEIN").At(0, "FINISH");
    return s.Str();
}

std::string ShipScript(const Geometry& g, bool career) {
    menu::Script s(false);
    s.Section("MAIN").Event(0, "FREESHIP");
    for (const char* e : {"B1", "B2", "B3", "B4", "B5", "B6", "BG", "BS", "BB", "BN", "L1", "L2", "L3", "L4", "L5", "L6", "CR"})
        s.Start(0, e);
    s.Start(0, "STARTSHIPDATA");
    for (int i = 1; i <= 6; ++i) s.Event(1, "SHIPDATA" + std::to_string(i));
    s.Event(1, "CAREERDATA").Event(1, "INIT3D").Event(1, "STARTED").At(1, "INPUTON");
    for (int i = 1; i <= 6; ++i) {
        const int y = g.firstRow + (i - 1) * g.rowH;
        ListElement(s, g, "B" + std::to_string(i), "BUTTON" + std::to_string(i), y);
        // The logo's x is relative to the list, so a negative logoX puts it left of the button.
        // Its y centres a logoW-high mark in the rowH-2 button: with rowH 23 and logoW 14, that is
        // (21-14)/2 = 3.
        Element(s, "L" + std::to_string(i), "SPRITE", "pg_logos", "LOGO" + std::to_string(i), g.listX + g.logoX,
                y + (g.rowH - 2 - g.logoW) / 2, 21);
    }
    Element(s, "BG", "SPRITE", "pg_ship_bg", "BACKGROUND", 0, 0, 1);
    Element(s, "BS", "SPRITE", "pg_settings", "BUTTONSETTINGS", g.settingsX, g.buttonsY, 20);
    Element(s, "BB", "SPRITE", "pg_back", "BUTTONBACK", g.backX, g.buttonsY, 20);
    Element(s, "BN", "SPRITE", "pg_next", "BUTTONNEXT", g.nextX, g.buttonsY, 20);
    Element(s, "CR", "SPRITE", "pg_text", "CAREERRENT", career ? g.rentX : kOffFrame, g.rentY, 20);
    // The three rating elements are started from this section, which MAIN starts at frame 0;
    // ENDSHIPDATA ends the same three.
    s.Section("STARTSHIPDATA").Start(0, "SS").Start(0, "SA").Start(0, "SC").Event(0, "SHIPSLIDERS").Event(0, "INITFREESLIDER")
        .At(0, "FINISH");
    s.Section("ENDSHIPDATA").End(0, "SS").End(0, "SA").End(0, "SC").At(0, "FINISH");
    // Rating frames are 12 pixels high, so a 14-pixel pitch leaves 2 pixels between bars.
    Element(s, "SS", "SPRITE", "pg_rating", "SLIDERSPEED", g.slidersX, g.slidersY, 20);
    Element(s, "SA", "SPRITE", "pg_rating", "SLIDERACC", g.slidersX, g.slidersY + 14, 20);
    Element(s, "SC", "SPRITE", "pg_rating", "SLIDERCONT", g.slidersX, g.slidersY + 28, 20);
    for (int i = 1; i <= 6; ++i) LeavePage(s, "ONBUTTON" + std::to_string(i)).Event(3, "STARTFREERACE").At(4, "FINISH");
    LeavePage(s, "ONBUTTONSETTINGS").File(2, "menu/options.cut");
    // Back returns to the track page of the same mode.
    LeavePage(s, "ONBUTTONBACK").File(3, career ? "menu/careertrack.cut" : "menu/freetrack.cut");
    s.Section("POPIN").At(0, "FINISH");
    s.Section("FADEIN").At(0, "FINISH");
    return s.Str();
}

// An 8-bit texture of one colour with a soft diagonal sheen.
std::string Shade(texbmp::Rgb base, double sheen) {
    std::vector<texbmp::Rgb> palette;
    for (int k = 0; k < 4; ++k) {
        // Four palette entries at brightness 1, 1+s/3, 1+2s/3 and 1+s, each channel clamped at
        // 255. For red {230,40,50} with sheen 0.2, the brightest entry is {255,48,60}.
        const double f = 1.0 + sheen * k / 3.0;
        auto ch = [&](int v) { return static_cast<uint8_t>(std::min(255.0, v * f)); };
        palette.push_back({ch(base.r), ch(base.g), ch(base.b)});
    }
    std::string pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels += static_cast<char>(((x + y) / 8) % 4);
    return texbmp::Bmp8(32, 32, palette, pixels);
}


void AddMenuModels(DataFiles& files, const Variant& variant) {
    menu::AddMenuIcons(files, variant);
    // The preview's shades: deep1 the lightest to deep8 the darkest, deep0 lighter still.
    for (int k = 0; k <= 8; ++k) {
        // k=1 gives f=1.0, the base colour {60,200,235}. k=8 gives 1-7/8.5 ≈ 0.176, truncated to
        // {10,35,41}. k=0 gives 1.1.
        const double f = 1.0 - (k == 0 ? -0.1 : (k - 1) / 8.5);
        Put(files, "materials/deep" + std::to_string(k) + ".bmp",
            Shade({static_cast<uint8_t>(60 * f), static_cast<uint8_t>(200 * f), static_cast<uint8_t>(235 * f)}, 0.15));
    }
    Put(files, "materials/red.bmp", Shade({230, 40, 50}, 0.2));
}

}  // namespace

// Each list fills the 27 RacePageGeometry fields by position in declaration order. Reordering or
// adding a field shifts every value after it.
RacePageGeometry RacePageLayout(const Variant& v) {
    RacePageGeometry g{};
    if (v.landscape) {
        g = {52, 42, 148, 166, 19, 59, 6, 1, 149, 14, 217, 46, 173, 6, 56, 6, 72, 4, 54, 136, 226, 184, 210, 4, 286, 252, 192};
    } else {
        g = {60, 40, 138, 100, 23, 76, 6, 3, -18, 14, 174, 62, 216, 6, 200, 6, 217, 6, 194, 106, 140, 222, 288, 4, 206, 170, 110};
    }
    return g;
}

void AddMenuPages(DataFiles& files, const Variant& variant) {
    const Geometry g = RacePageLayout(variant);
    for (bool ship : {false, true}) {
        // Both backdrops are full-frame canvases; the ship flag picks the panel colour and the
        // room for logos.
        Canvas c(variant.width, variant.height);
        Backdrop(c, g, ship);
        PutSprite(files, ship ? "menu\\pg_ship_bg.spr" : "menu\\pg_track_bg.spr", c, 0, true);
    }
    {
        // Two stacked frames, each rowH-2 high, which leaves a 2-pixel gap between rows at rowH
        // pitch.
        Canvas c(g.listW, 2 * (g.rowH - 2));
        ListButton(c, g.listW, g.rowH - 2);
        PutSprite(files, "menu\\pg_button.spr", c, g.rowH - 2, true);
    }
    for (bool up : {true, false}) {
        Canvas c(28, 12);
        Arrow(c, up);
        PutSprite(files, up ? "menu\\pg_arrow_up.spr" : "menu\\pg_arrow_down.spr", c, 0, true);
    }
    const struct {
        const char* name;
        char kind;
        style::Colour accent;
    } kRound[] = {{"menu\\pg_back.spr", 'b', style::kCyan},
                  {"menu\\pg_settings.spr", 's', style::kSteel},
                  {"menu\\pg_next.spr", 'n', style::kAmber},
                  {"menu\\pg_delghost.spr", 'x', style::kMagenta}};
    for (const auto& r : kRound) {
        Canvas c(30, 60);
        RoundButton(c, 30, r.kind, r.accent);
        PutSprite(files, r.name, c, 30, true);
    }
    {
        Canvas c(2, 2);
        // Nothing is drawn on it. The CAREERENTRY, CAREERPRIZE and CAREERRENT elements use it only
        // to carry the text the code writes.
        PutSprite(files, "menu\\pg_text.spr", c, 0, true);
    }
    {
        constexpr int kFrames = 8;  // ratings 0 to 7
        // Eight 12-pixel frames, so the canvas is sliderW by 96 and the stripe height is 12.
        Canvas c(g.sliderW, kFrames * 12);
        Rating(c, c.Width(), 12, kFrames);
        PutSprite(files, "menu\\pg_rating.spr", c, 12, true);
    }
    {
        // Six 14-pixel frames stacked, one per team mark.
        Canvas c(14, 6 * 14);
        Logos(c, 14);
        PutSprite(files, "menu\\pg_logos.spr", c, 14, true);
    }
    // The free-race hop only sends FREERACE and starts the free track page at frame 1.
    Put(files, "menu\\freerace.cut", menu::Script(false).Section("MAIN").Event(0, "FREERACE").File(1, "menu/freetrack.cut").Str());
    Put(files, "menu\\freetrack.cut", TrackScript(g, false));
    Put(files, "menu\\careertrack.cut", TrackScript(g, true));
    Put(files, "menu\\freeship.cut", ShipScript(g, false));
    Put(files, "menu\\careership.cut", ShipScript(g, true));
    AddMenuModels(files, variant);
}

}  // namespace data
