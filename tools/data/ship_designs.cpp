#include "tools/data/ship_designs.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace data {
namespace {

using shipmesh::Mesh;
using shipmesh::P3;
using shipmesh::Paint;
using shipmesh::Section;

// Fewer sections for the farther levels: level 1 keeps every other inner section, level 2 the
// ends and the widest.
std::vector<Section> Level(const std::vector<Section>& s, int level) {
    if (level == 0 || s.size() <= 3) return s;
    std::vector<Section> out;
    size_t widest = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].w > s[widest].w) widest = i;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool end = i == 0 || i + 1 == s.size();
        if (end || (level == 1 && i % 2 == 1) || (level == 2 && i == widest)) out.push_back(s[i]);
    }
    return out;
}

int Corners(int level) { return level == 2 ? 4 : 6; }

// A glass canopy on the hull top at height y: a base from z0 to z1, `w` half wide, rising `h`.
void Canopy(Mesh& m, double y, double z0, double z1, double w, double h) {
    const double mid = z0 + (z1 - z0) * 0.35;
    m.Block({P3{-w, y, z0}, P3{w, y, z0}, P3{w * 0.8, y, z1}, P3{-w * 0.8, y, z1}, P3{-w * 0.55, y - h, mid},
             P3{w * 0.55, y - h, mid}, P3{w * 0.3, y - h * 0.6, z1 - (z1 - z0) * 0.15},
             P3{-w * 0.3, y - h * 0.6, z1 - (z1 - z0) * 0.15}},
            Paint::Glass);
}

// Ship 1: a cheap stubby pod with stub wings and one engine.
void DriftHopper(Mesh& m, int level) {
    m.Loft(Level({{-0.72, 0.30, 0.17, 0.13}, {-0.42, 0.36, 0.23, 0.16}, {0.02, 0.36, 0.23, 0.16}, {0.42, 0.27, 0.16, 0.12},
                  {0.72, 0.13, 0.07, 0.07}, {0.84, 0, 0, 0}},
                 level),
           Paint::Hull, Paint::Trim, false, 0, Corners(level));
    m.Wing({{{0.3, -0.45}, {0.64, -0.38}, {0.64, -0.12}, {0.3, 0.04}}}, 0.03, level == 2 ? 0.02 : 0.06, Paint::Trim);
    m.Loft({{-0.95, 0.17, 0.13, 0.13, -0.02}, {-0.62, 0.2, 0.15, 0.15, -0.02}}, Paint::Trim, Paint::Glow, false, 0,
           Corners(level));
    if (level < 2) Canopy(m, -0.2, -0.2, 0.34, 0.17, 0.15);
    if (level == 0) m.Fin(0.64, {{{-0.38, 0.0}, {-0.12, 0.0}, {-0.2, -0.14}, {-0.38, -0.14}}}, 0.04, Paint::Hull);
}

// Ship 2: a plain dart with straight wings and twin engine pods.
void SwiftMk2(Mesh& m, int level) {
    m.Loft(Level({{-0.8, 0.22, 0.14, 0.12}, {-0.4, 0.26, 0.18, 0.13}, {0.1, 0.24, 0.17, 0.12}, {0.5, 0.15, 0.1, 0.08},
                  {0.88, 0.05, 0.035, 0.035}, {1.0, 0, 0, 0}},
                 level),
           Paint::Hull, Paint::Trim, false, 0, Corners(level));
    m.Wing({{{0.22, -0.56}, {0.74, -0.5}, {0.74, -0.22}, {0.22, 0.02}}}, 0.02, level == 2 ? 0.02 : 0.05, Paint::Hull);
    m.Loft(Level({{-0.96, 0.1, 0.09, 0.09, 0.02}, {-0.5, 0.115, 0.1, 0.1, 0.02}, {-0.16, 0.06, 0.05, 0.05, 0.02}}, level),
           Paint::Trim, Paint::Glow, true, 0.36, Corners(level));
    if (level < 2) Canopy(m, -0.17, -0.05, 0.45, 0.15, 0.14);
    if (level == 0)
        m.Wing({{{0.72, -0.54}, {0.8, -0.54}, {0.8, -0.2}, {0.72, -0.2}}}, 0.0, 0.1, Paint::Trim);  // wing-tip rails
}

// Ship 3: sleek, with swept wings and two canted tail fins.
void KestrelGt(Mesh& m, int level) {
    m.Loft(Level({{-0.86, 0.2, 0.12, 0.1}, {-0.5, 0.24, 0.16, 0.11}, {0.0, 0.21, 0.15, 0.1}, {0.5, 0.12, 0.09, 0.07},
                  {0.95, 0.035, 0.025, 0.02}, {1.12, 0, 0, 0}},
                 level),
           Paint::Hull, Paint::Trim, false, 0, Corners(level));
    m.Wing({{{0.2, -0.18}, {0.78, -0.74}, {0.78, -0.9}, {0.2, -0.72}}}, 0.03, level == 2 ? 0.02 : 0.04, Paint::Trim);
    m.Fin(0.17, {{{-0.84, -0.1}, {-0.52, -0.12}, {-0.76, -0.46}, {-0.94, -0.46}}}, 0.035, Paint::Hull, 0.45);
    m.Loft({{-1.0, 0.14, 0.1, 0.09}, {-0.76, 0.16, 0.11, 0.1}}, Paint::Trim, Paint::Glow, false, 0, Corners(level));
    if (level < 2) Canopy(m, -0.15, -0.1, 0.42, 0.13, 0.13);
    if (level == 0) m.Wing({{{0.08, 0.42}, {0.24, 0.34}, {0.24, 0.28}, {0.08, 0.26}}}, 0.02, 0.02, Paint::Trim);
}

// Ship 4: wide and heavy, two armoured pods joined by a deep wing round a short cockpit.
void Bulwark(Mesh& m, int level) {
    m.Loft(Level({{-0.86, 0.15, 0.15, 0.15}, {-0.5, 0.18, 0.18, 0.17}, {0.3, 0.17, 0.17, 0.16}, {0.68, 0.11, 0.11, 0.1},
                  {0.86, 0.04, 0.04, 0.04}},
                 level),
           Paint::Hull, Paint::Glow, true, 0.38, Corners(level));
    m.Loft(Level({{-0.72, 0.2, 0.2, 0.12}, {0.2, 0.22, 0.22, 0.12}, {0.6, 0.12, 0.12, 0.08}, {0.76, 0, 0, 0}}, level),
           Paint::Hull, Paint::Trim, false, 0, Corners(level));
    m.Wing({{{0.0, -0.56}, {0.36, -0.56}, {0.36, 0.16}, {0.0, 0.3}}}, 0.04, level == 2 ? 0.04 : 0.09, Paint::Trim);
    if (level < 2) Canopy(m, -0.21, -0.15, 0.38, 0.17, 0.13);
    if (level == 0) {
        m.Fin(0, {{{-0.72, -0.2}, {-0.32, -0.2}, {-0.55, -0.4}, {-0.76, -0.4}}}, 0.06, Paint::Trim);
        m.Fin(0.38, {{{-0.55, -0.17}, {-0.2, -0.17}, {-0.35, -0.27}, {-0.55, -0.27}}}, 0.05, Paint::Trim);
    }
}

// Ship 5: a long needle round one big engine, small tail deltas and canards.
void ViperX(Mesh& m, int level) {
    m.Loft(Level({{-0.92, 0.16, 0.12, 0.1}, {-0.6, 0.2, 0.15, 0.11}, {-0.1, 0.15, 0.12, 0.09}, {0.5, 0.085, 0.065, 0.05},
                  {1.05, 0.022, 0.016, 0.016}, {1.28, 0, 0, 0}},
                 level),
           Paint::Hull, Paint::Trim, false, 0, Corners(level));
    m.Wing({{{0.15, -0.3}, {0.58, -0.8}, {0.58, -0.92}, {0.15, -0.86}}}, 0.02, level == 2 ? 0.02 : 0.035, Paint::Trim);
    m.Loft({{-1.08, 0.2, 0.17, 0.17}, {-0.72, 0.21, 0.18, 0.18}, {-0.5, 0.14, 0.12, 0.12}}, Paint::Trim, Paint::Glow,
           false, 0, Corners(level));
    m.Fin(0, {{{-0.72, -0.14}, {-0.42, -0.14}, {-0.78, -0.46}, {-0.92, -0.46}}}, 0.035, Paint::Hull);
    if (level < 2) Canopy(m, -0.12, 0.0, 0.55, 0.1, 0.11);
    if (level == 0) m.Wing({{{0.06, 0.58}, {0.27, 0.47}, {0.27, 0.41}, {0.06, 0.38}}}, 0.01, 0.025, Paint::Trim);
}

// Ship 6: a broad delta with wing-tip fins and three engines.
void ZenithPrime(Mesh& m, int level) {
    m.Loft(Level({{-0.8, 0.2, 0.15, 0.12}, {-0.3, 0.24, 0.2, 0.13}, {0.3, 0.18, 0.15, 0.1}, {0.8, 0.07, 0.05, 0.04},
                  {1.06, 0, 0, 0}},
                 level),
           Paint::Hull, Paint::Trim, false, 0, Corners(level));
    m.Wing({{{0.15, 0.46}, {0.82, -0.68}, {0.82, -0.86}, {0.15, -0.8}}}, 0.04, level == 2 ? 0.03 : 0.05, Paint::Hull);
    m.Fin(0.8, {{{-0.86, 0.0}, {-0.5, 0.0}, {-0.68, -0.36}, {-0.92, -0.36}}}, 0.04, Paint::Trim, 0.12);
    m.Loft({{-0.98, 0.13, 0.11, 0.11, -0.02}, {-0.72, 0.14, 0.12, 0.12, -0.02}}, Paint::Trim, Paint::Glow, false, 0,
           Corners(level));
    if (level < 2) {
        m.Loft({{-0.94, 0.09, 0.075, 0.075, 0.04}, {-0.6, 0.1, 0.085, 0.085, 0.04}}, Paint::Trim, Paint::Glow, true, 0.33,
               Corners(level));
        Canopy(m, -0.19, -0.25, 0.4, 0.16, 0.16);
    }
    if (level == 0) m.Fin(0, {{{-0.75, -0.18}, {-0.4, -0.2}, {-0.62, -0.38}, {-0.8, -0.38}}}, 0.03, Paint::Trim);
}

}  // namespace

shipmesh::Mesh ShipDesign(int ship, int level) {
    Mesh m;
    switch (ship) {
        case 1: DriftHopper(m, level); break;
        case 2: SwiftMk2(m, level); break;
        case 3: KestrelGt(m, level); break;
        case 4: Bulwark(m, level); break;
        case 5: ViperX(m, level); break;
        case 6: ZenithPrime(m, level); break;
        default: throw std::invalid_argument("no ship " + std::to_string(ship));
    }
    return m;
}

double ShipScale(int ship) {
    // The camera, held within 1.6 of the tube's axis, swings past a neighbour's centre 1.0 out
    // at 0.6: the hull keeps its near distance (0.125) and a little more from it.
    constexpr double kHalfSpan = 0.42;
    constexpr double kHalfLength = 0.75;
    shipmesh::P3 low, high;
    ShipDesign(ship, 0).Bounds(low, high);
    const double halfSpan = std::max(-low[0], high[0]), halfLength = (high[2] - low[2]) / 2;
    return std::min(kHalfSpan / halfSpan, kHalfLength / halfLength);
}

}  // namespace data
