// A small solid modeller for the ship hulls: lofted bodies and eight-cornered blocks, every face
// turned outward, each face given a region of the skin by what it is (hull, glass, engine glow,
// trim) and by which way it faces, so the flat renderer shows a lit top and a shaded belly.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace data::shipmesh {

using P3 = std::array<double, 3>;  // x right, y down, z forward (nose at +z)

enum class Paint { Hull, Glass, Glow, Trim };

// Regions of the 64x64 skin, in texels: livery lit from above, livery on the flanks, livery
// below, canopy glass, engine glow, trim lit and trim shaded.
enum Region { kLiveryTop, kLiverySide, kLiveryBelow, kGlass, kGlow, kTrimTop, kTrimSide, kRegionCount };
struct Rect {
    int x, y, w, h;
};
constexpr Rect kRegions[kRegionCount] = {{0, 0, 32, 32},  {32, 0, 32, 32},  {0, 32, 32, 16},  {32, 32, 16, 16},
                                         {48, 32, 16, 16}, {0, 48, 32, 16}, {32, 48, 32, 16}};

// One cross-section of a lofted body: a hexagon around (0, y, z), `w` half wide, `top` above
// and `below` under its centre line; `shoulder` is how far out the upper and lower corners sit.
struct Section {
    double z, w, top, below, y = 0, shoulder = 0.6;
};

class Mesh {
public:
    // Consecutive sections joined by quads; a section of zero size is a point (nose or tail
    // tip). Non-zero end sections are closed, the rear one in `rear` paint.
    void Loft(const std::vector<Section>& sections, Paint paint, Paint rear, bool mirrorX = false, double offsetX = 0,
              int corners = 6);
    // A block from four corners at the bottom and the four above them, in the same order.
    void Block(const std::array<P3, 8>& corners, Paint paint);
    // A flat plate between four corners (x, z) at height y, `thick` deep, and its mirror image.
    void Wing(const std::array<std::array<double, 2>, 4>& planform, double y, double thick, Paint paint,
              bool mirror = true);
    // An upright fin on x: (z, y) corners, `thick` wide, and its mirror image unless x is 0.
    void Fin(double x, const std::array<std::array<double, 2>, 4>& profile, double thick, Paint paint, double lean = 0);

    // The G3DM file, every length multiplied by `scale`.
    std::string Bytes(const std::string& texture, double scale) const;
    size_t FaceCount() const { return faces_.size(); }
    // The farthest corner from the origin.
    double Radius() const;
    // The box round every corner (all 0 for an empty mesh).
    void Bounds(P3& low, P3& high) const;

private:
    struct Face {
        std::vector<P3> corners;  // wound outward
        Paint paint;
    };
    void Add(std::vector<P3> corners, P3 inside, Paint paint);
    std::vector<Face> faces_;
};

}  // namespace data::shipmesh
