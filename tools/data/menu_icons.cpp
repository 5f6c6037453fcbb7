// The main menu's 3D icons as small solids: a chequered flag on a pole, a stopwatch, a coin, a
// star award, a question mark, two gears and a film reel. Every corner takes its shade from the
// way the surface faces a light above, left and in front, as a place along its paint's ramp in
// the icon's texture: round parts shade smoothly across their faces and flat ones evenly, so the
// flat renderer shows form without facets. Each icon is built for the way the menu turns it: the
// coin and the star turn in the picture's plane, so they face the camera; the gears and the reel
// turn about the vertical, so they lie flat.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/data/bytes.h"
#include "tools/data/menus.h"
#include "tools/writers/g3dm_writer.h"

namespace data::menu {

namespace {

using P3 = std::array<double, 3>;  // x right, y up, z toward the camera, in the picture's frame
using P2 = std::array<double, 2>;

P3 Sub(P3 a, P3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 Cross(P3 a, P3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Dot(P3 a, P3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Each paint a row of kCell texels; along it the shade ramps over kShades steps (the 8-bit
// texture holds six paints of 40 colours), from a deep shadow to a light touched by white.
constexpr int kShades = 40, kCell = 8, kSide = 64;
// The lightness range of a paint: where along its ramp the darkest and the brightest face sit.
using Range = std::pair<double, double>;

class Solid {
public:
    // A face whose corners run counter-clockwise seen from outside; `inside` is any point behind
    // it and fixes the order when the caller's runs the other way.
    void Face(std::vector<P3> corners, P3 inside, int paint) {
        P3 centre{0, 0, 0};
        for (const P3& p : corners)
            for (int k = 0; k < 3; ++k) centre[k] += p[k] / static_cast<double>(corners.size());
        const P3 n = Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0]));
        if (Dot(n, Sub(centre, inside)) < 0) std::reverse(corners.begin(), corners.end());
        faces_.push_back({std::move(corners), paint});
    }
    // A convex outline in the picture's plane, from z0 to z1; without its front face where
    // another part lies on it (coplanar faces would fight over the depth).
    void Prism(const std::vector<P2>& outline, double z0, double z1, int paint, int sidePaint = -1, bool front = true) {
        P3 inside{0, 0, (z0 + z1) / 2};
        for (const P2& p : outline) inside[0] += p[0] / outline.size(), inside[1] += p[1] / outline.size();
        std::vector<P3> frontFace, back;
        for (const P2& p : outline) frontFace.push_back({p[0], p[1], z1}), back.push_back({p[0], p[1], z0});
        if (front) Face(frontFace, inside, paint);
        Face(back, inside, paint);
        const size_t n = outline.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            Face({frontFace[i], frontFace[j], back[j], back[i]}, inside, sidePaint < 0 ? paint : sidePaint);
        }
    }
    // A convex outline raised to a point: a faceted cap from z0 up to the apex at z1.
    void Pyramid(const std::vector<P2>& outline, P2 apex, double z0, double z1, int paint) {
        const P3 top{apex[0], apex[1], z1}, inside{apex[0], apex[1], z0 - 1};
        for (size_t i = 0; i < outline.size(); ++i) {
            const P2 &a = outline[i], &b = outline[(i + 1) % outline.size()];
            Face({{a[0], a[1], z0}, {b[0], b[1], z0}, top}, inside, paint);
        }
    }
    // The same solid turned so that the picture's vertical becomes its axis (for parts that lie
    // flat): every point (x, y, z) becomes (x, z, -y).
    void LayFlat() {
        for (auto& f : faces_)
            for (P3& p : f.corners) p = {p[0], p[2], -p[1]};
    }
    void Move(P3 by) {
        for (auto& f : faces_)
            for (P3& p : f.corners)
                for (int k = 0; k < 3; ++k) p[k] += by[k];
    }
    void Add(const Solid& other) { faces_.insert(faces_.end(), other.faces_.begin(), other.faces_.end()); }

    // The model file: `standing` icons are stood up by the menu (model +Z up, -Y toward the
    // camera), the others are shown as they lie (model -Y up, -Z toward the camera). A corner's
    // shade follows the faces that meet there and bend less than 40 degrees from its own, so a
    // curved part reads round; `ranges` narrows a paint's lightness (a flag's white stays white).
    std::string Bytes(const std::string& texture, double scale, bool standing, P3 towardLight = {-0.45, 0.7, 0.55},
                      std::map<int, Range> ranges = {}) const {
        const P3 light = Unit(towardLight);
        std::vector<P3> normals;
        std::map<std::array<long, 3>, std::vector<size_t>> at;
        auto key = [](const P3& p) {
            return std::array<long, 3>{std::lround(p[0] * 1e5), std::lround(p[1] * 1e5), std::lround(p[2] * 1e5)};
        };
        for (size_t i = 0; i < faces_.size(); ++i) {
            const auto& c = faces_[i].corners;
            normals.push_back(Unit(Cross(Sub(c[1], c[0]), Sub(c[2], c[0]))));
            for (const P3& p : c) at[key(p)].push_back(i);
        }
        std::vector<g3dm::FileVertex> vertices;
        std::vector<g3dm::Triangle> triangles;
        std::vector<g3dm::Quad> quads;
        for (size_t i = 0; i < faces_.size(); ++i) {
            const auto& f = faces_[i];
            const Range range = ranges.count(f.paint) ? ranges.at(f.paint) : Range{0.0, 1.0};
            auto vertex = [&](const P3& p) -> g3dm::FileVertex {
                const double x = p[0] * scale, y = p[1] * scale, z = p[2] * scale;
                return standing ? g3dm::FileVertex{g3dm::Units(x), g3dm::Units(-z), g3dm::Units(y)}
                                : g3dm::FileVertex{g3dm::Units(x), g3dm::Units(-y), g3dm::Units(-z)};
            };
            std::vector<std::array<uint16_t, 2>> uv;
            for (size_t k = 0; k < f.corners.size(); ++k) {
                P3 n{0, 0, 0};
                for (size_t g : at[key(f.corners[k])])
                    if (Dot(normals[g], normals[i]) > 0.766)
                        for (int d = 0; d < 3; ++d) n[d] += normals[g][d];
                const double lit = std::clamp((Dot(Unit(n), light) + 0.45) / 1.45, 0.0, 1.0);
                const double u = range.first + (range.second - range.first) * lit;
                // A small ring of texels in the paint's row: no corner shares another's place.
                const double a = 2 * M_PI * k / f.corners.size();
                const double tu = std::clamp(u * (kSide - 2) + 1 + 0.5 * std::cos(a), 0.5, kSide - 0.5);
                const double tv = f.paint * kCell + kCell / 2.0 + 2 * std::sin(a);
                uv.push_back({static_cast<uint16_t>(std::lround(tu * 4)), static_cast<uint16_t>(std::lround(tv * 4))});
            }
            const auto first = static_cast<uint16_t>(vertices.size());
            for (const P3& p : f.corners) vertices.push_back(vertex(p));
            if (f.corners.size() == 4) {
                g3dm::Quad q;
                for (int k = 0; k < 4; ++k) q.index[k] = static_cast<uint16_t>(first + k), q.uv[k] = uv[k];
                quads.push_back(q);
                continue;
            }
            for (size_t k = 1; k + 1 < f.corners.size(); ++k) {
                g3dm::Triangle t;
                const size_t corner[3] = {0, k, k + 1};
                for (int c = 0; c < 3; ++c) t.index[c] = static_cast<uint16_t>(first + corner[c]), t.uv[c] = uv[corner[c]];
                triangles.push_back(t);
            }
        }
        g3dm::Writer w;
        w.Head().Coor(vertices).Tmap({texture});
        if (!triangles.empty()) w.G3pf(triangles);
        if (!quads.empty()) w.G4pf(quads);
        return w.Bytes();
    }

private:
    static P3 Unit(P3 v) {
        const double l = std::sqrt(Dot(v, v));
        return l > 0 ? P3{v[0] / l, v[1] / l, v[2] / l} : v;
    }
    struct Poly {
        std::vector<P3> corners;
        int paint;
    };
    std::vector<Poly> faces_;
};

std::vector<P2> Circle(int n, double r, P2 at = {0, 0}, double phase = 0) {
    std::vector<P2> out;
    for (int i = 0; i < n; ++i) {
        const double a = phase + 2 * M_PI * i / n;
        out.push_back({at[0] + r * std::cos(a), at[1] + r * std::sin(a)});
    }
    return out;
}

// A band from radius r0 to r1 round `at` in the picture's plane, from angle a0 to a1 in `n`
// pieces, from z0 to z1: one surface, without walls between the pieces (walls inside a solid
// show through as specks along its seams). An open arc gets an end wall at each end.
void Arc(Solid& s, int n, P2 at, double r0, double r1, double a0, double a1, double z0, double z1, int paint) {
    const bool closed = std::abs(std::abs(a1 - a0) - 2 * M_PI) < 1e-9;
    auto p = [&](double r, int i, double z) {
        const double a = a0 + (a1 - a0) * i / n;
        return P3{at[0] + r * std::cos(a), at[1] + r * std::sin(a), z};
    };
    for (int i = 0; i < n; ++i) {
        const double mid = a0 + (a1 - a0) * (i + 0.5) / n, rm = (r0 + r1) / 2;
        const P3 inside{at[0] + rm * std::cos(mid), at[1] + rm * std::sin(mid), (z0 + z1) / 2};
        s.Face({p(r0, i, z1), p(r1, i, z1), p(r1, i + 1, z1), p(r0, i + 1, z1)}, inside, paint);
        s.Face({p(r0, i, z0), p(r1, i, z0), p(r1, i + 1, z0), p(r0, i + 1, z0)}, inside, paint);
        s.Face({p(r1, i, z0), p(r1, i, z1), p(r1, i + 1, z1), p(r1, i + 1, z0)}, inside, paint);
        if (r0 > 0) s.Face({p(r0, i, z0), p(r0, i, z1), p(r0, i + 1, z1), p(r0, i + 1, z0)}, inside, paint);
    }
    if (closed) return;
    for (int end : {0, n}) {
        const int next = end ? n - 1 : 1;
        const P3 inside = p((r0 + r1) / 2, next, (z0 + z1) / 2);
        s.Face({p(r0, end, z0), p(r1, end, z0), p(r1, end, z1), p(r0, end, z1)}, inside, paint);
    }
}

void Ring(Solid& s, int n, double r0, double r1, double z0, double z1, int paint) {
    Arc(s, n, {0, 0}, r0, r1, 0, 2 * M_PI, z0, z1, paint);
}

// An outline every point of which sees `centre` (a gear's), from z0 to z1: the faces are fans
// round the centre, so the outline need not be convex.
void FanPrism(Solid& s, const std::vector<P2>& outline, P2 centre, double z0, double z1, int paint) {
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const P2 &a = outline[i], &b = outline[(i + 1) % n];
        const P3 inside{(a[0] + b[0] + centre[0]) / 3, (a[1] + b[1] + centre[1]) / 3, (z0 + z1) / 2};
        s.Face({{centre[0], centre[1], z1}, {a[0], a[1], z1}, {b[0], b[1], z1}}, inside, paint);
        s.Face({{centre[0], centre[1], z0}, {a[0], a[1], z0}, {b[0], b[1], z0}}, inside, paint);
        s.Face({{a[0], a[1], z0}, {a[0], a[1], z1}, {b[0], b[1], z1}, {b[0], b[1], z0}}, {centre[0], centre[1], (z0 + z1) / 2},
               paint);
    }
}

// A five-pointed star, outer radius r, point up.
std::vector<P2> StarPoints(double r, double inner) {
    std::vector<P2> out;
    for (int i = 0; i < 10; ++i) {
        const double a = M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * inner : r;
        out.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return out;
}

// A faceted star: each point two facets rising to the middle, front and back.
void Star(Solid& s, double r, double inner, double z0, double zEdge, double zApex, int paint) {
    const std::vector<P2> p = StarPoints(r, inner);
    const P3 front{0, 0, zApex}, back{0, 0, z0 - (zApex - zEdge)};
    for (size_t i = 0; i < p.size(); ++i) {
        const P2 &a = p[i], &b = p[(i + 1) % p.size()];
        s.Face({{a[0], a[1], zEdge}, {b[0], b[1], zEdge}, front}, {0, 0, z0}, paint);
        s.Face({{a[0], a[1], z0}, {b[0], b[1], z0}, back}, {0, 0, zEdge}, paint);
        s.Face({{a[0], a[1], zEdge}, {b[0], b[1], zEdge}, {b[0], b[1], z0}, {a[0], a[1], z0}}, {0, 0, (z0 + zEdge) / 2},
               paint);
    }
}

// Paint rows of every icon texture.
enum Paint { kGold, kSteel, kWhite, kBlack, kAccent, kDark };

std::string IconTexture(const std::array<texbmp::Rgb, 6>& paints) {
    std::vector<texbmp::Rgb> palette;
    for (const texbmp::Rgb& c : paints)
        for (int s = 0; s < kShades; ++s) {
            const double f = 0.32 + 0.9 * s / (kShades - 1);
            auto ch = [&](int v) {
                const double lit = v * std::min(f, 1.0) + (f > 1.0 ? (255 - v) * (f - 1.0) * 2.0 : 0.0);
                return static_cast<uint8_t>(std::clamp(lit, 0.0, 255.0));
            };
            palette.push_back({ch(c.r), ch(c.g), ch(c.b)});
        }
    std::string pixels;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int paint = std::min(y / kCell, 5), shade = x * kShades / kSide;
            pixels += static_cast<char>(paint * kShades + shade);
        }
    return texbmp::Bmp8(kSide, kSide, palette, pixels);
}

// The flag's cloth at frame f: 8 x 4 chequers waving away from the pole.
Solid Flag(int frame) {
    Solid s;
    constexpr int kAcross = 8, kDown = 4;
    const double left = -0.36, right = 0.46, top = 0.5, bottom = 0.08;
    auto at = [&](int i, int j) -> P3 {
        const double u = static_cast<double>(i) / kAcross;
        const double x = left + (right - left) * u;
        const double wave = 0.09 * u * std::sin(frame * M_PI / 10 - u * 5.0);
        const double sag = 0.04 * u * u;
        return {x - 0.05 * u * std::abs(std::sin(frame * M_PI / 10 - u * 5.0)), top - (top - bottom) * j / kDown - sag, wave};
    };
    for (int i = 0; i < kAcross; ++i)
        for (int j = 0; j < kDown; ++j) {
            const P3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            const int paint = (i + j) % 2 ? kBlack : kWhite;
            // Both sides of the cloth, each with its own shade.
            s.Face({a, d, c, b}, {a[0], a[1], a[2] - 1}, paint);
            s.Face({a, b, c, d}, {a[0], a[1], a[2] + 1}, paint);
        }
    // The pole and its golden knob.
    Solid pole;
    pole.Prism(Circle(6, 0.025), -0.46, 0.56, kSteel);
    pole.LayFlat();
    pole.Move({left - 0.03, 0.05, 0});
    Solid knob;
    knob.Prism(Circle(8, 0.05), -0.04, 0.04, kGold);
    knob.Move({left - 0.03, 0.62, 0});
    Solid out;
    out.Add(s);
    out.Add(pole);
    out.Add(knob);
    return out;
}

}  // namespace

void AddMenuIcons(DataFiles& files, const Variant& v) {
    // The landscape window is lower: its icons are smaller.
    const double size = v.landscape ? 0.2 : 0.25;
    for (int f = 0; f < 20; ++f) {
        char name[40];
        std::snprintf(name, sizeof name, "models/menu/zaszlo%02d.g3d", f);
        // The cloth's chequers keep to white and black however it waves.
        Put(files, name,
            Flag(f).Bytes("flag.bmp", v.landscape ? size : size * 1.2, false, {-0.45, 0.7, 0.55},
                          {{kWhite, {0.62, 0.76}}, {kBlack, {0.5, 0.76}}}));
    }
    // The stopwatch: a case with a rim and a glass face, ticks, the crown and its two lugs.
    {
        Solid s;
        s.Prism(Circle(28, 0.36), -0.07, 0.05, kSteel, -1, false);
        Ring(s, 28, 0.3, 0.37, 0.05, 0.1, kGold);
        {
            std::vector<P3> face;
            for (const P2& p : Circle(28, 0.3)) face.push_back({p[0], p[1], 0.05});
            s.Face(face, {0, 0, 0}, kWhite);
        }
        for (int i = 0; i < 12; ++i) {
            const double a = M_PI / 2 - i * M_PI / 6, r0 = i % 3 ? 0.25 : 0.21, w = i % 3 ? 0.012 : 0.022;
            const P2 c{std::cos(a), std::sin(a)}, t{-std::sin(a), std::cos(a)};
            s.Prism({{c[0] * r0 - t[0] * w, c[1] * r0 - t[1] * w}, {c[0] * 0.28 - t[0] * w, c[1] * 0.28 - t[1] * w},
                     {c[0] * 0.28 + t[0] * w, c[1] * 0.28 + t[1] * w}, {c[0] * r0 + t[0] * w, c[1] * r0 + t[1] * w}},
                    0.05, 0.075, kBlack);
        }
        s.Prism({{-0.04, 0.35}, {0.04, 0.35}, {0.04, 0.43}, {-0.04, 0.43}}, -0.04, 0.02, kGold);
        s.Prism({{-0.08, 0.43}, {0.08, 0.43}, {0.08, 0.5}, {-0.08, 0.5}}, -0.05, 0.03, kAccent);
        for (int side : {-1, 1}) {
            const double a = M_PI / 2 - side * M_PI / 4;
            const P2 c{0.4 * std::cos(a), 0.4 * std::sin(a)};
            s.Prism(Circle(6, 0.04, c, a), -0.04, 0.02, kAccent);
        }
        s.Prism(Circle(8, 0.03), 0.05, 0.13, kAccent);
        s.Move({0, -0.02, 0});
        Put(files, "models/menu/icontime1.g3d", s.Bytes("clock.bmp", size, true));
        // The hand, at seven seconds past, over the face.
        Solid hand;
        const double a = M_PI / 2 - 0.75;
        const P2 d{std::cos(a), std::sin(a)}, t{-std::sin(a), std::cos(a)};
        hand.Prism({{-d[0] * 0.06 - t[0] * 0.02, -d[1] * 0.06 - t[1] * 0.02}, {d[0] * 0.26, d[1] * 0.26},
                    {-d[0] * 0.06 + t[0] * 0.02, -d[1] * 0.06 + t[1] * 0.02}},
                   0.1, 0.12, kAccent);
        hand.Move({0, -0.02, 0});
        Put(files, "models/menu/icontime2.g3d", hand.Bytes("stop2.bmp", size, true));
    }
    // The career's coins, face to the camera (they turn in the picture's plane): a gold coin
    // with a milled edge, a raised rim and a faceted star, and a silver one behind it.
    {
        auto coin = [](double r, int face, int edge) {
            Solid c;
            c.Prism(Circle(28, r), -0.05, 0.03, face, edge);
            Ring(c, 28, r * 0.8, r, 0.03, 0.07, edge == kAccent ? kGold : kWhite);
            return c;
        };
        Solid s = coin(0.34, kAccent, kAccent);
        Star(s, 0.2, 0.45, 0.03, 0.05, 0.12, kGold);
        Solid behind = coin(0.28, kSteel, kSteel);
        behind.Move({0.22, 0.2, -0.16});
        s.Add(behind);
        s.Move({-0.06, -0.06, 0});
        Put(files, "models/menu/coins.g3d", s.Bytes("coin.bmp", size, true));
    }
    // The records' award (also the cup's on the win page): a faceted star in a ring, face to the
    // camera, since it turns in the picture's plane.
    {
        Solid s;
        Star(s, 0.42, 0.46, -0.05, 0.0, 0.14, kGold);
        Ring(s, 32, 0.44, 0.5, -0.05, 0.04, kAccent);
        Put(files, "models/menu/iconcareer.g3d", s.Bytes("szlap1.bmp", size, true));
    }
    // The question mark: a hook of short pieces, the stem and the dot, all solid.
    {
        Solid s;
        const double cx = 0, cy = 0.2, inner = 0.1, outer = 0.22, z0 = -0.06, z1 = 0.06;
        // From the left, over the top, round to below the middle (counter-clockwise is up).
        Arc(s, 14, {cx, cy}, inner, outer, 200 * M_PI / 180, -90 * M_PI / 180, z0, z1, kAccent);
        s.Prism({{-0.06, -0.14}, {0.06, -0.14}, {0.06, 0.02}, {-0.06, 0.02}}, z0, z1, kAccent);
        s.Prism(Circle(14, 0.075, {0, -0.3}), z0, z1, kAccent);
        Put(files, "models/menu/kerdojel.g3d", s.Bytes("kerdojel.bmp", size, true));
    }
    // The gears lie flat: the menu turns them about the vertical and looks up at them (so their
    // light comes from below). Each has
    // a hub on both faces; the two stand where the menu puts them, their teeth meeting.
    const P3 kFromBelow{-0.45, -0.7, 0.55};
    auto gear = [](int teeth, double r) {
        Solid s;
        // One outline, teeth and roots, so the body has no seams.
        std::vector<P2> outline;
        auto p = [](double rr, double aa) { return P2{rr * std::cos(aa), rr * std::sin(aa)}; };
        for (int i = 0; i < teeth; ++i) {
            const double a = 2 * M_PI * i / teeth, half = M_PI / teeth * 0.45, tip = half * 0.6;
            outline.push_back(p(r * 0.8, a - half));
            outline.push_back(p(r, a - tip));
            outline.push_back(p(r, a + tip));
            outline.push_back(p(r * 0.8, a + half));
            outline.push_back(p(r * 0.8, a + M_PI / teeth));
        }
        FanPrism(s, outline, {0, 0}, -0.05, 0.05, kSteel);
        s.Prism(Circle(16, r * 0.35), -0.08, 0.08, kAccent);
        s.Prism(Circle(8, r * 0.12), -0.09, 0.09, kDark);
        s.LayFlat();
        return s;
    };
    Put(files, "models/menu/iconcog1.g3d", gear(10, 0.42).Bytes("cog.bmp", size * 1.08, false, kFromBelow));
    Put(files, "models/menu/iconcog2.g3d", gear(7, 0.3).Bytes("cog.bmp", size * 1.08, false, kFromBelow));
    // The credits' film reel lies and turns as the gears do: a spool of film between two
    // flanges of five spokes, the hub with its spindle hole through the middle.
    {
        Solid s;
        const double r = 0.44;
        for (const double z : {0.05, -0.08}) {
            Ring(s, 28, r * 0.82, r, z, z + 0.03, kAccent);
            for (int k = 0; k < 5; ++k) {
                const double a = M_PI / 2 + 2 * M_PI * k / 5;
                const P2 d{std::cos(a), std::sin(a)}, t{-std::sin(a), std::cos(a)};
                auto at = [&](double along, double across) { return P2{d[0] * along + t[0] * across, d[1] * along + t[1] * across}; };
                s.Prism({at(0.1, -0.045), at(r * 0.84, -0.075), at(r * 0.84, 0.075), at(0.1, 0.045)}, z + 0.003, z + 0.025,
                        kSteel);
            }
        }
        s.Prism(Circle(28, r * 0.8), -0.05, 0.05, kWhite);
        s.Prism(Circle(16, 0.13), -0.1, 0.1, kGold);
        s.Prism(Circle(8, 0.045), -0.11, 0.11, kDark);
        s.LayFlat();
        Put(files, "models/menu/iconcredits.g3d", s.Bytes("reel.bmp", size * 1.08, false, kFromBelow));
    }

    const texbmp::Rgb gold{255, 184, 28}, steel{150, 176, 200}, white{232, 241, 255}, black{22, 28, 44};
    Put(files, "materials/flag.bmp", IconTexture({gold, steel, white, black, {34, 211, 238}, {11, 16, 32}}));
    Put(files, "materials/clock.bmp", IconTexture({gold, {70, 90, 112}, white, black, {34, 211, 238}, {11, 16, 32}}));
    Put(files, "materials/stop2.bmp", IconTexture({gold, steel, white, black, {255, 77, 109}, {11, 16, 32}}));
    Put(files, "materials/coin.bmp", IconTexture({gold, steel, white, black, {200, 130, 10}, {11, 16, 32}}));
    Put(files, "materials/szlap1.bmp", IconTexture({gold, steel, white, black, {224, 64, 251}, {11, 16, 32}}));
    Put(files, "materials/kerdojel.bmp", IconTexture({gold, steel, white, black, {34, 211, 238}, {11, 16, 32}}));
    Put(files, "materials/reel.bmp", IconTexture({gold, {90, 110, 135}, {120, 62, 24}, black, {224, 64, 251}, {40, 52, 70}}));
    Put(files, "materials/cog.bmp", IconTexture({gold, steel, white, black, {255, 179, 0}, {40, 52, 70}}));
}

}  // namespace data::menu
