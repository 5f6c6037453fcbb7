// Faces drawn through a batch, which leaves out the rows later faces hide, against the same faces
// drawn one by one: every colour and depth value must come out the same.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render3d/face_batch.h"
#include "tests/engine/render3d/raster_test_support.h"

namespace {

using namespace raster_test;

class FaceBatch : public RasterPathTest {
protected:
    static void SetUpTestSuite() { InitMathTables(); }
};

struct Scene {
    std::vector<std::unique_ptr<TestPolygon>> faces;
    std::vector<int32_t> modes;
};

// Overlapping faces of every mode, most of them in the modes without depth test as track pieces
// are drawn; some reach outside the viewport, a few are not convex or have a texture the
// rasterizers do not draw.
Scene RandomScene(std::mt19937& rng, int32_t count, int32_t pitch, int32_t rows, int32_t maxSize) {
    auto range = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    static IdTexture textures[] = {IdTexture(5), IdTexture(6), IdTexture(7), IdTexture(8), IdTexture(4)};
    constexpr int32_t kModeChoice[] = {1, 3, 1, 3, 3, 0, 2, 4, 5, 6, 7, 8, 32};
    Scene scene;
    for (int32_t i = 0; i < count; ++i) {
        std::vector<Corner> corners;
        const int32_t cx = range(0, pitch - 1), cy = range(0, rows - 1);
        const int32_t size = range(1, maxSize);
        const int32_t shape = range(0, 9);
        if (shape == 0) {  // any corners at all
            for (int32_t k = range(3, kMaxPolygonCorners); k > 0; --k)
                corners.push_back({range(cx - size, cx + size), range(cy - size, cy + size)});
        } else if (shape <= 3) {
            for (int32_t k = 0; k < 3; ++k) corners.push_back({range(cx - size, cx + size), range(cy - size, cy + size)});
        } else {  // quads level at top and bottom, convex by construction
            const int32_t y0 = range(cy - size, cy), y1 = range(y0 + 1, cy + size);
            const int32_t a = range(cx - size, cx), b = range(a + 1, cx + size);
            const int32_t c = range(cx - size, cx), d = range(c + 1, cx + size);
            corners = {{a, y0}, {c, y1}, {d, y1}, {b, y0}};
            if (shape & 1) std::reverse(corners.begin(), corners.end());
        }
        for (Corner& c : corners) {
            c.x = std::clamp(c.x, 0, pitch - 1);
            c.y = std::clamp(c.y, 0, rows - 1);
            c.z = range(kOne / 4, 60 * kOne);
            c.u = range(-200 * kOne, 200 * kOne);
            c.v = range(-200 * kOne, 200 * kOne);
        }
        const int32_t mode = kModeChoice[range(0, 12)];
        auto face = std::make_unique<TestPolygon>(corners, textures[range(0, 20) == 0 ? 4 : range(0, 3)]);
        if (mode >= 8 && range(0, 1)) face->polygon.texture = nullptr;
        face->polygon.flatColour = static_cast<uint16_t>(range(0, 0xFFFF));
        face->polygon.tintAnd = 0xF81F;
        face->polygon.tintOr = 0x06E0;
        scene.faces.push_back(std::move(face));
        scene.modes.push_back(mode);
    }
    return scene;
}

// The scene drawn face by face and through a batch on canvases of the same random content, with
// the viewport (the batch's rectangle) inset from the buffers' edges. The batch draws it twice:
// whether it searches for hidden rows depends on the faces of the run before.
void ExpectSamePixels(Scene& scene, std::mt19937& rng, int32_t pitch, int32_t rows, int32_t inset) {
    Canvas direct(pitch, rows);
    for (size_t i = 0; i < direct.Colours().size(); ++i) {
        direct.Colours()[i] = static_cast<uint16_t>(rng());
        direct.Depths()[i] = static_cast<uint16_t>(rng());
    }
    auto setViewport = [&](Canvas& canvas) {
        canvas.target.x0 = inset;
        canvas.target.y0 = inset;
        canvas.target.x1 = pitch - inset;
        canvas.target.y1 = rows - inset;
    };
    setViewport(direct);
    const std::vector<uint16_t> colours = direct.Colours(), depths = direct.Depths();
    for (size_t i = 0; i < scene.faces.size(); ++i) ModeRasterizer(scene.modes[i])(scene.faces[i]->polygon, direct.target);
    for (int pass = 0; pass < 2; ++pass) {
        Canvas batched(pitch, rows);
        setViewport(batched);
        batched.Colours() = colours;
        batched.Depths() = depths;
        face_batch::Begin(batched.target);
        for (size_t i = 0; i < scene.faces.size(); ++i)
            face_batch::Draw(ModeRasterizer(scene.modes[i]), scene.faces[i]->polygon, batched.target);
        face_batch::End();
        ASSERT_EQ(batched.Colours(), direct.Colours()) << "pass " << pass;
        ASSERT_EQ(batched.Depths(), direct.Depths()) << "pass " << pass;
    }
}

TEST_P(FaceBatch, OverlappingFacesOfEveryModeDrawTheSamePixels) {
    std::mt19937 rng(20261215);
    struct Case {
        int32_t pitch, rows, inset, faces, maxSize;
    };
    // The race view's size, a narrow one, one whose rows reach past a mask word, a view of the
    // widest and tallest rectangle a batch takes, and faces too few to hide much.
    for (const Case& c : std::vector<Case>{{240, 240, 12, 120, 70}, {19, 40, 2, 60, 12}, {150, 90, 0, 200, 40}, {240, 240, 12, 4, 30},
                                           {kDrawnRowsLimit + 8, kDrawnRowsLimit + 8, 4, 150, 120}}) {
        for (int round = 0; round < 20; ++round) {
            Scene scene = RandomScene(rng, c.faces, c.pitch, c.rows, c.maxSize);
            ExpectSamePixels(scene, rng, c.pitch, c.rows, c.inset);
            if (HasFatalFailure()) FAIL() << "pitch " << c.pitch << " round " << round;
        }
    }
}

// More faces than one batch holds: it draws what it has and goes on collecting.
TEST_P(FaceBatch, MoreFacesThanOneBatchHoldsDrawTheSamePixels) {
    std::mt19937 rng(5);
    Scene scene = RandomScene(rng, 2600, 120, 100, 8);
    ExpectSamePixels(scene, rng, 120, 100, 3);
}

// Without an open batch a face is drawn at once; a viewport wider than a mask describes is
// drawn face by face.
TEST_P(FaceBatch, FacesOutsideABatchDrawAtOnce) {
    IdTexture texture(5);
    TestPolygon face({{2, 2, kOne, 0, 0}, {2, 20, kOne, 0, 0}, {20, 20, kOne, 0, 0}, {20, 2, kOne, 0, 0}}, texture);
    Canvas canvas(24, 24);
    face_batch::Draw(RasterAffine, face.polygon, canvas.target);
    EXPECT_GT(canvas.Drawn(), 0);

    Canvas wide(kDrawnRowsLimit + 64, 24);
    face_batch::Begin(wide.target);
    face_batch::Draw(RasterAffine, face.polygon, wide.target);
    EXPECT_GT(wide.Drawn(), 0);
    face_batch::End();
}

INSTANTIATE_TEST_SUITE_P(Paths, FaceBatch, ::testing::ValuesIn(RasterPathsToTest()), RasterPathName);

}  // namespace
