#include "tools/data/track_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/writers/bmp_writer.h"
#include "tools/writers/g3dm_writer.h"

namespace data {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTubeRadius = 2.0;
constexpr int kSides = 8;

using P3 = std::array<double, 3>;

P3 Add(P3 a, P3 b, double k = 1) { return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]}; }
P3 Cross(P3 a, P3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Dot(P3 a, P3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Put(DataFiles& files, const std::string& name, const std::string& bytes) {
    files[name] = std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A mesh of quads built up piece by piece; each quad is wound so that its normal points to
// `inside` for tubes (seen from within) or away from it for solids.
struct Mesh {
    std::vector<g3dm::FileVertex> vertices;
    std::vector<g3dm::Quad> quads;
    std::vector<g3dm::Triangle> triangles;

    uint16_t Vertex(P3 p) {
        vertices.push_back({g3dm::Units(p[0]), g3dm::Units(p[1]), g3dm::Units(p[2])});
        return static_cast<uint16_t>(vertices.size() - 1);
    }
    void Quad(std::array<P3, 4> c, std::array<std::array<uint16_t, 2>, 4> uv, P3 toward) {
        P3 n = Cross(Add(c[1], c[0], -1), Add(c[2], c[0], -1));
        if (Dot(n, Add(toward, c[0], -1)) < 0) {
            std::swap(c[1], c[3]);
            std::swap(uv[1], uv[3]);
        }
        g3dm::Quad q;
        for (int k = 0; k < 4; ++k) q.index[k] = Vertex(c[k]);
        q.uv = uv;
        quads.push_back(q);
    }
    std::string Bytes(const std::string& material) const {
        // A model's triangles replace the faces read before them; its quads add to them.
        g3dm::Writer writer;
        writer.Head().Coor(vertices).Tmap({material});
        if (!triangles.empty()) writer.G3pf(triangles);
        return writer.G4pf(quads).Bytes();
    }
};

// A tube along a centre line: frame(t) gives the centre and two unit axes across it.
struct Frame {
    P3 centre, a, b;
};

// The corner between wall sides `side` - 1 and `side` of the ring at f.
P3 WallCorner(const Frame& f, int side) {
    const double a = 2 * kPi * side / kSides;
    return Add(f.centre, Add(Add(P3{}, f.a, kTubeRadius * std::cos(a)), f.b, kTubeRadius * std::sin(a)));
}

// Every wall quad of the tube, ring by ring and side by side: its corners (0 to 1 along the
// tube, 0 to 3 round it), the texture's u at its two edges round the tube, and a point on the axis.
template <typename F, typename Emit>
void ForEachWallQuad(F frame, int rings, Emit emit) {
    for (int r = 0; r < rings; ++r) {
        Frame f0 = frame(static_cast<double>(r) / rings), f1 = frame(static_cast<double>(r + 1) / rings);
        for (int s = 0; s < kSides; ++s)
            emit(std::array<P3, 4>{WallCorner(f0, s), WallCorner(f1, s), WallCorner(f1, s + 1), WallCorner(f0, s + 1)},
                 256 * s / kSides, 256 * (s + 1) / kSides, Add(Add(P3{}, f0.centre, 0.5), f1.centre, 0.5));
    }
}

template <typename F>
void AddTube(Mesh& mesh, F frame, int rings) {
    ForEachWallQuad(frame, rings, [&](const std::array<P3, 4>& p, int u0, int u1, P3 toward) {
        const auto a = static_cast<uint16_t>(u0), b = static_cast<uint16_t>(u1);
        mesh.Quad(p, {{{a, 0}, {a, 256}, {b, 256}, {b, 0}}}, toward);
    });
}

// A quarter turn of radius r toward +x, the floor (the texture's sides 1 and 2) rolled by `roll`
// quarter turns about the travel direction. Every bent variant turns the same way: the piece's
// orientation turns it into place, and the variant only says on which wall the floor must lie
// so that it meets the floor of the pieces before and after.
Frame BendFrame(double r, int roll, double t) {
    double th = t * kPi / 2;
    P3 centre = {r * (1 - std::cos(th)), 0, r * std::sin(th)};
    P3 right = {std::cos(th), 0, -std::sin(th)}, down = {0, 1, 0};
    const double c = std::cos(roll * kPi / 2), s = std::sin(roll * kPi / 2);
    return {centre, Add(Add(P3{}, right, c), down, s), Add(Add(P3{}, right, -s), down, c)};
}

Frame RolledStraightFrame(double length, int roll, double t) {
    const double c = std::cos(roll * kPi / 2), s = std::sin(roll * kPi / 2);
    return {{0, 0, length * t}, {c, s, 0}, {-s, c, 0}};
}

// Tube walls face their axis: they are seen from inside. `roll` quarter turns put the floor on
// another wall.
std::string Straight(double length, const std::string& material, int roll = 0) {
    Mesh mesh;
    AddTube(mesh, [&](double t) { return RolledStraightFrame(length, roll, t); }, std::max(1, static_cast<int>(length / 6)));
    return mesh.Bytes(material);
}

// Variants '0', '2', '4', '5': the floor below, above, on the outer and on the inner wall.
const char kVariant[4] = {'0', '2', '4', '5'};
const int kFloorRoll[4] = {0, 2, 1, -1};

// ---- Forks -------------------------------------------------------------------------------
// A fork's two ways share one hollow until they part. Each way's wall is drawn only where it lies
// outside the other way's hollow, cut exactly along the line where the two walls meet: no face of
// one way stands in the other's hollow or crosses a face of the other, so the faces drawn back
// to front cover one another as a depth test would.

// A face's plane; Side is positive on the outer side.
struct Plane {
    P3 n;
    double d;
    double Side(P3 p) const { return Dot(n, p) - d; }
};

// The hollow of one ring-to-ring segment of a tube: the inner side of its eight walls and of its
// two end rings. A tube's hollow is the union of its segments'.
using Segment = std::array<Plane, kSides + 2>;

struct Corner {
    P3 p;
    double u, v;
};
using Polygon = std::vector<Corner>;

Corner Mix(const Corner& a, const Corner& b, double t) {
    return Corner{Add(Add(P3{}, a.p, 1 - t), b.p, t), a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

Plane PlaneThrough(P3 a, P3 b, P3 c, P3 inside) {
    P3 n = Cross(Add(b, a, -1), Add(c, a, -1));
    const double length = std::sqrt(Dot(n, n));
    n = {n[0] / length, n[1] / length, n[2] / length};
    if (Dot(n, Add(inside, a, -1)) > 0) n = {-n[0], -n[1], -n[2]};
    return {n, Dot(n, a)};
}

// The segments of the tube that ForEachWallQuad draws with the same frame and rings.
template <typename F>
std::vector<Segment> Hollow(F frame, int rings) {
    std::vector<Segment> segments;
    for (int r = 0; r < rings; ++r) {
        const Frame f0 = frame(static_cast<double>(r) / rings), f1 = frame(static_cast<double>(r + 1) / rings);
        const P3 middle = Add(Add(P3{}, f0.centre, 0.5), f1.centre, 0.5);
        Segment s;
        for (int k = 0; k < kSides; ++k) s[k] = PlaneThrough(WallCorner(f0, k), WallCorner(f1, k), WallCorner(f0, k + 1), middle);
        s[kSides] = PlaneThrough(WallCorner(f0, 0), WallCorner(f0, 2), WallCorner(f0, 5), f1.centre);
        s[kSides + 1] = PlaneThrough(WallCorner(f1, 0), WallCorner(f1, 2), WallCorner(f1, 5), f0.centre);
        segments.push_back(s);
    }
    return segments;
}

// Corners nearer than this to each other or to the line through their neighbours are left out.
constexpr double kSame = 1e-4;

// The part of a convex polygon on the outer (or inner) side of a plane.
Polygon Clip(const Polygon& polygon, const Plane& plane, bool outer) {
    Polygon kept;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Corner &a = polygon[i], &b = polygon[(i + 1) % n];
        const double sa = outer ? plane.Side(a.p) : -plane.Side(a.p), sb = outer ? plane.Side(b.p) : -plane.Side(b.p);
        if (sa >= 0) kept.push_back(a);
        if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) kept.push_back(Mix(a, b, sa / (sa - sb)));
    }
    // A cut near a corner gives that corner twice, or a corner on a straight edge; a face whose
    // first three corners hardly span a triangle has no normal for the renderer to face.
    for (bool removed = true; removed && kept.size() > 2;) {
        removed = false;
        for (size_t i = 0; i < kept.size() && kept.size() > 2; ++i) {
            const P3 a = kept[(i + kept.size() - 1) % kept.size()].p, b = kept[i].p, c = kept[(i + 1) % kept.size()].p;
            const P3 ac = Add(c, a, -1), ab = Add(b, a, -1), off = Cross(ac, ab);
            const double length = std::sqrt(Dot(ac, ac));
            if (Dot(ab, ab) < kSame * kSame || length < kSame || std::sqrt(Dot(off, off)) / length < kSame) {
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    return kept;
}

double Area(const Polygon& polygon) {
    P3 sum{};
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        sum = Add(sum, Cross(Add(polygon[i].p, polygon[0].p, -1), Add(polygon[i + 1].p, polygon[0].p, -1)));
    return std::sqrt(Dot(sum, sum)) / 2;
}

// A wall lying on the other way's wall is kept; a scrap smaller than this is not drawn.
constexpr double kOnWall = 1e-6, kScrap = 1e-4;

// The parts of a convex polygon outside a segment's hollow, each convex.
void AddOutside(const Polygon& polygon, const Segment& segment, std::vector<Polygon>& parts) {
    // Wholly outside one plane: the polygon stays whole.
    for (const Plane& wall : segment)
        if (std::all_of(polygon.begin(), polygon.end(), [&](const Corner& c) { return wall.Side(c.p) > -kOnWall; })) {
            parts.push_back(polygon);
            return;
        }
    Polygon rest = polygon;
    for (const Plane& wall : segment) {
        const Plane deeper{wall.n, wall.d - kOnWall};
        Polygon out = Clip(rest, deeper, true);
        if (out.size() >= 3 && Area(out) > kScrap) parts.push_back(std::move(out));
        rest = Clip(rest, deeper, false);
        if (rest.size() < 3 || Area(rest) <= kScrap) return;
    }
}

// A convex polygon, already wound to face its viewer, as quads fanned from its first corner and a
// triangle where a corner is left over.
void AddConvex(Mesh& mesh, const Polygon& polygon) {
    // A face of the first corner and the corners from k on.
    auto take = [&](auto& face, size_t k) {
        for (size_t c = 0; c < face.index.size(); ++c) {
            const Corner& at = polygon[c == 0 ? 0 : k + c - 1];
            face.index[c] = mesh.Vertex(at.p);
            face.uv[c] = {static_cast<uint16_t>(std::lround(at.u)), static_cast<uint16_t>(std::lround(at.v))};
        }
    };
    size_t k = 1;
    for (; k + 2 < polygon.size(); k += 2) take(mesh.quads.emplace_back(), k);
    if (k + 1 < polygon.size()) take(mesh.triangles.emplace_back(), k);
}

// A tube of a fork without the part of its wall inside the other way's hollow.
template <typename F>
void AddForkTube(Mesh& mesh, F frame, int rings, const std::vector<Segment>& other) {
    ForEachWallQuad(frame, rings, [&](std::array<P3, 4> p, double u0, double u1, P3 toward) {
        Polygon face{{p[0], u0, 0}, {p[1], u0, 256}, {p[2], u1, 256}, {p[3], u1, 0}};
        if (Dot(Cross(Add(p[1], p[0], -1), Add(p[2], p[0], -1)), Add(toward, p[0], -1)) < 0) std::swap(face[1], face[3]);
        std::vector<Polygon> parts{face};
        for (const Segment& segment : other) {
            std::vector<Polygon> outside;
            for (const Polygon& part : parts) AddOutside(part, segment, outside);
            parts = std::move(outside);
        }
        for (const Polygon& part : parts) AddConvex(mesh, part);
    });
}

std::string Bend(double r, int variant, bool fork, const std::string& material) {
    Mesh mesh;
    const int roll = kFloorRoll[variant];
    auto bend = [&](double t) { return BendFrame(r, roll, t); };
    auto straight = [&](double t) { return RolledStraightFrame(r, roll, t); };
    if (!fork) {
        AddTube(mesh, bend, r > 8 ? 8 : 5);
    } else {
        const int bendRings = r > 8 ? 8 : 5, straightRings = 2;
        AddForkTube(mesh, bend, bendRings, Hollow(straight, straightRings));
        AddForkTube(mesh, straight, straightRings, Hollow(bend, bendRings));
    }
    return mesh.Bytes(material);
}

// A box of outward faces (solids must be so for the inside test).
std::string Box(P3 half, const std::string& material, P3 centre = {0, 0, 0}) {
    Mesh mesh;
    const std::array<std::array<uint16_t, 2>, 4> uv = {{{0, 0}, {0, 256}, {256, 256}, {256, 0}}};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1}) {
            std::array<P3, 4> c;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int su[4] = {-1, -1, 1, 1}, sv[4] = {-1, 1, 1, -1};
            for (int k = 0; k < 4; ++k) {
                P3 p = centre;
                p[axis] += sign * half[axis];
                p[u] += su[k] * half[u];
                p[v] += sv[k] * half[v];
                c[k] = p;
            }
            P3 beyond = centre;
            beyond[axis] += sign * (half[axis] + 1);
            mesh.Quad(c, uv, beyond);
        }
    return mesh.Bytes(material);
}

// A brake or booster field: a thin box across the tube, drawn as its edges. The game takes the
// ship to be in the field while it lies behind the plane of every face, so each face keeps its
// plane; only the two wide faces across the way are drawn as rims of `rim` instead of whole, so
// that the eye flying through meets no wall of colour.
std::string FieldFrame(P3 half, double rim, const std::string& material) {
    Mesh mesh;
    const std::array<std::array<uint16_t, 2>, 4> uv = {{{0, 0}, {0, 256}, {256, 256}, {256, 0}}};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            P3 beyond{};
            beyond[axis] = sign * (half[axis] + 1);
            // Rectangles of the face in its own (u, v): the whole face, or the four bars of its rim.
            std::vector<std::array<double, 4>> parts;
            if (axis == 2) {
                const double hu = half[u], hv = half[v];
                parts = {{-hu, hu, -hv, -hv + rim}, {-hu, hu, hv - rim, hv}, {-hu, -hu + rim, -hv + rim, hv - rim},
                         {hu - rim, hu, -hv + rim, hv - rim}};
            } else {
                parts = {{-half[u], half[u], -half[v], half[v]}};
            }
            for (const auto& r : parts) {
                std::array<P3, 4> c;
                const double cu[4] = {r[0], r[0], r[1], r[1]}, cv[4] = {r[2], r[3], r[3], r[2]};
                for (int k = 0; k < 4; ++k) {
                    P3 p{};
                    p[axis] = sign * half[axis];
                    p[u] = cu[k];
                    p[v] = cv[k];
                    c[k] = p;
                }
                mesh.Quad(c, uv, beyond);
            }
        }
    // Corners shared by the faces are stored once: the game turns and cuts each vertex of a
    // field every frame it is drawn.
    std::vector<g3dm::FileVertex> shared;
    for (g3dm::Quad& q : mesh.quads)
        for (uint16_t& index : q.index) {
            const g3dm::FileVertex v = mesh.vertices[index];
            auto found = std::find(shared.begin(), shared.end(), v);
            if (found == shared.end()) found = shared.insert(shared.end(), v);
            index = static_cast<uint16_t>(found - shared.begin());
        }
    mesh.vertices = shared;
    return mesh.Bytes(material);
}

// ---- Objects on the walls ------------------------------------------------------------------
// The game stands a decoration on its piece's centre line and shrinks its model (a gate by 0.96,
// the others by 0.8). These models reach the walls themselves: they are laid out in tube units
// and grown by the shrinking, so that nothing of them stands in the middle of the tube, where the
// ships and the camera fly. Rolled by quarter turns with their piece, a face lands on a face.

// How far the middle of a wall face lies from the axis.
const double kWallFace = kTubeRadius * std::cos(kPi / kSides);
const std::array<std::array<uint16_t, 2>, 4> kWholeTexture = {{{0, 0}, {0, 256}, {256, 256}, {256, 0}}};

// A point over wall face `face` (0 to 7 round the tube from +x toward +y, the floor being faces 1
// and 2), `in` from the face toward the axis, `across` from the face's middle, `z` along.
P3 OverFace(int face, double in, double across, double z) {
    const double a = 2 * kPi * (face + 0.5) / kSides, d = kWallFace - in;
    return {d * std::cos(a) - across * std::sin(a), d * std::sin(a) + across * std::cos(a), z};
}

// Half the width of a face seen `in` from it.
double FaceHalfWidth(double in) { return (kWallFace - in) * std::tan(kPi / kSides); }

struct WallModel {
    explicit WallModel(double shrink) : grow(1 / shrink) {}

    P3 Grown(P3 p) const { return {p[0] * grow, p[1] * grow, p[2] * grow}; }
    // A flat quad over the wall, seen from the axis.
    void Flat(std::array<P3, 4> c, std::array<std::array<uint16_t, 2>, 4> uv = kWholeTexture) {
        P3 middle = Add(axis, P3{0, 0, (c[0][2] + c[2][2]) / 2});
        for (P3& p : c) p = Grown(p);
        mesh.Quad(c, uv, Grown(middle));
    }
    // A band across faces of the tube, from z0 to z1.
    void Band(std::initializer_list<int> faces, double in, double z0, double z1) {
        const double h = FaceHalfWidth(in);
        for (int f : faces) Flat({OverFace(f, in, -h, z0), OverFace(f, in, h, z0), OverFace(f, in, h, z1), OverFace(f, in, -h, z1)});
    }
    // A block standing on a face: `height` out of it, `across` wide, from z0 to z1.
    void Block(int face, double height, double across, double z0, double z1) {
        std::array<P3, 8> c;
        for (int k = 0; k < 8; ++k)
            c[k] = Grown(OverFace(face, (k & 4) ? height : 0.02, (k & 1) ? across / 2 : -across / 2, (k & 2) ? z1 : z0));
        P3 centre{};
        for (const P3& p : c) centre = Add(centre, p, 1.0 / 8);
        const int sides[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& s : sides) {
            P3 mid{};
            for (int k : s) mid = Add(mid, c[k], 0.25);
            mesh.Quad({c[s[0]], c[s[1]], c[s[2]], c[s[3]]}, kWholeTexture, Add(mid, Add(mid, centre, -1)));
        }
    }
    std::string Bytes(const std::string& material) const { return mesh.Bytes(material); }

    double grow;
    P3 axis{};  // where the tube's axis runs in the model, for a model the game places off it
    Mesh mesh;
};

constexpr double kDecorationShrink = 0.8, kGateShrink = 0.96;

// The checkpoint gate: a band round the walls, which the game tints.
std::string Gate() {
    WallModel m(kGateShrink);
    m.Band({0, 1, 2, 3, 4, 5, 6, 7}, 0.12, -0.3, 0.3);
    return m.Bytes("gate.bmp");
}

// The rings of pieces 'c' to 'f', one pattern each: a whole ring, every other face, the upper
// half, and two thin rings.
std::string Ring(int kind) {
    WallModel m(kDecorationShrink);
    switch (kind) {
        case 1: m.Band({0, 1, 2, 3, 4, 5, 6, 7}, 0.06, -0.2, 0.2); break;
        case 2: m.Band({0, 2, 4, 6}, 0.06, -0.3, 0.3); break;
        case 3: m.Band({4, 5, 6, 7}, 0.06, -0.25, 0.25); break;
        default:
            m.Band({0, 1, 2, 3, 4, 5, 6, 7}, 0.06, -0.5, -0.35);
            m.Band({0, 1, 2, 3, 4, 5, 6, 7}, 0.06, 0.35, 0.5);
            break;
    }
    return m.Bytes("ring00.bmp");
}

// The rails of the 'b' piece: strips along the four side faces, so that they lie on the walls
// however the piece is turned. The game tints them, which needs them a little off the wall.
std::string Rails() {
    WallModel m(kDecorationShrink);
    const double in = 0.12, across = 0.25, z = 4.4;
    for (int f : {0, 3, 4, 7})
        m.Flat({OverFace(f, in, -across, -z), OverFace(f, in, across, -z), OverFace(f, in, across, z), OverFace(f, in, -across, z)});
    return m.Bytes("rail.bmp");
}

// The fork's sign: chevrons pointing on along the tube on the four side faces, before the fork.
// Every corner maps to the lit middle of the arrow texture, so the chevrons blink as it does.
std::string ForkArrows() {
    WallModel m(kDecorationShrink);
    const std::array<std::array<uint16_t, 2>, 4> lit = {{{92, 124}, {92, 132}, {100, 132}, {100, 124}}};
    const double w = 0.6, length = 0.45, thick = 0.3, in = 0.06;
    for (int face : {0, 3, 4, 7})
        for (double z0 : {-2.6, -1.6, -0.6}) {
            m.Flat({OverFace(face, in, -w, z0), OverFace(face, in, 0, z0 + length), OverFace(face, in, 0, z0 + length + thick),
                    OverFace(face, in, -w, z0 + thick)},
                   lit);
            m.Flat({OverFace(face, in, 0, z0 + length), OverFace(face, in, w, z0), OverFace(face, in, w, z0 + thick),
                    OverFace(face, in, 0, z0 + length + thick)},
                   lit);
        }
    return m.Bytes("arrow_on.bmp");
}

// The track's sign over the start: a panel on each upper side wall, reading along the tube.
// The game hangs it 7 units over the second piece and 2.8 back, the second piece of every track
// running level along +z: the model brings it down to the walls.
std::string Sign() {
    WallModel m(kDecorationShrink);
    const double in = 0.03, h = FaceHalfWidth(in) * 0.9, drop = 7.0, half = 1.4;
    m.axis = {0, drop, 0};
    auto at = [&](int face, double across, double z) { return Add(OverFace(face, in, across, z), P3{0, drop, 0}); };
    // Face 4 is the upper left wall (across grows upward), face 7 the upper right (across grows downward).
    m.Flat({at(4, h, -half), at(4, -h, -half), at(4, -h, half), at(4, h, half)}, {{{0, 0}, {0, 256}, {256, 256}, {256, 0}}});
    m.Flat({at(7, -h, -half), at(7, h, -half), at(7, h, half), at(7, -h, half)}, {{{256, 0}, {256, 256}, {0, 256}, {0, 0}}});
    return m.Bytes("deco.bmp");
}

// Decorations 'G', 'H' and 'I': posts along the side faces, fins standing out of every other
// face, and studs on every face.
std::string Posts() {
    WallModel m(kDecorationShrink);
    for (int face : {0, 3, 4, 7}) m.Block(face, 0.16, 0.3, -0.7, 0.7);
    return m.Bytes("deco.bmp");
}

std::string Fins() {
    WallModel m(kDecorationShrink);
    for (int face : {0, 2, 4, 6}) m.Block(face, 0.3, 0.08, -0.6, 0.6);
    return m.Bytes("deco.bmp");
}

std::string Studs() {
    WallModel m(kDecorationShrink);
    for (int face = 0; face < kSides; ++face) m.Block(face, 0.18, 0.3, -0.15, 0.15);
    return m.Bytes("deco.bmp");
}

// ---- Textures ----------------------------------------------------------------------------

using Palette = std::vector<texbmp::Rgb>;

std::string Texture(int side, const Palette& palette, const std::function<int(int, int)>& pick) {
    std::string pixels(static_cast<size_t>(side) * side, '\0');
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixels[static_cast<size_t>(y) * side + x] = static_cast<char>(pick(x, y));
    return texbmp::Bmp8(side, side, palette, pixels);
}

// The look of one group of tracks: its panels and its accent light, on the navy of the menus.
struct TubeLook {
    texbmp::Rgb seam, panel, bevel, floor, dim, accent, glow;
};

// Easy to hard: cyan, magenta, green, silver, red and, for the cup, gold.
TubeLook LookOf(int look) {
    switch (look) {
        case 1: return {{14, 8, 22}, {40, 22, 56}, {60, 36, 80}, {22, 13, 32}, {96, 30, 110}, {224, 64, 251}, {244, 178, 252}};
        case 2: return {{6, 16, 12}, {18, 46, 36}, {30, 70, 54}, {10, 26, 20}, {16, 100, 60}, {57, 229, 140}, {190, 250, 214}};
        case 3: return {{10, 14, 22}, {42, 52, 70}, {72, 86, 110}, {18, 23, 34}, {92, 108, 136}, {214, 228, 246}, {255, 255, 255}};
        case 4: return {{18, 6, 10}, {56, 18, 28}, {86, 30, 42}, {30, 9, 15}, {128, 32, 30}, {255, 84, 60}, {255, 192, 172}};
        case 5: return {{16, 10, 5}, {52, 34, 16}, {80, 54, 24}, {28, 18, 8}, {124, 82, 8}, {255, 179, 0}, {255, 224, 150}};
        default: return {{8, 12, 24}, {22, 33, 58}, {36, 52, 86}, {13, 19, 36}, {14, 88, 108}, {34, 211, 238}, {150, 232, 246}};
    }
}

// A tube wall seen from inside, 64 texels round the eight sides (8 a side, from the right wall
// down over the floor, up the left wall and over the ceiling) and one ring of the tube along.
// The floor carries a dashed centre line and lit edges, the walls panels with seams, the ceiling a
// lamp per ring, and a rib closes every ring: what passes by shows the speed, and the lit lines
// running off into the distance show the depth. `arrows` puts chevrons on the floor.
std::string TubeTexture(const TubeLook& l, bool arrows) {
    enum { kSeam, kPanel, kBevel, kFloor, kDim, kAccent, kWhite, kGlow };
    const Palette p = {l.seam, l.panel, l.bevel, l.floor, l.dim, l.accent, {232, 241, 255}, l.glow};
    return Texture(64, p, [&](int x, int y) {
        const int side = x / 8, lx = x % 8, ly = y % 32;
        const bool floor = side == 1 || side == 2, ceiling = side == 5 || side == 6;
        if (ceiling && y < 7 && x >= 43 && x < 53) return (y == 0 || y == 6 || x == 43 || x == 52) ? int(kGlow) : int(kWhite);
        if (y < 2) return y == 1 ? int(kAccent) : int(kDim);
        if (x == 7 || x == 24) return int(kAccent);
        if (floor) {
            const int d = x < 16 ? 15 - x : x - 16;
            if (arrows && d < 6 && (y + 2 * d) % 21 < 3) return int(kAccent);
            if (d == 0 && y % 16 < 7) return int(kGlow);
            return int(kFloor);
        }
        if (ceiling) return (lx == 0 || ly == 16) ? int(kSeam) : int(kFloor);
        if (lx == 0 || ly == 16) return int(kSeam);
        if (lx == 1 || ly == 17) return int(kBevel);
        // A small marker light on each lower wall panel, halfway along.
        if ((side == 0 || side == 3) && (lx == 4 || lx == 5) && ly == 25) return int(kGlow);
        return int(kPanel);
    });
}

std::string CheckerTexture() {
    return Texture(64, {{20, 20, 28}, {232, 241, 255}}, [](int x, int y) { return ((x / 16 + y / 16) & 1); });
}

std::string SolidTexture(texbmp::Rgb a, texbmp::Rgb b) {
    return Texture(32, {a, b}, [](int x, int y) { return (x < 2 || y < 2 || x > 29 || y > 29) ? 1 : 0; });
}

std::string ArrowTexture(bool lit) {
    texbmp::Rgb on = lit ? texbmp::Rgb{255, 179, 0} : texbmp::Rgb{80, 60, 20};
    return Texture(32, {{11, 16, 32}, on}, [](int x, int y) {
        int d = std::abs(y - 16);
        return (x >= 8 + d && x < 16 + d) ? 1 : 0;
    });
}

// Digits 0-9 in a 3x5 grid, row by row.
const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                 "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                 "111101111101111", "111101111001111"};

std::string SignTexture(int track, texbmp::Rgb accent) {
    return Texture(64, {{11, 16, 32}, accent, {232, 241, 255}}, [&](int x, int y) {
        if (y < 4 || y > 59) return 1;
        int digit = x < 32 ? track / 10 : track % 10;
        int gx = ((x < 32 ? x - 8 : x - 36)) / 6, gy = (y - 16) / 6;
        if (gx >= 0 && gx < 3 && gy >= 0 && gy < 5 && kDigits[digit][gy * 3 + gx] == '1') return 2;
        return 0;
    });
}

// The lamp of 'S' objects, a billboard over the wall: a lit disc on the key colour, which the
// sprite leaves out.
std::string LampImage(int size) {
    std::vector<uint32_t> px(static_cast<size_t>(size) * size, 0xFF00FF);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - c, y - c) / c;
            if (d < 0.25) px[static_cast<size_t>(y) * size + x] = 0xE8F1FF;
            else if (d < 0.42) px[static_cast<size_t>(y) * size + x] = 0x22D3EE;
            else if (d < 0.55) px[static_cast<size_t>(y) * size + x] = 0x0E5A70;
        }
    return bmpwriter::Rgb24(size, size, px);
}

}  // namespace

std::string TubePanelMaterial(int look) { return "panel" + std::to_string(look) + ".bmp"; }
std::string TubeStripMaterial(int look) { return "strip" + std::to_string(look) + ".bmp"; }
std::string RingMaterial(int set) { return "ring0" + std::to_string(set) + ".bmp"; }

void AddRingMaterial(DataFiles& files, int set, int look) {
    Put(files, "materials/" + RingMaterial(set), SolidTexture(LookOf(look).accent, {232, 241, 255}));
}

void AddTrackModels(DataFiles& files) {
    // Pieces: straights of 4, 12 and 24 units, the half straight that 'b' stretches, bends of
    // radius 8 and 16 in the four turns, forks (a bend with a straight way beside it).
    Put(files, "models/tube_r.g3d", Straight(4, "panel0.bmp"));
    Put(files, "models/tube_g.g3d", Straight(12, "panel0.bmp"));
    Put(files, "models/tube_s.g3d", Straight(24, "panel0.bmp"));
    // The game turns the half straight ('b') half a turn about its axis: its floor is drawn on top.
    Put(files, "models/tube_half.g3d", Straight(6, "panel0.bmp", 2));
    for (int v = 0; v < 4; ++v) {
        const std::string suffix = std::string("_") + kVariant[v] + ".g3d";
        Put(files, "models/tube_h" + suffix, Bend(8, v, false, "panel0.bmp"));
        Put(files, "models/tube_u" + suffix, Bend(16, v, false, "panel0.bmp"));
        Put(files, "models/tube_f" + suffix, Bend(8, v, true, "panel0.bmp"));
    }
    // The plain names, which the preview draws for every variant.
    Put(files, "models/tube_h.g3d", Bend(8, 0, false, "panel0.bmp"));
    Put(files, "models/tube_u.g3d", Bend(16, 0, false, "panel0.bmp"));
    Put(files, "models/tube_f.g3d", Bend(8, 0, true, "panel0.bmp"));

    Put(files, "models/objects\\brake.g3d", FieldFrame({1.2, 1.2, 0.1}, 0.08, "brake.bmp"));
    Put(files, "models/objects\\block.g3d", Box({0.5, 0.5, 0.5}, "obstacle.bmp"));
    Put(files, "models/objects\\booster.g3d", FieldFrame({1.2, 1.2, 0.1}, 0.08, "booster.bmp"));
    Put(files, "models/objects\\pylon.g3d", Posts());
    Put(files, "models/objects\\beacon.g3d", Studs());
    Put(files, "models/objects\\fin.g3d", Fins());
    Put(files, "models/objects\\gate.g3d", Gate());
    Put(files, "models/objects\\gamename.g3d", Sign());
    Put(files, "models/objects\\borda1.g3d", Rails());
    Put(files, "models/objects\\arrows.g3d", ForkArrows());
    for (int k = 1; k <= 4; ++k) Put(files, "models/objects\\object" + std::to_string(k) + ".g3d", Ring(k));

    for (int look = 0; look < kTrackLooks; ++look) {
        Put(files, "materials/" + TubePanelMaterial(look), TubeTexture(LookOf(look), false));
        Put(files, "materials/" + TubeStripMaterial(look), TubeTexture(LookOf(look), true));
    }
    Put(files, "materials/start.bmp", CheckerTexture());
    Put(files, "materials/brake.bmp", SolidTexture({255, 64, 64}, {255, 200, 200}));
    Put(files, "materials/booster.bmp", SolidTexture({64, 255, 128}, {200, 255, 220}));
    Put(files, "materials/obstacle.bmp", SolidTexture({83, 114, 142}, {255, 179, 0}));
    Put(files, "materials/deco.bmp", SolidTexture({22, 33, 58}, {34, 211, 238}));
    Put(files, "materials/gate.bmp", SolidTexture({255, 255, 255}, {34, 211, 238}));
    Put(files, "materials/rail.bmp", SolidTexture({232, 241, 255}, {83, 114, 142}));
    Put(files, "materials/arrow_on.bmp", ArrowTexture(true));
    Put(files, "materials/arrow_off.bmp", ArrowTexture(false));
    for (int t = 1; t <= 24; ++t) {
        char name[40];
        std::snprintf(name, sizeof name, "materials/names\\track%02d.bmp", t);
        Put(files, name, SignTexture(t, LookOf((t - 1) / 4).accent));
    }
    for (int size : {64, 32, 16}) {
        const std::string base = "gamescreen\\lamp" + std::to_string(size);
        Put(files, base + ".bmp", LampImage(size));
        Put(files, base + ".spr",
            "bmp = \"gamescreen/lamp" + std::to_string(size) + ".bmp\"\nDefFlags = TRANS_COLOR | GRAB_CENTER | RZ_ZOOMED\n");
    }
}

}  // namespace data
