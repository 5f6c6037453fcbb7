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
#include "tools/data/race_pages.h"
#include "tools/writers/g3dm_writer.h"
#include "tools/writers/spr_writer.h"

namespace data {

namespace {

using Geometry = RacePageGeometry;

std::string Q(const std::string& s) { return "\"" + s + "\""; }

std::string Line(int frame, const std::string& text) { return std::to_string(frame) + " = " + text + "\n"; }

constexpr int kOffFrame = -400;

// Where the code's text goes inside a list button.
std::string NameInset(const Geometry& g) {
    return Line(0, "START, TEXT, \"\", -1, " + std::to_string(g.textX) + ", " + std::to_string(g.textY));
}

std::string Element(const std::string& section, const std::string& kind, const std::string& sprite,
                    const std::string& name, int x, int y, int z, const std::string& more = "") {
    return "[" + section + "]\n" + Line(0, "SET, " + kind + ", " + Q(sprite) + ", " + Q(name)) +
           Line(0, "SET, POS, " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z)) + more;
}

void PutSprite(DataFiles& files, const std::string& spr, const Canvas& c, int stripes, bool alpha) {
    const std::string bmp = "menu/img/" + spr.substr(5, spr.size() - 9) + ".bmp";
    Put(files, bmp, alpha ? c.Bmp32() : c.Bmp24());
    sprwriter::Description d;
    d.bmp = bmp;
    d.stripes = stripes;
    if (alpha) d.flags = "ALPHA_PIXEL";
    Put(files, spr, sprwriter::Write(d));
}

// The page backdrop: the frame around the 3D view and the list's panel. The title row stays
// open: the pages draw it in a layer beneath.
void Backdrop(Canvas& c, const Geometry& g, bool ship) {
    const double w = c.Width();
    art::Backdrop(c, 74, 136);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, w, g.bandH);
    cairo_fill(cr);
    cairo_restore(cr);
    // The view's ring, around the drag centre.
    for (int r = 0; r < 3; ++r) {
        cairo_arc(cr, 74, 136, g.ringR - r * 12, 0, 2 * M_PI);
        c.SetColour(r == 0 ? style::kCyan : style::kSteel, r == 0 ? 0.55 : 0.18);
        cairo_set_line_width(cr, r == 0 ? 1.5 : 1.0);
        cairo_stroke(cr);
    }
    // A floor grid under the model.
    const double floorY = 136 + g.ringR * 0.75;
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, 74 + i * g.ringR * 0.27, floorY);
        cairo_line_to(cr, 74 + i * g.ringR * 0.12, 150);
        c.SetColour(style::kSteel, 0.25);
        cairo_stroke(cr);
    }
    const int left = g.listX + (ship ? std::min(0, g.logoX) : 0) - 5;
    c.RoundedRect(left, g.firstRow - 5, w - left - 4, 6 * g.rowH + 8, 6);
    c.SetColour(style::kPanel, 0.75);
    cairo_fill_preserve(cr);
    c.SetColour(ship ? style::kMagenta : style::kCyan, 0.5);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// A list button: normal and pressed, one above the other.
void ListButton(Canvas& c, int w, int h) {
    cairo_t* cr = c.cr();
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
constexpr double kCaptionW = 64;
void Rating(Canvas& c, int w, int h, int frames) {
    cairo_t* cr = c.cr();
    const int cells = frames - 1;
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < cells; ++k) {
            const double cw = (w - kCaptionW) / cells;
            c.RoundedRect(kCaptionW + k * cw + 1, f * h + 3, cw - 2, h - 6, 1.5);
            c.SetColour(k < f ? style::kAmber : style::kSteel, k < f ? 1.0 : 0.35);
            cairo_fill(cr);
        }
}

// Six team marks, one a frame.
void Logos(Canvas& c, int size) {
    cairo_t* cr = c.cr();
    const style::Colour colours[6] = {style::kSteel, style::kCyan, style::Hex(0x4ADE80), style::kAmber,
                                      style::kMagenta, style::Hex(0xF43F5E)};
    for (int n = 0; n < 6; ++n) {
        const double cx = size / 2.0, cy = n * size + size / 2.0, r = size / 2.0 - 1.5;
        cairo_new_path(cr);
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
    std::string main = Line(0, "SET, EVENT, \"FREETRACK\"");
    for (const char* s : {"B1", "B2", "B3", "B4", "B5", "B6", "BG", "UP", "DOWN", "BS", "BB", "CE", "CP"}) {
        if (career && (std::string(s) == "UP" || std::string(s) == "DOWN")) continue;
        main += Line(0, std::string("START, SCRIPT, ") + Q(s));
    }
    for (int i = 1; i <= 6; ++i) main += Line(1, "SET, EVENT, \"TRACKDATA" + std::to_string(i) + "\"");
    if (!career) main += Line(1, "SET, EVENT, \"ARROWS\"");
    main += Line(1, "SET, EVENT, \"CAREERDATA\"") + Line(1, "SET, EVENT, \"INIT3DTRACK\"") + Line(1, "SET, EVENT, \"INIT3D\"") +
            Line(1, "SET, EVENT, \"STARTED\"") + Line(1, "INPUTON");
    std::string s = "[MAIN]\n" + main;
    for (int i = 1; i <= 6; ++i)
        s += Element("B" + std::to_string(i), "BUTTON", "menu/pg_button.spr", "BUTTON" + std::to_string(i), g.listX,
                     g.firstRow + (i - 1) * g.rowH, 20, NameInset(g));
    s += Element("BG", "SPRITE", "menu/pg_track_bg.spr", "BACKGROUND", 0, 0, 1);
    s += Element("UP", "SPRITE", "menu/pg_arrow_up.spr", "BUTTONUP", g.arrowsX, g.upY, 20);
    s += Element("DOWN", "SPRITE", "menu/pg_arrow_down.spr", "BUTTONDOWN", g.arrowsX, g.downY, 20);
    s += Element("BS", "SPRITE", "menu/pg_settings.spr", "BUTTONSETTINGS", g.settingsX, g.buttonsY, 20);
    s += Element("BB", "SPRITE", "menu/pg_back.spr", "BUTTONBACK", g.backX, g.buttonsY, 20);
    // The code writes the fee and the prize in every mode; outside the career they stand off the frame.
    s += Element("CE", "SPRITE", "menu/pg_text.spr", "CAREERENTRY", career ? g.entryX : kOffFrame, g.entryY, 20);
    s += Element("CP", "SPRITE", "menu/pg_text.spr", "CAREERPRIZE", career ? g.prizeX : kOffFrame, g.prizeY, 20);
    s += Element("BUTTONDELGHOST", "SPRITE", "menu/pg_delghost.spr", "BUTTONDELGHOST", g.ghostX, g.buttonsY, 20);
    const std::string ship = career ? "menu/careership.cut" : "menu/freeship.cut";
    for (int i = 1; i <= 6; ++i)
        s += "[ONBUTTON" + std::to_string(i) + "]\n" + Line(0, "INPUTOFF") + Line(0, "SET, EVENT, \"NOTSTARTED\"") +
             Line(0, "SET, EVENT, \"END3D\"") + Line(6, "START, FILE, " + Q(ship));
    s += "[ONBUTTONSETTINGS]\n" + Line(0, "INPUTOFF") + Line(0, "SET, EVENT, \"NOTSTARTED\"") + Line(0, "SET, EVENT, \"END3D\"") +
         Line(2, "START, FILE, \"menu/options.cut\"");
    s += "[ONBUTTONBACK]\n" + Line(0, "INPUTOFF") + Line(0, "SET, EVENT, \"NOTSTARTED\"") + Line(0, "SET, EVENT, \"END3D\"") +
         Line(1, "SET, EVENT, \"ENDBACKGROUND\"") + Line(4, "START, FILE, \"menu/main.cut\"");
    s += "[POPIN]\n" + Line(0, "FINISH");
    s += "[FADEIN]\n" + Line(0, "FINISH");
    return s;
}

std::string ShipScript(const Geometry& g, bool career) {
    std::string main = Line(0, "SET, EVENT, \"FREESHIP\"");
    for (const char* s : {"B1", "B2", "B3", "B4", "B5", "B6", "BG", "BS", "BB", "BN", "L1", "L2", "L3", "L4", "L5", "L6", "CR"})
        main += Line(0, std::string("START, SCRIPT, ") + Q(s));
    main += Line(0, "START, SCRIPT, \"STARTSHIPDATA\"");
    for (int i = 1; i <= 6; ++i) main += Line(1, "SET, EVENT, \"SHIPDATA" + std::to_string(i) + "\"");
    main += Line(1, "SET, EVENT, \"CAREERDATA\"") + Line(1, "SET, EVENT, \"INIT3D\"") + Line(1, "SET, EVENT, \"STARTED\"") +
            Line(1, "INPUTON");
    std::string s = "[MAIN]\n" + main;
    for (int i = 1; i <= 6; ++i) {
        const int y = g.firstRow + (i - 1) * g.rowH;
        s += Element("B" + std::to_string(i), "BUTTON", "menu/pg_button.spr", "BUTTON" + std::to_string(i), g.listX, y, 20,
                     NameInset(g));
        s += Element("L" + std::to_string(i), "SPRITE", "menu/pg_logos.spr", "LOGO" + std::to_string(i),
                     g.listX + g.logoX, y + (g.rowH - 2 - g.logoW) / 2, 21);
    }
    s += Element("BG", "SPRITE", "menu/pg_ship_bg.spr", "BACKGROUND", 0, 0, 1);
    s += Element("BS", "SPRITE", "menu/pg_settings.spr", "BUTTONSETTINGS", g.settingsX, g.buttonsY, 20);
    s += Element("BB", "SPRITE", "menu/pg_back.spr", "BUTTONBACK", g.backX, g.buttonsY, 20);
    s += Element("BN", "SPRITE", "menu/pg_next.spr", "BUTTONNEXT", g.nextX, g.buttonsY, 20);
    s += Element("CR", "SPRITE", "menu/pg_text.spr", "CAREERRENT", career ? g.rentX : kOffFrame, g.rentY, 20);
    s += "[STARTSHIPDATA]\n" + Line(0, "START, SCRIPT, \"SS\"") + Line(0, "START, SCRIPT, \"SA\"") +
         Line(0, "START, SCRIPT, \"SC\"") + Line(0, "SET, EVENT, \"SHIPSLIDERS\"") + Line(0, "SET, EVENT, \"INITFREESLIDER\"") +
         Line(0, "FINISH");
    s += "[ENDSHIPDATA]\n" + Line(0, "END, SCRIPT, \"SS\"") + Line(0, "END, SCRIPT, \"SA\"") + Line(0, "END, SCRIPT, \"SC\"") +
         Line(0, "FINISH");
    s += Element("SS", "SPRITE", "menu/pg_rating.spr", "SLIDERSPEED", g.slidersX, g.slidersY, 20);
    s += Element("SA", "SPRITE", "menu/pg_rating.spr", "SLIDERACC", g.slidersX, g.slidersY + 14, 20);
    s += Element("SC", "SPRITE", "menu/pg_rating.spr", "SLIDERCONT", g.slidersX, g.slidersY + 28, 20);
    for (int i = 1; i <= 6; ++i)
        s += "[ONBUTTON" + std::to_string(i) + "]\n" + Line(0, "INPUTOFF") + Line(0, "SET, EVENT, \"NOTSTARTED\"") +
             Line(0, "SET, EVENT, \"END3D\"") + Line(3, "SET, EVENT, \"STARTFREERACE\"") + Line(4, "FINISH");
    s += "[ONBUTTONSETTINGS]\n" + Line(0, "INPUTOFF") + Line(0, "SET, EVENT, \"NOTSTARTED\"") + Line(0, "SET, EVENT, \"END3D\"") +
         Line(2, "START, FILE, \"menu/options.cut\"");
    s += "[ONBUTTONBACK]\n" + Line(0, "INPUTOFF") + Line(0, "SET, EVENT, \"NOTSTARTED\"") + Line(0, "SET, EVENT, \"END3D\"") +
         Line(3, std::string("START, FILE, ") + Q(career ? "menu/careertrack.cut" : "menu/freetrack.cut"));
    s += "[POPIN]\n" + Line(0, "FINISH");
    s += "[FADEIN]\n" + Line(0, "FINISH");
    return s;
}

// An 8-bit texture of one colour with a soft diagonal sheen.
std::string Shade(texbmp::Rgb base, double sheen) {
    std::vector<texbmp::Rgb> palette;
    for (int k = 0; k < 4; ++k) {
        const double f = 1.0 + sheen * k / 3.0;
        auto ch = [&](int v) { return static_cast<uint8_t>(std::min(255.0, v * f)); };
        palette.push_back({ch(base.r), ch(base.g), ch(base.b)});
    }
    std::string pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels += static_cast<char>(((x + y) / 8) % 4);
    return texbmp::Bmp8(32, 32, palette, pixels);
}

using Outline = std::vector<std::array<double, 2>>;

// A flat shape made of convex parts, each a fan of triangles from its middle, with a face to each
// side. The outlines are drawn in a unit box (y down) and shrunk by `size`: the menu's camera
// stands 0.4 to 0.5 from an icon and sees 0.45 of that depth to each side. A flat shape lies in
// the XY plane, `depth` in front of it; a standing one (the icons the main menu stands up) in the
// XZ plane, +Z up.
std::string FlatParts(const std::string& material, const std::vector<Outline>& parts, double depth, double size,
                      bool standing) {
    auto vertex = [&](double x, double y) -> g3dm::FileVertex {
        return standing ? g3dm::FileVertex{g3dm::Units(x * size), g3dm::Units(depth * size), g3dm::Units(-y * size)}
                        : g3dm::FileVertex{g3dm::Units(x * size), g3dm::Units(y * size), g3dm::Units(depth * size)};
    };
    auto uv = [](double x, double y) {
        return std::array<uint16_t, 2>{static_cast<uint16_t>(128 + 120 * x), static_cast<uint16_t>(128 + 120 * y)};
    };
    std::vector<g3dm::FileVertex> v;
    std::vector<g3dm::Triangle> faces;
    for (const Outline& outline : parts) {
        const int n = static_cast<int>(outline.size());
        double cx = 0, cy = 0;
        for (const auto& p : outline) cx += p[0] / n, cy += p[1] / n;
        const auto first = static_cast<uint16_t>(v.size());
        v.push_back(vertex(cx, cy));
        for (const auto& p : outline) v.push_back(vertex(p[0], p[1]));
        for (int i = 0; i < n; ++i) {
            const auto& a = outline[i];
            const auto& b = outline[(i + 1) % n];
            g3dm::Triangle t;
            t.index = {first, static_cast<uint16_t>(first + 1 + i), static_cast<uint16_t>(first + 1 + (i + 1) % n)};
            t.uv = {uv(cx, cy), uv(a[0], a[1]), uv(b[0], b[1])};
            faces.push_back(t);
            // The back, so the icon shows whichever way it turns.
            std::swap(t.index[1], t.index[2]);
            std::swap(t.uv[1], t.uv[2]);
            faces.push_back(t);
        }
    }
    return g3dm::Writer().Head().Coor(v).Tmap({material}).G3pf(faces).Bytes();
}

std::string FlatShape(const std::string& material, const Outline& outline, double depth = 0, double size = 0.27,
                      bool standing = false) {
    return FlatParts(material, {outline}, depth, size, standing);
}

std::string StandingShape(const std::string& material, const Outline& outline, double depth = 0) {
    return FlatShape(material, outline, depth, 0.27, true);
}

// A question mark: the hook as a band of short pieces, the stem and the dot.
std::vector<Outline> QuestionMark() {
    std::vector<Outline> parts;
    const double cx = 0, cy = -0.18, inner = 0.12, outer = 0.23;
    const int steps = 12;
    auto at = [&](double r, double degrees) {
        const double a = degrees * M_PI / 180;
        return std::array<double, 2>{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    for (int k = 0; k < steps; ++k) {
        // From the left, over the top, round to below the middle.
        const double a0 = 160 + 290.0 * k / steps, a1 = 160 + 290.0 * (k + 1) / steps;
        parts.push_back({at(inner, a0), at(outer, a0), at(outer, a1), at(inner, a1)});
    }
    parts.push_back({{-0.055, -0.01}, {0.055, -0.01}, {0.055, 0.15}, {-0.055, 0.15}});
    Outline dot;
    for (int i = 0; i < 10; ++i) dot.push_back({0.075 * std::cos(i * M_PI / 5), 0.3 + 0.075 * std::sin(i * M_PI / 5)});
    parts.push_back(dot);
    return parts;
}

// A solid of revolution about the model's Z axis (the axis an icon stands on, -Z up): `profile`
// gives (radius, height) from the bottom up in the same unit box as FlatShape. Every band has a face to
// each side, so an open cup shows its inside.
std::string Lathe(const std::string& material, const std::vector<std::array<double, 2>>& profile, int sides,
                  double size = 0.27) {
    std::vector<g3dm::FileVertex> v;
    for (const auto& p : profile)
        for (int j = 0; j < sides; ++j) {
            const double a = j * 2 * M_PI / sides;
            v.push_back({g3dm::Units(p[0] * std::cos(a) * size), g3dm::Units(p[0] * std::sin(a) * size),
                         g3dm::Units(-p[1] * size)});
        }
    std::vector<g3dm::Triangle> faces;
    const int rows = static_cast<int>(profile.size());
    auto at = [sides](int i, int j) { return static_cast<uint16_t>(i * sides + j % sides); };
    auto uv = [&](int i, int j) {
        return std::array<uint16_t, 2>{static_cast<uint16_t>(255 * j / sides), static_cast<uint16_t>(255 * i / (rows - 1))};
    };
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < sides; ++j) {
            for (const auto& tri : {std::array<std::array<int, 2>, 3>{{{i, j}, {i, j + 1}, {i + 1, j + 1}}},
                                    std::array<std::array<int, 2>, 3>{{{i, j}, {i + 1, j + 1}, {i + 1, j}}}}) {
                g3dm::Triangle t;
                for (int k = 0; k < 3; ++k) {
                    t.index[k] = at(tri[k][0], tri[k][1]);
                    t.uv[k] = uv(tri[k][0], tri[k][1]);
                }
                faces.push_back(t);
                std::swap(t.index[1], t.index[2]);
                std::swap(t.uv[1], t.uv[2]);
                faces.push_back(t);
            }
        }
    return g3dm::Writer().Head().Coor(v).Tmap({material}).G3pf(faces).Bytes();
}

std::vector<std::array<double, 2>> Ring(int n, double r, double phase = 0) {
    std::vector<std::array<double, 2>> out;
    for (int i = 0; i < n; ++i) {
        const double a = phase + i * 2 * M_PI / n;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

std::vector<std::array<double, 2>> Cog(int teeth, double r) {
    std::vector<std::array<double, 2>> out;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * M_PI / (teeth * 4);
        const double rr = (i % 4 < 2) ? r : r * 0.78;
        out.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return out;
}

void AddMenuModels(DataFiles& files) {
    // A chequered flag waving: each frame bends the cloth a little further along its wave.
    for (int f = 0; f < 20; ++f) {
        std::vector<std::array<double, 2>> cloth;
        for (int i = 0; i <= 8; ++i) cloth.push_back({-0.5 + i / 8.0, -0.35 + 0.06 * std::sin(f * M_PI / 10 + i * 0.8)});
        for (int i = 8; i >= 0; --i) cloth.push_back({-0.5 + i / 8.0, 0.35 + 0.06 * std::sin(f * M_PI / 10 + i * 0.8)});
        char name[40];
        std::snprintf(name, sizeof name, "models/menu/zaszlo%02d.g3d", f);
        Put(files, name, FlatShape("flag.bmp", cloth, 0, 0.25));
    }
    Put(files, "models/menu/icontime1.g3d", StandingShape("clock.bmp", Ring(16, 0.4)));
    Put(files, "models/menu/icontime2.g3d", StandingShape("stop2.bmp", {{-0.03, 0.02}, {0.0, -0.33}, {0.03, 0.02}}, -0.01));
    Put(files, "models/menu/coins.g3d", StandingShape("coin.bmp", Ring(12, 0.38)));
    // The cup: a foot, a stem with a knot, and an open bowl.
    Put(files, "models/menu/iconcareer.g3d",
        Lathe("szlap1.bmp", {{0.0, -0.7}, {0.3, -0.7}, {0.3, -0.63}, {0.1, -0.58}, {0.06, -0.43}, {0.12, -0.37},
                             {0.06, -0.31}, {0.12, -0.23}, {0.3, -0.09}, {0.38, 0.07}, {0.4, 0.2}},
              10, 0.2));
    Put(files, "models/menu/kerdojel.g3d", FlatParts("kerdojel.bmp", QuestionMark(), 0, 0.27, true));
    Put(files, "models/menu/iconcog1.g3d", FlatShape("cog.bmp", Cog(8, 0.45)));
    Put(files, "models/menu/iconcog2.g3d", FlatShape("cog.bmp", Cog(6, 0.3)));
    Put(files, "materials/flag.bmp", texbmp::CheckerBmp(32, 8, {232, 241, 255}, {11, 16, 32}));
    Put(files, "materials/clock.bmp", Shade({34, 211, 238}, 0.3));
    Put(files, "materials/stop2.bmp", Shade({255, 179, 0}, 0.2));
    Put(files, "materials/coin.bmp", Shade({255, 179, 0}, 0.4));
    Put(files, "materials/szlap1.bmp", Shade({255, 179, 0}, 0.35));
    Put(files, "materials/kerdojel.bmp", Shade({34, 211, 238}, 0.4));
    Put(files, "materials/cog.bmp", Shade({83, 114, 142}, 0.5));
    // The preview's shades: deep1 the lightest to deep8 the darkest, deep0 lighter still.
    for (int k = 0; k <= 8; ++k) {
        const double f = 1.0 - (k == 0 ? -0.1 : (k - 1) / 8.5);
        Put(files, "materials/deep" + std::to_string(k) + ".bmp",
            Shade({static_cast<uint8_t>(60 * f), static_cast<uint8_t>(200 * f), static_cast<uint8_t>(235 * f)}, 0.15));
    }
    Put(files, "materials/red.bmp", Shade({230, 40, 50}, 0.2));
}

}  // namespace

RacePageGeometry RacePageLayout(const Variant& v) {
    RacePageGeometry g{};
    if (v.landscape) {
        g = {52, 42, 148, 166, 19, 59, 6, 1, 149, 14, 217, 46, 173, 6, 56, 6, 72, 4, 54, 136, 226, 36, 210, 4, 286, 252, 192};
    } else {
        g = {60, 46, 138, 100, 23, 76, 6, 3, -18, 14, 174, 62, 216, 6, 192, 6, 208, 6, 194, 112, 140, 222, 288, 4, 206, 170, 110};
    }
    return g;
}

void AddMenuPages(DataFiles& files, const Variant& variant) {
    const Geometry g = RacePageLayout(variant);
    for (bool ship : {false, true}) {
        Canvas c(variant.width, variant.height);
        Backdrop(c, g, ship);
        PutSprite(files, ship ? "menu\\pg_ship_bg.spr" : "menu\\pg_track_bg.spr", c, 0, true);
    }
    {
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
        PutSprite(files, "menu\\pg_text.spr", c, 0, true);
    }
    {
        constexpr int kFrames = 8;  // ratings 0 to 7
        Canvas c(g.sliderW, kFrames * 12);
        Rating(c, c.Width(), 12, kFrames);
        PutSprite(files, "menu\\pg_rating.spr", c, 12, true);
    }
    {
        Canvas c(14, 6 * 14);
        Logos(c, 14);
        PutSprite(files, "menu\\pg_logos.spr", c, 14, true);
    }
    Put(files, "menu\\freerace.cut", "[MAIN]\n" + Line(0, "SET, EVENT, \"FREERACE\"") + Line(1, "START, FILE, \"menu/freetrack.cut\""));
    Put(files, "menu\\freetrack.cut", TrackScript(g, false));
    Put(files, "menu\\careertrack.cut", TrackScript(g, true));
    Put(files, "menu\\freeship.cut", ShipScript(g, false));
    Put(files, "menu\\careership.cut", ShipScript(g, true));
    AddMenuModels(files);
}

}  // namespace data
