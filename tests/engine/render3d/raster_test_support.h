// Hand-built raster targets, textures and polygons for the rasterizer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/render3d/polygon.h"
#include "engine/render3d/raster_simd.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture.h"

namespace raster_test {

constexpr int32_t kOne = 65536;
constexpr uint16_t kBlank = 0xDEAD;

// A colour and a depth buffer of pitch x rows pixels, the viewport the whole of them.
class Canvas {
public:
    Canvas(int32_t pitch, int32_t rows) : pitch_(pitch), rows_(rows), colour_(pitch * rows, kBlank), depth_(pitch * rows, 0xFFFF) {
        target.pitch = pitch;
        target.x0 = 0;
        target.y0 = 0;
        target.x1 = pitch;
        target.y1 = rows;
        target.colour = colour_.data();
        target.depth = depth_.data();
    }
    uint16_t& Colour(int32_t x, int32_t y) { return colour_[y * pitch_ + x]; }
    uint16_t& Depth(int32_t x, int32_t y) { return depth_[y * pitch_ + x]; }
    int32_t Pitch() const { return pitch_; }
    int32_t Rows() const { return rows_; }
    // Pixels changed from the blank colour.
    int32_t Drawn() const {
        int32_t n = 0;
        for (uint16_t c : colour_) n += c != kBlank;
        return n;
    }
    std::vector<uint16_t>& Colours() { return colour_; }
    std::vector<uint16_t>& Depths() { return depth_; }

    RasterTarget target;

private:
    int32_t pitch_, rows_;
    std::vector<uint16_t> colour_;
    std::vector<uint16_t> depth_;
};

// A texture whose texel at (u, v) is u + v x side (side 256: the whole 16 bits).
class IdTexture {
public:
    explicit IdTexture(uint32_t log2Side) : words_(1 + ((1u << log2Side) * (1u << log2Side) + 1) / 2) {
        texture()->log2Side = log2Side;
        uint32_t side = 1u << log2Side;
        for (uint32_t v = 0; v < side; ++v)
            for (uint32_t u = 0; u < side; ++u) texture()->Texels()[v * side + u] = static_cast<uint16_t>(u + v * side);
    }
    Texture* texture() { return reinterpret_cast<Texture*>(words_.data()); }
    operator Texture*() { return texture(); }

private:
    std::vector<uint32_t> words_;
};

struct Corner {
    int32_t x, y;          // screen
    int32_t z = kOne;      // camera space 16.16
    int32_t u = 0, v = 0;  // 16.16 texels
};

// Owns the vertices its polygon points at.
class TestPolygon {
public:
    TestPolygon(const std::vector<Corner>& corners, const Texture* texture = nullptr) {
        polygon.texture = texture;
        polygon.count = static_cast<int32_t>(corners.size());
        int i = 0;
        for (const Corner& c : corners) {
            vertices_[i].screenX = c.x;
            vertices_[i].screenY = c.y;
            vertices_[i].z = c.z;
            polygon.corners[i].vertex = &vertices_[i];
            polygon.corners[i].u = c.u;
            polygon.corners[i].v = c.v;
            ++i;
        }
    }
    TestPolygon(const TestPolygon&) = delete;

    ScreenPolygon polygon;

private:
    ViewVertex vertices_[kMaxPolygonCorners];
};

inline Rasterizer ModeRasterizer(int32_t mode) {
    switch (mode) {
    case 0: return RasterAffine;
    case 1: return RasterAffineDither;
    case 2: return RasterPerspective;
    case 3: return RasterPerspectiveDither;
    case 4: return RasterAffineZ;
    case 5: return RasterAffineDitherZ;
    case 6: return RasterPerspectiveZ;
    case 7: return RasterPerspectiveDitherZ;
    case 8: return RasterTint;
    case 32: return RasterFlatZ;
    default: return nullptr;
    }
}

// The rasterizers' paths worth testing on this processor: the AVX2 one where it runs, and always
// the one every x86-64 (or a build without SIMD) takes.
inline std::vector<bool> RasterPathsToTest() {
    if (RasterAvx2Available()) return {true, false};
    return {false};
}
inline std::string RasterPathName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Avx2" : "Baseline"; }

// A fixture whose tests run once per path.
class RasterPathTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { RasterUseAvx2 = GetParam(); }
    void TearDown() override { RasterUseAvx2 = RasterAvx2Available(); }
};

}  // namespace raster_test
