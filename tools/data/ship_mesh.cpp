/*
 * Builds ship hulls as lists of flat faces and writes them out as a G3DM model. Loft, Wing, Fin
 * and Block turn their shapes into quads and pass each one through Add; Wing and Fin do this by
 * building eight-corner blocks for Block. Add drops repeated corners and winds each face so that
 * its normal points away from a given inside point. Bytes then walks the stored faces once. For
 * each face it picks a skin region from the paint and the direction the face points, maps the
 * corners into that region and emits a triangle or a quad.
 */
#include "tools/data/ship_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tools/writers/g3dm_writer.h"

namespace data::shipmesh {
namespace {

P3 Sub(P3 a, P3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 Cross(P3 a, P3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Dot(P3 a, P3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Corners whose summed absolute difference is under 1e-9 count as one, which lets Add merge the
// corners of a zero-size section.
bool Same(P3 a, P3 b) { return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 1e-9; }

// The mean of the points; an empty list gives the origin.
P3 Centre(const std::vector<P3>& points) {
    P3 c{0, 0, 0};
    for (const P3& p : points)
        for (int k = 0; k < 3; ++k) c[k] += p[k] / static_cast<double>(points.size());
    return c;
}

// Corners run round the section in order (left, upper, right, lower), so consecutive entries share
// an edge. y - top lies above the centre because y points down. The diamond ignores shoulder; the
// hexagon's upper and lower corners sit at w * shoulder, which is 0.3 out for w 0.5 with the
// default 0.6.
std::vector<P3> Ring(const Section& s, int corners) {
    const double sw = s.w * s.shoulder;
    if (corners == 4) return {{-s.w, s.y, s.z}, {0, s.y - s.top, s.z}, {s.w, s.y, s.z}, {0, s.y + s.below, s.z}};
    return {{-s.w, s.y, s.z}, {-sw, s.y - s.top, s.z}, {sw, s.y - s.top, s.z},
            {s.w, s.y, s.z},  {sw, s.y + s.below, s.z}, {-sw, s.y + s.below, s.z}};
}

}  // namespace

void Mesh::Add(std::vector<P3> corners, P3 inside, Paint paint) {
    // Drop repeated corners, so a quad that meets a point becomes a triangle.
    std::vector<P3> kept;
    for (const P3& p : corners)
        if (kept.empty() || !Same(kept.back(), p)) kept.push_back(p);
    // A corner list that closes back on its first corner also loses the repeat.
    if (kept.size() > 1 && Same(kept.front(), kept.back())) kept.pop_back();
    // Faces left with fewer than three corners are dropped, such as a quad lying entirely on one
    // point.
    if (kept.size() < 3) return;
    P3 n = Cross(Sub(kept[1], kept[0]), Sub(kept[2], kept[0]));
    // The normal of the first three corners is compared with the direction from inside to the
    // face's centre. If it points inward, the corner order is reversed, so every stored face is
    // wound outward.
    if (Dot(n, Sub(Centre(kept), inside)) < 0) std::reverse(kept.begin(), kept.end());
    faces_.push_back({kept, paint});
}

void Mesh::Loft(const std::vector<Section>& sections, Paint paint, Paint rear, bool mirrorX, double offsetX,
                int corners) {
    // Side -1 builds the mirror image; without mirrorX only the +1 pass runs.
    for (int side : {1, -1}) {
        if (side == -1 && !mirrorX) break;
        auto ring = [&](const Section& s) {
            std::vector<P3> r = Ring(s, corners);
            // offsetX is added before the sign is applied, so the mirrored copy sits at -offsetX,
            // one pod on each side.
            for (P3& p : r) p[0] = side * (p[0] + offsetX);
            return r;
        };
        for (size_t i = 0; i + 1 < sections.size(); ++i) {
            std::vector<P3> a = ring(sections[i]), b = ring(sections[i + 1]);
            // The midpoint of the two ring centres lies inside this stretch of body and orients
            // each side quad.
            P3 inside = Centre({Centre(a), Centre(b)});
            for (int k = 0; k < corners; ++k) {
                int k1 = (k + 1) % corners;
                // When b is a point section, all its corners coincide, and Add turns each quad
                // into a triangle that closes the nose or tail.
                Add({a[k], b[k], b[k1], a[k1]}, inside, paint);
            }
        }
        auto cap = [&](const Section& s, double towardZ, Paint p) {
            if (s.w <= 0) return;
            std::vector<P3> r = ring(s);
            P3 inside = Centre(r);
            // A ring's centre lies in the cap's own plane, so it is moved 1 along z into the body.
            // With sections in rising z, the rear cap therefore faces -z and the last cap faces
            // +z.
            inside[2] += towardZ;
            if (corners == 4) {
                Add(r, inside, p);
            } else {
                // The hexagon is closed as two quads split along its side corners 0 and 3.
                Add({r[0], r[1], r[2], r[3]}, inside, p);
                Add({r[3], r[4], r[5], r[0]}, inside, p);
            }
        };
        cap(sections.front(), 1, rear);
        cap(sections.back(), -1, paint);
    }
}

void Mesh::Block(const std::array<P3, 8>& c, Paint paint) {
    // The centre of all eight corners orients every one of the six faces.
    P3 inside = Centre({c.begin(), c.end()});
    Add({c[0], c[1], c[2], c[3]}, inside, paint);
    Add({c[4], c[5], c[6], c[7]}, inside, paint);
    for (int k = 0; k < 4; ++k) {
        int k1 = (k + 1) % 4;
        // Side k joins edge k to k+1 of one face with the same edge of the other.
        Add({c[k], c[k1], c[k1 + 4], c[k + 4]}, inside, paint);
    }
}

void Mesh::Wing(const std::array<std::array<double, 2>, 4>& planform, double y, double thick, Paint paint, bool mirror) {
    for (int side : {1, -1}) {
        if (side == -1 && !mirror) break;
        std::array<P3, 8> c;
        for (int k = 0; k < 4; ++k) {
            // c[k], at y + thick/2, forms the lower face because y points down; side -1 negates x.
            c[k] = {side * planform[k][0], y + thick / 2, planform[k][1]};
            c[k + 4] = {side * planform[k][0], y - thick / 2, planform[k][1]};
        }
        Block(c, paint);
    }
}

void Mesh::Fin(double x, const std::array<std::array<double, 2>, 4>& profile, double thick, Paint paint, double lean) {
    for (int side : {1, -1}) {
        // A fin exactly on the centre line is built only once.
        if (side == -1 && x == 0) break;
        std::array<P3, 8> c;
        for (int k = 0; k < 4; ++k) {
            // The fin leans outward with height (y is negative above the hull).
            double out = -profile[k][1] * lean;
            // For example, lean 0.45 at y -0.46 moves that corner 0.207 outward.
            c[k] = {side * (x - thick / 2 + out), profile[k][1], profile[k][0]};
            c[k + 4] = {side * (x + thick / 2 + out), profile[k][1], profile[k][0]};
        }
        Block(c, paint);
    }
}

double Mesh::Radius() const {
    double r = 0;
    for (const Face& f : faces_)
        for (const P3& p : f.corners) r = std::max(r, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    return r;
}

void Mesh::Bounds(P3& low, P3& high) const {
    // Seeding from the first corner rather than from infinities keeps an empty mesh at all zeros.
    low = high = faces_.empty() ? P3{0, 0, 0} : faces_.front().corners.front();
    for (const Face& f : faces_)
        for (const P3& p : f.corners)
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
}

std::string Mesh::Bytes(const std::string& texture, double scale) const {
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::numeric_limits<double>::max();
        hi[k] = std::numeric_limits<double>::lowest();
    }
    for (const Face& f : faces_)
        for (const P3& p : f.corners)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
    // Maps a coordinate to 0..1 across the mesh's box; an axis with no extent maps to 0.5.
    auto unit = [&](int axis, double v) { return hi[axis] > lo[axis] ? (v - lo[axis]) / (hi[axis] - lo[axis]) : 0.5; };

    std::vector<g3dm::FileVertex> vertices;
    std::vector<g3dm::Triangle> triangles;
    std::vector<g3dm::Quad> quads;
    for (const Face& f : faces_) {
        P3 n = Cross(Sub(f.corners[1], f.corners[0]), Sub(f.corners[2], f.corners[0]));
        const double len = std::sqrt(Dot(n, n));
        // A face whose first three corners are collinear has no direction and is left out of the
        // file.
        if (len <= 0) continue;
        // y points down, so up is the normal's share toward -y. along measures how nearly the face
        // looks down the z axis.
        const double up = -n[1] / len, along = std::abs(n[2] / len);
        Region region;
        switch (f.paint) {
            case Paint::Glass: region = kGlass; break;
            case Paint::Glow: region = kGlow; break;
            // Trim counts as a top at a tilt of 0.35, while hull needs 0.45; hull faces tilted
            // more than 0.45 downward take the belly region.
            case Paint::Trim: region = up > 0.35 ? kTrimTop : kTrimSide; break;
            default: region = up > 0.45 ? kLiveryTop : (up < -0.45 ? kLiveryBelow : kLiverySide); break;
        }
        const Rect& r = kRegions[region];
        std::vector<std::array<uint16_t, 2>> uv;
        for (const P3& p : f.corners) {
            // Tops and bellies map x across and z along, flanks y across and z along, ends x and y.
            double a, b;
            if (region == kGlow || along > 0.85) {
                a = unit(0, p[0]);
                b = unit(1, p[1]);
            } else if (region == kLiverySide || region == kTrimSide) {
                a = unit(1, p[1]);
                // 1 - unit(z) makes b 0 at the nose (highest z) and 1 at the tail, matching the
                // skin's layout.
                b = 1 - unit(2, p[2]);
            } else {
                a = unit(0, p[0]);
                b = 1 - unit(2, p[2]);
            }
            // One texel in from the region's edges, so no neighbour bleeds in.
            const double u = (r.x + 1 + a * (r.w - 2)) * 4, v = (r.y + 1 + b * (r.h - 2)) * 4;
            // In the glass region (32, 32, 16, 16), a = 0 gives u = 132 and a = 1 gives u = 188,
            // four steps per texel from texel 33 to texel 47.
            uv.push_back({static_cast<uint16_t>(std::lround(u)), static_cast<uint16_t>(std::lround(v))});
        }
        // Each face appends its own copies of its corners, and first is the index of the first
        // one, so no vertex is shared between faces.
        const auto first = static_cast<uint16_t>(vertices.size());
        for (const P3& p : f.corners)
            vertices.push_back({g3dm::Units(p[0] * scale), g3dm::Units(p[1] * scale), g3dm::Units(p[2] * scale)});
        // Every face reaches Add from this file with at most four corners, so anything that is not
        // a triangle is a quad.
        if (f.corners.size() == 3) {
            g3dm::Triangle t;
            for (int k = 0; k < 3; ++k) {
                t.index[k] = static_cast<uint16_t>(first + k);
                t.uv[k] = uv[k];
            }
            triangles.push_back(t);
        } else {
            g3dm::Quad q;
            for (int k = 0; k < 4; ++k) {
                q.index[k] = static_cast<uint16_t>(first + k);
                q.uv[k] = uv[k];
            }
            quads.push_back(q);
        }
    }
    g3dm::Writer w;
    // The header, the vertex list and a single texture name come first; the triangle and quad
    // chunks are written only when they are non-empty.
    w.Head().Coor(vertices).Tmap({texture});
    if (!triangles.empty()) w.G3pf(triangles);
    if (!quads.empty()) w.G4pf(quads);
    return w.Bytes();
}

}  // namespace data::shipmesh
