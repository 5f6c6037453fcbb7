// The loading slides (title, then the second loading picture) and the exit slide, each the size
// of the frame. The top-right corner stays quiet: the loading label is drawn there; the version
// stands in the bottom-right one.
#include <cmath>
#include <string>

#include "tools/data/art.h"
#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/writers/spr_writer.h"

namespace data {

namespace {

// Turns the sprite path into its bitmap name by replacing the last four characters and changing
// backslashes to slashes, e.g. "title\\loading1.spr" gives "title/loading1.bmp". The image is
// stored under that name, and the sprite description naming it is stored under the original
// backslash path. spr must end in a four-character extension.
void PutSlide(DataFiles& files, const std::string& spr, const Canvas& canvas) {
    std::string bmp = spr.substr(0, spr.size() - 4) + ".bmp";
    for (char& ch : bmp)
        if (ch == '\\') ch = '/';
    Put(files, bmp, canvas.Bmp24());
    sprwriter::Description d;
    d.bmp = bmp;
    Put(files, spr, sprwriter::Write(d));
}

// Wide means width exceeds height; a square frame takes the tall layout. Subtitle, rule and
// tagline sit at fixed pixel offsets below titleY, e.g. 640x480 gives titleY 124.8, rule at 152.8,
// tagline at 168.8.
void TitleSlide(Canvas& c) {
    const double w = c.Width(), h = c.Height();
    const bool wide = w > h;
    art::Backdrop(c, w / 2, h * 0.42);
    // Sized from the larger side, so one fraction serves both orientations.
    art::Tube(c, w / 2, h * (wide ? 0.40 : 0.44), std::max(w, h) * 0.75, 9, 0.05);
    art::Ship(c, w / 2, h * (wide ? 0.70 : 0.66), wide ? 92 : 84, -0.08, style::Hex(0x1F2E4F), style::kCyan);
    const double titleY = wide ? h * 0.26 : h * 0.22;
    art::GlowText(c, "VORN", w / 2, titleY, wide ? 58 : 54, style::Face::BoldOblique, style::kText, style::kCyan);
    c.SetColour(style::kMagenta);
    cairo_set_font_face(c.cr(), DejaVuFace(style::Face::Bold));
    c.CentredText("V I V A V I R A Z", w / 2, titleY + 20, 12, style::Face::Bold);
    // A thin rule under the name.
    cairo_move_to(c.cr(), w / 2 - 60, titleY + 28);
    cairo_line_to(c.cr(), w / 2 + 60, titleY + 28);
    // Strokes the path left by the move_to/line_to pair above, so those calls must come first.
    art::GlowStroke(c, style::kCyan, 1.0);
    c.SetColour(style::kSteel);
    c.CentredText("ZRA TUBE RACING", w / 2, titleY + 44, 9, style::Face::Bold);
}

void LoadingSlide(Canvas& c) {
    const double w = c.Width(), h = c.Height();
    const bool wide = w > h;
    art::Backdrop(c, w * 0.5, h * 0.5);
    art::Tube(c, w * 0.62, h * 0.38, std::max(w, h) * 0.8, 10, -0.09);
    // Speed streaks towards the vanishing point.
    cairo_t* cr = c.cr();
    // Angles step 0.45 from 0.2, so the 14 streaks spread just under a full turn. Each starts 40
    // to 89 out and runs 60 to 129 further. For i=1: a=0.65, r0=40+37=77, r1=77+60+23=160. Each
    // streak is stroked on its own so it can take its own colour: streaks 0, 3, 6... use the text
    // colour, the rest cyan.
    for (int i = 0; i < 14; ++i) {
        const double a = i * 0.45 + 0.2;
        const double r0 = 40 + (i * 37) % 50, r1 = r0 + 60 + (i * 23) % 70;
        cairo_move_to(cr, w * 0.62 + r0 * std::cos(a), h * 0.38 + r0 * std::sin(a));
        cairo_line_to(cr, w * 0.62 + r1 * std::cos(a), h * 0.38 + r1 * std::sin(a));
        c.SetColour(i % 3 ? style::kCyan : style::kText, 0.25);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    art::Ship(c, w * 0.45, h * (wide ? 0.66 : 0.62), wide ? 110 : 100, 0.22, style::Hex(0x3A1450), style::kMagenta);
    // A panel with the season's promise, clear of the version label in the bottom-right corner.
    const double pw = w - 24, ph = 46, px = 12, py = h - ph - 26;
    // A 12-pixel margin on each side and 26 below, e.g. h=480 puts the panel from 408 to 454.
    c.RoundedRect(px, py, pw, ph, 8);
    c.SetColour(style::kPanel, 0.85);
    // Keeps the rounded path after filling, so the same outline can be stroked next.
    cairo_fill_preserve(cr);
    c.SetColour(style::kCyan, 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    c.SetColour(style::kAmber);
    c.Text("24 ARENAS. 6 SHIPS. 1 CUP.", px + 12, py + 20, 11, style::Face::BoldOblique);
    c.SetColour(style::kText, 0.8);
    c.Text("Win the season, claim the Vorn Cup.", px + 12, py + 36, 9, style::Face::Book);
}

void ExitSlide(Canvas& c) {
    const double w = c.Width(), h = c.Height();
    art::Backdrop(c, w / 2, h / 2);
    art::Tube(c, w / 2, h / 2, std::max(w, h) * 0.6, 7, 0.12);
    // A translucent full-frame veil dims the backdrop and tube, so the glowing text stands out.
    cairo_rectangle(c.cr(), 0, 0, w, h);
    c.SetColour(style::kBackground, 0.45);
    cairo_fill(c.cr());
    art::GlowText(c, "See you", w / 2, h / 2 - 6, 26, style::Face::BoldOblique, style::kText, style::kMagenta);
    art::GlowText(c, "on the track", w / 2, h / 2 + 22, 20, style::Face::BoldOblique, style::kText, style::kCyan);
}

}  // namespace

// Each slide gets a fresh canvas of the variant's frame size in its own scope, so nothing drawn on
// one carries into the next.
void AddSlides(DataFiles& files, const Variant& variant) {
    {
        Canvas c(variant.width, variant.height);
        TitleSlide(c);
        PutSlide(files, "title\\loading1.spr", c);
    }
    {
        Canvas c(variant.width, variant.height);
        LoadingSlide(c);
        PutSlide(files, "load\\load2.spr", c);
    }
    {
        Canvas c(variant.width, variant.height);
        ExitSlide(c);
        PutSlide(files, "title\\exit.spr", c);
    }
}

}  // namespace data
