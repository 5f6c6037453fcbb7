// Builds G3DM model files and 8-bit palettised texture BMPs for tests, benchmarks and fuzz seeds:
// chunk by chunk for hostile files, or whole generated shapes (a textured square, a tube piece,
// a ship-like hull).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace g3dm {

inline void AppendU16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

inline void AppendU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// File coordinates are ten times the 16.16 value: one unit is 655360.
inline int32_t Units(double value) { return static_cast<int32_t>(std::lround(value * 655360.0)); }

using FileVertex = std::array<int32_t, 3>;

struct Triangle {
    uint8_t flags = 2;  // bit 0: 4 extra bytes; bit 1: texture coordinates
    std::array<uint16_t, 3> index{};
    std::array<std::array<uint16_t, 2>, 3> uv{};
};

struct Quad {
    uint8_t flags = 2;
    std::array<uint16_t, 4> index{};
    std::array<std::array<uint16_t, 2>, 4> uv{};
};

class Writer {
public:
    Writer() : bytes_("G3DM") {}

    Writer& Head(uint32_t version = 7) {
        Chunk("HEAD", 12);
        AppendU32(bytes_, version);
        return *this;
    }
    Writer& Norm(uint32_t n) {
        Chunk("NORM", 12 + 12 * n);
        AppendU32(bytes_, n);
        for (uint32_t i = 0; i < 3 * n; ++i) AppendU32(bytes_, 0);
        return *this;
    }
    Writer& Coor(const std::vector<FileVertex>& vertices) {
        Chunk("COOR", 16 + 12 * static_cast<uint32_t>(vertices.size()));
        AppendU32(bytes_, static_cast<uint32_t>(vertices.size()));
        AppendU32(bytes_, 0);
        for (const FileVertex& v : vertices)
            for (int32_t c : v) AppendU32(bytes_, static_cast<uint32_t>(c));
        return *this;
    }
    // Names are padded with spaces to 20 bytes (cut when longer).
    Writer& Tmap(const std::vector<std::string>& names) {
        Chunk("TMAP", 12 + 24 * static_cast<uint32_t>(names.size()));
        AppendU32(bytes_, static_cast<uint32_t>(names.size()));
        for (const std::string& name : names) {
            AppendU32(bytes_, 0);
            std::string padded = name.substr(0, 20);
            padded.resize(20, ' ');
            bytes_ += padded;
        }
        return *this;
    }
    Writer& G3pf(const std::vector<Triangle>& faces) {
        std::string body;
        for (const Triangle& f : faces) {
            body += static_cast<char>(f.flags);
            AppendU16(body, 0);
            for (uint16_t i : f.index) AppendU16(body, i);
            AppendU16(body, 0);
            if (f.flags & 1) AppendU32(body, 0);
            if (f.flags & 2)
                for (const auto& uv : f.uv) {
                    AppendU16(body, uv[0]);
                    AppendU16(body, uv[1]);
                }
        }
        Chunk("G3PF", 12 + static_cast<uint32_t>(body.size()));
        AppendU32(bytes_, static_cast<uint32_t>(faces.size()));
        bytes_ += body;
        return *this;
    }
    Writer& G4pf(const std::vector<Quad>& faces) {
        Chunk("G4PF", 12 + 29 * static_cast<uint32_t>(faces.size()));
        AppendU32(bytes_, static_cast<uint32_t>(faces.size()));
        for (const Quad& f : faces) {
            bytes_ += static_cast<char>(f.flags);
            AppendU16(bytes_, 0);
            for (uint16_t i : f.index) AppendU16(bytes_, i);
            AppendU16(bytes_, 0);
            for (const auto& uv : f.uv) {
                AppendU16(bytes_, uv[0]);
                AppendU16(bytes_, uv[1]);
            }
        }
        return *this;
    }
    Writer& Raw(const std::string& bytes) {
        bytes_ += bytes;
        return *this;
    }

    const std::string& Bytes() const { return bytes_; }

private:
    void Chunk(const char* tag, uint32_t size) {
        bytes_.append(tag, 4);
        AppendU32(bytes_, size);
    }

    std::string bytes_;
};

// A square of side 2 (in units) in the plane z = 0, centred on the origin, facing -z (towards a
// camera that looks along +z), texture coordinates 0 at its top-left corner and `uvMax` at the
// far edges. Axes as the renderer sees them: x right, y down.
inline std::string SquareModel(const std::string& material, uint16_t uvMax = 256, double half = 1.0) {
    Quad q;
    q.index = {0, 1, 2, 3};
    q.uv = {{{0, 0}, {0, uvMax}, {uvMax, uvMax}, {uvMax, 0}}};
    return Writer()
        .Head()
        .Coor({{Units(-half), Units(-half), 0}, {Units(-half), Units(half), 0}, {Units(half), Units(half), 0},
               {Units(half), Units(-half), 0}})
        .Tmap({material})
        .G4pf({q})
        .Bytes();
}

// A straight tube piece along z, centred on the origin: `sides` quads around, `rings` quads along,
// facing inwards; u runs around (0..256), v along (0..256 per ring).
inline std::string TubeModel(const std::string& material, int sides, int rings, double radius, double length) {
    const double kPi = 3.14159265358979323846;
    std::vector<FileVertex> vertices;
    for (int r = 0; r <= rings; ++r) {
        double z = -length / 2 + length * r / rings;
        for (int s = 0; s < sides; ++s) {
            double a = 2 * kPi * s / sides;
            vertices.push_back({Units(radius * std::cos(a)), Units(radius * std::sin(a)), Units(z)});
        }
    }
    std::vector<Quad> quads;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sides; ++s) {
            int s1 = (s + 1) % sides;
            Quad q;
            q.index = {static_cast<uint16_t>(r * sides + s), static_cast<uint16_t>((r + 1) * sides + s),
                       static_cast<uint16_t>((r + 1) * sides + s1), static_cast<uint16_t>(r * sides + s1)};
            auto u0 = static_cast<uint16_t>(256 * s / sides);
            auto u1 = static_cast<uint16_t>(256 * (s + 1) / sides);
            q.uv = {{{u0, 0}, {u0, 256}, {u1, 256}, {u1, 0}}};
            quads.push_back(q);
        }
    }
    return Writer().Head().Coor(vertices).Tmap({material}).G4pf(quads).Bytes();
}

// A closed spindle-shaped hull about `length` long along z (nose +z), with outward-facing
// triangles: `sides` around, `sections` along.
inline std::string ShipModel(const std::string& material, int sides, int sections, double length, double width) {
    const double kPi = 3.14159265358979323846;
    std::vector<FileVertex> vertices;
    vertices.push_back({0, 0, Units(-length / 2)});  // tail tip
    for (int k = 1; k < sections; ++k) {
        double t = static_cast<double>(k) / sections;
        double z = -length / 2 + length * t;
        double r = width / 2 * std::sin(kPi * t);
        for (int s = 0; s < sides; ++s) {
            double a = 2 * kPi * s / sides;
            vertices.push_back({Units(r * std::cos(a)), Units(r * std::sin(a) * 0.5), Units(z)});
        }
    }
    auto nose = static_cast<uint16_t>(vertices.size());
    vertices.push_back({0, 0, Units(length / 2)});
    auto ring = [&](int k, int s) { return static_cast<uint16_t>(1 + (k - 1) * sides + (s % sides)); };
    std::vector<Triangle> faces;
    auto tri = [&](uint16_t a, uint16_t b, uint16_t c) {
        Triangle t;
        t.index = {a, b, c};
        t.uv = {{{0, 0}, {256, 0}, {0, 256}}};
        faces.push_back(t);
    };
    for (int s = 0; s < sides; ++s) tri(0, ring(1, s + 1), ring(1, s));
    for (int k = 1; k + 1 < sections; ++k)
        for (int s = 0; s < sides; ++s) {
            tri(ring(k, s), ring(k, s + 1), ring(k + 1, s + 1));
            tri(ring(k, s), ring(k + 1, s + 1), ring(k + 1, s));
        }
    for (int s = 0; s < sides; ++s) tri(ring(sections - 1, s), ring(sections - 1, s + 1), nose);
    return Writer().Head().Coor(vertices).Tmap({material}).G3pf(faces).Bytes();
}

}  // namespace g3dm

namespace texbmp {

struct Rgb {
    uint8_t r, g, b;
};

// An 8-bit palettised BMP as the texture reader takes it: 54-byte headers, `palette` right after
// (colour count field = its size, or `colourField` when given), then `pixels` (width x height
// palette indices, first row first).
inline std::string Bmp8(int32_t width, int32_t height, const std::vector<Rgb>& palette, const std::string& pixels,
                        int64_t colourField = -1) {
    std::string s;
    uint32_t colours = static_cast<uint32_t>(palette.size());
    uint32_t offBits = 54 + 4 * colours;
    s += "BM";
    g3dm::AppendU32(s, offBits + static_cast<uint32_t>(pixels.size()));
    g3dm::AppendU32(s, 0);
    g3dm::AppendU32(s, offBits);
    g3dm::AppendU32(s, 40);
    g3dm::AppendU32(s, static_cast<uint32_t>(width));
    g3dm::AppendU32(s, static_cast<uint32_t>(height));
    g3dm::AppendU16(s, 1);
    g3dm::AppendU16(s, 8);
    g3dm::AppendU32(s, 0);
    g3dm::AppendU32(s, static_cast<uint32_t>(pixels.size()));
    g3dm::AppendU32(s, 2835);
    g3dm::AppendU32(s, 2835);
    g3dm::AppendU32(s, colourField >= 0 ? static_cast<uint32_t>(colourField) : colours);
    g3dm::AppendU32(s, 0);
    for (const Rgb& c : palette) {
        s += static_cast<char>(c.b);
        s += static_cast<char>(c.g);
        s += static_cast<char>(c.r);
        s += '\0';
    }
    return s + pixels;
}

// A side x side texture of a checker of two colours in squares of `cell` texels.
inline std::string CheckerBmp(int32_t side, int32_t cell, Rgb a, Rgb b) {
    std::string pixels(static_cast<size_t>(side) * side, '\0');
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) pixels[static_cast<size_t>(y) * side + x] = static_cast<char>(((x / cell + y / cell) & 1));
    return Bmp8(side, side, {a, b}, pixels);
}

}  // namespace texbmp
