/*
 * Draws the shared menu pieces onto a Canvas with cairo and stores finished pictures: PutSprite
 * writes a canvas as a BMP under menu/img plus a sprite description, and Pill builds on Panel,
 * Arrow and Baseline before handing its canvas to PutSprite. Panel, Header, BottomBar and CheckBox
 * fill a shape first and then stroke its edge over the fill. These helpers leave the canvas colour
 * and line width changed, so callers set their own before drawing more.
 */
#include "tools/data/menu_drawing.h"

#include <algorithm>

#include "tools/data/bytes.h"
#include "tools/writers/spr_writer.h"

namespace data::menu {

using style::Colour;
using style::Face;

void PutSprite(DataFiles& files, const std::string& name, const Canvas& c, int stripes, const std::string& flags,
               bool opaque) {
    const std::string bmp = "menu/img/" + name + ".bmp";
    Put(files, bmp, opaque ? c.Bmp24() : c.Bmp32());
    sprwriter::Description d;
    d.bmp = bmp;
    d.stripes = stripes;
    // Opaque pictures are stored at 24 bits and keep the caller's flags unchanged; others are
    // stored at 32 bits and get ALPHA_PIXEL, joined to any flags with " | ", so "ALPHA_LAYER"
    // becomes "ALPHA_PIXEL | ALPHA_LAYER".
    d.flags = opaque ? flags : flags.empty() ? "ALPHA_PIXEL" : "ALPHA_PIXEL | " + flags;
    Put(files, SpritePath(name), sprwriter::Write(d));
    NoteSpriteTexts(SpritePath(name), c);
}

// Half the band down from its top, then 0.36 of the text size lower; for example top 0, height 24,
// size 12 gives 12 + 4.32 = 16.32.
double Baseline(double top, double height, double size) { return top + height / 2 + size * 0.36; }

void Panel(Canvas& c, double x, double y, double w, double h, double r, Colour fill, double fillAlpha, Colour edge,
           double edgeAlpha) {
    // Insetting by half a pixel and shrinking by one keeps the one-pixel stroke inside the w by h
    // box; fill_preserve keeps the path so the same outline is stroked.
    c.RoundedRect(x + 0.5, y + 0.5, w - 1, h - 1, r);
    c.SetColour(fill, fillAlpha);
    cairo_fill_preserve(c.cr());
    c.SetColour(edge, edgeAlpha);
    cairo_set_line_width(c.cr(), 1.0);
    cairo_stroke(c.cr());
}

void Arrow(Canvas& c, double x, double y, double size, bool left) {
    // The base sits size units behind the tip, 0.7 of size above and below it; with left, d is -1
    // and the base lies right of the tip.
    const double d = left ? -1 : 1;
    cairo_move_to(c.cr(), x, y);
    cairo_line_to(c.cr(), x - d * size, y - size * 0.7);
    cairo_line_to(c.cr(), x - d * size, y + size * 0.7);
    cairo_close_path(c.cr());
    cairo_fill(c.cr());
}

void Pill(DataFiles& files, const std::string& name, int w, int h, const std::string& label, Colour accent,
          bool arrowLeft, bool arrowRight) {
    Canvas c(w, h);
    Panel(c, 0, 0, w, h, h / 2.0, style::kPanel, 0.94, accent, 0.9);
    c.SetColour(accent);
    if (arrowLeft) Arrow(c, 8, h / 2.0, 5, true);
    if (arrowRight) Arrow(c, w - 8, h / 2.0, 5);
    if (!label.empty()) {
        // Bands 22 pixels or taller get size 12, lower ones 11; the label shifts 3 pixels away
        // from each arrow, so with both it stays centred.
        const double size = h >= 22 ? 12 : 11;
        c.SetColour(style::kText);
        c.CentredText(label, w / 2.0 + (arrowLeft ? 3 : 0) - (arrowRight ? 3 : 0), Baseline(0, h, size), size,
                      Face::BoldOblique);
    }
    PutSprite(files, name, c, 0, "");
}

void CheckBox(Canvas& c, double x, double y, double box, bool ticked) {
    cairo_t* cr = c.cr();
    c.RoundedRect(x + 0.5, y + 0.5, box - 1, box - 1, 2);
    c.SetColour(ticked ? style::kCyan : style::Hex(0x070C1A));
    cairo_fill_preserve(cr);
    c.SetColour(ticked ? style::kText : style::kSteel);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (ticked) {
        cairo_move_to(cr, x + box * 0.22, y + box * 0.52);
        cairo_line_to(cr, x + box * 0.42, y + box * 0.74);
        cairo_line_to(cr, x + box * 0.8, y + box * 0.24);
        c.SetColour(style::kBackground);
        // The tick's stroke is 2 wide for boxes of side 12 or more and 1.6 below that.
        cairo_set_line_width(cr, box >= 12 ? 2 : 1.6);
        cairo_stroke(cr);
    }
}

void Header(Canvas& c, const Box& band, const std::string& title, const std::string& subtitle) {
    cairo_rectangle(c.cr(), band.x, band.y, band.w, band.h);
    c.SetColour(style::kPanel, 0.85);
    cairo_fill(c.cr());
    cairo_move_to(c.cr(), band.x, band.y + band.h - 0.5);
    cairo_line_to(c.cr(), band.x + band.w, band.y + band.h - 0.5);
    art::GlowStroke(c, style::kCyan, 1.0);
    // Titles are 17 in bands at least 30 high, else 15; the subtitle starts 8 pixels past the
    // advance that Text returns for the title.
    const double size = band.h >= 30 ? 17 : 15;
    const double base = Baseline(band.y, band.h, size);
    c.SetColour(style::kText);
    const double advance = c.Text(title, 10, base, size, Face::BoldOblique);
    if (!subtitle.empty()) {
        c.SetColour(style::kSteel);
        c.Text(subtitle, 10 + advance + 8, base, 10, Face::Bold);
    }
}

void BottomBar(Canvas& c, const Box& bar) {
    cairo_rectangle(c.cr(), bar.x, bar.y, bar.w, bar.h);
    c.SetColour(style::kPanel, 0.85);
    cairo_fill(c.cr());
    cairo_move_to(c.cr(), bar.x, bar.y + 0.5);
    cairo_line_to(c.cr(), bar.x + bar.w, bar.y + 0.5);
    art::GlowStroke(c, style::kCyan, 1.0);
}

void PageBackdrop(Canvas& c, double vx, double vy, double tubeAlpha) {
    art::Backdrop(c, vx, vy);
    // The tube is drawn into a group and painted at tubeAlpha, so the whole tube fades evenly
    // instead of each stroke at its own alpha.
    cairo_push_group(c.cr());
    art::Tube(c, vx, vy, std::max(c.Width(), c.Height()) * 0.7, 8, 0.07);
    cairo_pop_group_to_source(c.cr());
    cairo_paint_with_alpha(c.cr(), tubeAlpha);
}

}  // namespace data::menu
