/*
 * Draws the menu art with cairo on a Canvas: a glowing backdrop, an octagonal tube seen down its
 * length, a ship, and glowing text. Each routine draws on the canvas's cairo context as it finds
 * it. GlowStroke and GlowText fake a glow by stroking one path several times, wide and faint
 * first, then narrow and opaque. Tube calls GlowStroke for its ring edges, and Ship confines its
 * transform between cairo_save and cairo_restore.
 */
#include "tools/data/art.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace data::art {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void Backdrop(Canvas& c, double cx, double cy) {
    cairo_t* cr = c.cr();
    c.Fill(style::kBackground);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(c.Width(), c.Height()) * 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.10, 0.16, 0.32, 1.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.55, style::kBackground.r, style::kBackground.g, style::kBackground.b, 1.0);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.02, 0.03, 0.07, 1.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

// Strokes the current path at 5, 2.5 and 1 times the width with alphas 0.10, 0.25 and 1.0, keeping
// the path between strokes. A width of 2 gives strokes 10, 5 and 2 wide. The path is then cleared
// so the caller's next shape starts empty.
void GlowStroke(Canvas& c, style::Colour colour, double width) {
    cairo_t* cr = c.cr();
    const double widths[3] = {width * 5, width * 2.5, width};
    const double alphas[3] = {0.10, 0.25, 1.0};
    for (int i = 0; i < 3; ++i) {
        c.SetColour(colour, alphas[i]);
        cairo_set_line_width(cr, widths[i]);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void Tube(Canvas& c, double vx, double vy, double radius, int rings, double twist) {
    cairo_t* cr = c.cr();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const int sides = 8;
    // Ring r sits at depth z = 1 + 0.55r and shrinks by 1/z. Its centre moves from the canvas
    // middle toward (vx, vy) by 1 - 1/z: ring 0 is centred on the canvas, and ring 2 (z 2.1) has
    // moved about 52% of the way. The π/8 offset puts corners between the axes, and twist turns
    // each ring further.
    auto corner = [&](int ring, int side, double* x, double* y) {
        const double z = 1.0 + ring * 0.55;
        const double r = radius / z;
        const double a = 2 * kPi * side / sides + kPi / sides + twist * ring;
        // The far end drifts towards the vanishing point.
        const double drift = 1.0 - 1.0 / z;
        *x = vx * drift + c.Width() / 2.0 * (1 - drift) + r * std::cos(a);
        *y = vy * drift + c.Height() / 2.0 * (1 - drift) + r * std::sin(a);
    };
    // Panels: each wall quad a little lighter than the backdrop, darker further in.
    for (int ring = rings - 1; ring >= 0; --ring) {
        // Rings go far to near so nearer panels paint over farther ones. Each panel joins ring r
        // to ring r+1, so rings+1 rings are placed.
        for (int s = 0; s < sides; ++s) {
            double x[4], y[4];
            corner(ring, s, &x[0], &y[0]);
            corner(ring, s + 1, &x[1], &y[1]);
            corner(ring + 1, s + 1, &x[2], &y[2]);
            corner(ring + 1, s, &x[3], &y[3]);
            cairo_move_to(cr, x[0], y[0]);
            for (int k = 1; k < 4; ++k) cairo_line_to(cr, x[k], y[k]);
            cairo_close_path(cr);
            // Near panels are brighter. For ring 0 on an even side the shade is 0.75, so the alpha
            // is 0.35 + 0.375 = 0.725. Odd sides use 0.55, which gives alternate stripes.
            const double fade = 1.0 - static_cast<double>(ring) / rings;
            const double shade = (s % 2 ? 0.55 : 0.75) * fade;
            c.SetColour(style::kPanel, 0.35 + 0.5 * shade);
            cairo_fill(cr);
        }
    }
    // Ring edges, every other one a light strip.
    for (int ring = rings; ring >= 0; --ring) {
        // Dividing by rings+1 keeps the farthest edge, ring == rings, slightly visible instead of
        // fading to zero.
        const double fade = 1.0 - static_cast<double>(ring) / (rings + 1);
        for (int s = 0; s <= sides; ++s) {
            double x, y;
            corner(ring, s, &x, &y);
            if (s == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        const style::Colour colour = ring % 4 == 0 ? style::kMagenta : style::kCyan;
        // The 0.6 floor keeps far edges from vanishing.
        const double width = std::max(0.6, 2.2 * fade);
        cairo_save(cr);
        // The three glow strokes are composed in a group and painted with one alpha. This way the
        // fade dims the whole glow as a unit, and odd rings get only 35% of it.
        cairo_push_group(cr);
        GlowStroke(c, colour, width);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, ring % 2 == 0 ? fade : fade * 0.35);
        cairo_restore(cr);
    }
    // Long seams along the tube.
    for (int s = 0; s < sides; ++s) {
        double x, y;
        corner(0, s, &x, &y);
        cairo_move_to(cr, x, y);
        for (int ring = 1; ring <= rings; ++ring) {
            corner(ring, s, &x, &y);
            cairo_line_to(cr, x, y);
        }
        c.SetColour(style::kSteel, 0.45);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

void Ship(Canvas& c, double x, double y, double size, double roll, style::Colour hull, style::Colour trim) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, roll);
    // Ship coordinates span about ±50 units around (x, y), rotated by roll and scaled so 100 units
    // equal size. Parts drawn later cover earlier ones.
    cairo_scale(cr, size / 100.0, size / 100.0);
    auto poly = [cr](std::initializer_list<std::pair<double, double>> points) {
        bool first = true;
        for (const auto& [px, py] : points) {
            if (first)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
            first = false;
        }
        cairo_close_path(cr);
    };
    // The shadow colour is the hull at 55% brightness.
    const style::Colour dark = {hull.r * 0.55, hull.g * 0.55, hull.b * 0.55};
    // Side pods.
    for (int side = -1; side <= 1; side += 2) {
        poly({{side * 22.0, -2}, {side * 46.0, 2}, {side * 50.0, 14}, {side * 24.0, 16}});
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, -2, 0, 16);
        cairo_pattern_add_color_stop_rgb(shade, 0, hull.r, hull.g, hull.b);
        cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, shade);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(shade);
        c.SetColour(trim, 0.9);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Main hull: low and wide, lit from above.
    poly({{-26, 18}, {-30, 4}, {-16, -10}, {16, -10}, {30, 4}, {26, 18}});
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, -10, 0, 18);
    // The top of the hull is lit at 1.3 times the hull colour and falls to the shadow colour at
    // the bottom.
    cairo_pattern_add_color_stop_rgb(shade, 0, hull.r * 1.3, hull.g * 1.3, hull.b * 1.3);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    c.SetColour(trim);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Canopy.
    poly({{-9, -9}, {9, -9}, {6, -18}, {-6, -18}});
    c.SetColour(style::kCyan, 0.75);
    cairo_fill_preserve(cr);
    c.SetColour(style::kText, 0.6);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Rear wing on two struts.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 14, -9);
        cairo_line_to(cr, side * 18, -22);
        c.SetColour(dark);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    poly({{-34, -22}, {34, -22}, {30, -27}, {-30, -27}});
    c.SetColour(trim);
    cairo_fill(cr);
    // A stripe across the hull in the trim colour.
    poly({{-28, 8}, {28, 8}, {27, 11}, {-27, 11}});
    c.SetColour(trim, 0.8);
    cairo_fill(cr);
    // Engines: amber glow, white-hot cores.
    for (int side = -1; side <= 1; side += 2) {
        // Each engine sits at ±36, 9. A 20-unit radial glow fades from near white to clear amber,
        // and a 4.5-unit core is drawn over it.
        const double ex = side * 36.0, ey = 9.0;
        cairo_pattern_t* glow = cairo_pattern_create_radial(ex, ey, 0, ex, ey, 20);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.9, 0.6, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 0.3, style::kAmber.r, style::kAmber.g, style::kAmber.b, 0.5);
        cairo_pattern_add_color_stop_rgba(glow, 1, style::kAmber.r, style::kAmber.g, style::kAmber.b, 0.0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, ex, ey, 20, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_arc(cr, ex, ey, 4.5, 0, 2 * kPi);
        c.SetColour({1.0, 0.97, 0.85});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void GlowText(Canvas& c, const std::string& text, double cx, double y, double size, style::Face face,
              style::Colour colour, style::Colour glow) {
    cairo_t* cr = c.cr();
    cairo_set_font_face(cr, DejaVuFace(face));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Text is centred on cx by its advance width, and y is the baseline. The left start is given
    // to NoteText before drawing.
    const double x = cx - e.x_advance / 2;
    c.NoteText(text, x, y);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // At size 40 the two glow strokes are 14 and 6.4 wide, under the solid fill.
    const double widths[2] = {size * 0.35, size * 0.16};
    const double alphas[2] = {0.12, 0.30};
    for (int i = 0; i < 2; ++i) {
        c.SetColour(glow, alphas[i]);
        cairo_set_line_width(cr, widths[i]);
        cairo_stroke_preserve(cr);
    }
    c.SetColour(colour);
    cairo_fill(cr);
}

}  // namespace data::art
