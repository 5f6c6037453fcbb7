// The result table's art (also the start panel before the countdown): the panel, the row stripes
// and the six ships' logos. The race zooms them in.
#include <string>

#include "tools/data/art.h"
#include "tools/data/race_art.h"
#include "tools/data/race_layout.h"
#include "tools/data/race_screen.h"

namespace data::race {

const style::Colour kShipColours[6] = {style::Hex(0xA9BCD0), style::Hex(0x22D3EE), style::Hex(0x3DDC84),
                                       style::Hex(0xFFB300), style::Hex(0xFF4D6D), style::Hex(0xE040FB)};

void AddResultArt(DataFiles& files, const Variant& v) {
    const int pw = ResultPanelWidth(v), ph = ResultPanelHeight(v);
    // Opaque whatever alpha the race gives: the card before the countdown stands over a moving
    // race, and a see-through card there is hard to read. The race still fades the rows out by
    // adding the layer alpha itself.
    const std::string zoomed = "ALPHA_PIXEL | GRAB_CENTER | RZ_ZOOMED";
    const int left = (v.width - pw) / 2, top = LayoutOf(CommonLayout(v), "ResultBackY") - ph / 2;
    const int rowsTop = LayoutOf(CommonLayout(v), "ResultTimeY") - top - kResultStripeHeight / 2;
    const int carX = LayoutOf(CommonLayout(v), "ResultCarX") - left;
    const int nameX = LayoutOf(CommonLayout(v), "ResultNameX") - left;
    PutStrip(files, "ui/result_back.spr", pw, ph, SpriteArt{zoomed}, [=](Canvas& c, int) {
        cairo_t* cr = c.cr();
        c.RoundedRect(1, 1, pw - 2, ph - 2, 10);
        c.SetColour(style::Hex(0x070C1A));
        cairo_fill_preserve(cr);
        c.SetColour(style::kCyan);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The band: a lighter strip under the title (the career's date and arena) with a
        // chequered flag, the start and the finish, at its right.
        const double bandH = rowsTop - 4;
        cairo_save(cr);
        c.RoundedRect(1, 1, pw - 2, ph - 2, 10);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, pw, bandH);
        c.SetColour(style::kPanel);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_move_to(cr, 6, bandH - 0.5);
        cairo_line_to(cr, pw - 6, bandH - 0.5);
        c.SetColour(style::kCyan, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const double x0 = pw - 30, y0 = 8, cell = 4;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col) {
                cairo_rectangle(cr, x0 + col * cell, y0 + row * cell, cell, cell);
                c.SetColour((row + col) % 2 ? style::Hex(0x070C1A) : style::kText);
                cairo_fill(cr);
            }
        cairo_rectangle(cr, x0 - 2.5, y0, 1.5, 26);
        c.SetColour(style::kAmber);
        cairo_fill(cr);
        // What each column of the rows holds: the ship's badge, the pilot, the time. Large and
        // light enough to read at a glance over the moving race.
        const double heads = bandH - 4, size = 9;
        c.SetColour(style::kCyan);
        c.CentredText("SHIP", carX + 9, heads, size, style::Face::Bold);
        c.Text("PILOT", nameX, heads, size, style::Face::Bold);
        c.Text("TIME", pw - 10 - c.TextWidth("TIME", size, style::Face::Bold), heads, size, style::Face::Bold);
    });
    const int sw = ResultStripeWidth(v), sh = kResultStripeHeight;
    // The race draws a row's time under its stripe: the stripe leaves the time's place open,
    // ringed, so the time shows on the panel.
    const int window = LayoutOf(CommonLayout(v), "ResultTimeX") - (v.width - sw) / 2 - 4;
    PutStrip(files, "ui/result_stripe.spr", sw, sh, SpriteArt{zoomed}, [sw, sh, window](Canvas& c, int) {
        cairo_t* cr = c.cr();
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, window, 0);
        cairo_pattern_add_color_stop_rgba(fill, 0, 0.13, 0.30, 0.45, 1);
        cairo_pattern_add_color_stop_rgba(fill, 1, style::kPanel.r, style::kPanel.g, style::kPanel.b, 1);
        c.RoundedRect(0, 0.5, window - 2, sh - 1, 3);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        c.RoundedRect(window + 0.5, 0.5, sw - window - 1, sh - 1, 3);
        c.SetColour(style::kPanel);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, 0, 1, 3, sh - 2);
        c.SetColour(style::kCyan);
        cairo_fill(cr);
    });
    // One badge per ship number, in its colour, centred on the row's line.
    PutStrip(files, "ui/logos.spr", 18, 12, SpriteArt{"ALPHA_PIXEL | GRAB_VCENTER", 6}, [](Canvas& c, int f) {
        cairo_t* cr = c.cr();
        const style::Colour col = kShipColours[f];
        Polygon(c, {3, 0.5, 17.5, 0.5, 15, 11.5, 0.5, 11.5});
        c.SetColour({col.r * 0.45, col.g * 0.45, col.b * 0.45});
        cairo_fill_preserve(cr);
        c.SetColour(col);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        c.SetColour(style::kText);
        c.CentredText(std::to_string(f + 1), 9, 10, 10, style::Face::BoldOblique);
    });
}

}  // namespace data::race
