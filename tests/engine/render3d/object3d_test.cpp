/*
 * Tests that Object3D turns models into pixels and that its supporting pieces behave: projection
 * of a unit square, back-face culling, choosing a level of detail by depth, render modes and the
 * tint pass, depth-tested versus face-sorted drawing, the stable back-to-front face sort, model
 * scaling against shared cache references, texture overrides, squared distance, the vertex pool
 * limit, agreement of the AVX2 and plain vertex paths, and a near plane of zero. The fixture
 * writes the texture files, builds a camera whose colour target is the 128 by 97 frame_ vector,
 * and clears it. Each test calls SetModels, places the object, draws it, and reads the frame back
 * through At and Drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/object3d.h"
#include "engine/render3d/raster_simd.h"
#include "tests/engine/render3d/render3d_files.h"

namespace {

// 16-bit pixel values: white sets every bit, red the top five bits, blue the bottom five.
constexpr uint16_t kWhite = 0xFFFF, kRed = 0xF800, kBlue = 0x001F;

class Object3DTest : public render3d_test::CachesFixture {
protected:
    void SetUp() override {
        CachesFixture::SetUp();
        using file_test::WriteProgramFile;
        // A checker whose two colours are the same gives a texture of one solid colour.
        WriteProgramFile("materials/white.bmp", texbmp::CheckerBmp(32, 32, {255, 255, 255}, {255, 255, 255}));
        WriteProgramFile("materials/blue.bmp", texbmp::CheckerBmp(32, 32, {0, 0, 255}, {0, 0, 255}));
        // Left half white, right half red.
        std::string halves(32 * 32, '\0');
        // Palette index 0 (white) for columns 0 to 15 of each 32-pixel row, index 1 (red) for
        // columns 16 to 31.
        for (int i = 0; i < 32 * 32; ++i) halves[i] = (i % 32) < 16 ? 0 : 1;
        WriteProgramFile("materials/halves.bmp", texbmp::Bmp8(32, 32, {{255, 255, 255}, {255, 0, 0}}, halves));
        camera_ = new Camera(0, 96, 0, 128, 128, 16);
        camera_->LookAt(Vec3{0, 0, kFixedOne}, Vec3{0, -kFixedOne, 0});
        // 97 rows of 128 pixels, with At using a stride of 128.
        frame_.assign(128 * 97, 0);
        // The camera keeps a raw pointer into frame_, so frame_ must not be resized or reassigned
        // after this point.
        camera_->target.colour = frame_.data();
        camera_->ClearBuffers();
    }
    void TearDown() override {
        delete camera_;
        CachesFixture::TearDown();
    }

    // Only position changes, so rotation, models and modes set before a call are kept.
    void Place(Object3D& o, int32_t x, int32_t y, int32_t z) {
        o.position.x = x;
        o.position.y = y;
        o.position.z = z;
    }
    uint16_t At(int32_t x, int32_t y) const { return frame_[y * 128 + x]; }
    // Counts non-zero pixels, so colour 0 means background and a black texel would not be counted.
    int32_t Drawn() const {
        return static_cast<int32_t>(std::count_if(frame_.begin(), frame_.end(), [](uint16_t c) { return c != 0; }));
    }
    // Resets both the colours and the camera's buffers, so the next draw starts from nothing and
    // its depth tests do not meet the previous draw.
    void Clear() {
        std::fill(frame_.begin(), frame_.end(), 0);
        camera_->ClearBuffers();
    }

    Camera* camera_ = nullptr;
    std::vector<uint16_t> frame_;
};

TEST_F(Object3DTest, SquareProjectsToKnownPixels) {
    Object3D o;
    // Arguments: model, texture and maximum depth for each of three levels of detail, then a final
    // 0. Levels with a null model draw nothing.
    o.SetModels("square.g3d", "white.bmp", 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    Place(o, 0, 0, 5 * kFixedOne);
    o.Draw(nullptr, camera_);
    // drawn is set by Draw.
    EXPECT_EQ(o.drawn, 1);
    // The square's centre equals its position, so its model is centred on the origin.
    EXPECT_EQ(o.centre, (Vec3{0, 0, 5 * kFixedOne}));
    // Corners at +-1 unit, z = 5: 64 + (+-655360 + 2048) / 20480 = 33 and 96; rows 17 and 80.
    // A front face leaves its right column and bottom row undrawn.
    EXPECT_EQ(Drawn(), (96 - 33) * (80 - 17));
    EXPECT_EQ(At(33, 17), kWhite);
    EXPECT_EQ(At(95, 79), kWhite);
    EXPECT_EQ(At(96, 50), 0);
    EXPECT_EQ(At(50, 80), 0);
    // The depth buffer stores 128 per unit of depth, so z = 5 units reads as 640.
    EXPECT_EQ(camera_->target.depth[50 * 128 + 50], 5 * 128);
}

TEST_F(Object3DTest, BackFacesAreSkippedUnlessDoubleSided) {
    Object3D o;
    o.SetModels("square.g3d", "white.bmp", 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    o.SetRotation(0, 2048, 0, 0);  // half a turn about y: the square turns its back
    Place(o, 0, 0, 5 * kFixedOne);
    o.Draw(nullptr, camera_);
    // With its back turned and doubleSided left at 0, not a single pixel is written.
    EXPECT_EQ(Drawn(), 0);
    o.doubleSided = 1;
    o.Draw(nullptr, camera_);
    // Only a lower bound, because the mirrored square need not cover exactly the 63 by 63 pixels
    // of its front view.
    EXPECT_GT(Drawn(), 60 * 60);
}

TEST_F(Object3DTest, MaximumDepthAndLevelsOfDetail) {
    Object3D o;
    // Level 0 reaches 10 units, level 1 reaches 20, and level 2 reaches 100.
    o.SetModels("square.g3d", "white.bmp", 10 * kFixedOne, "square.g3d", "red.bmp", 20 * kFixedOne, "square.g3d", "blue.bmp",
                100 * kFixedOne, 0);
    const struct {
        int32_t z;
        int32_t forced;
        uint16_t colour;  // 0: nothing drawn
    } cases[] = {
        {10 * kFixedOne, -1, kWhite}, {10 * kFixedOne + 1, -1, kRed}, {20 * kFixedOne, -1, kRed}, {25 * kFixedOne, -1, kBlue},
        {25 * kFixedOne, 0, kWhite},  {100 * kFixedOne, -1, kBlue},   {100 * kFixedOne + kFixedOne / 2, -1, 0}, {25 * kFixedOne, 7, 0},
    };
    for (const auto& c : cases) {
        Clear();
        o.forcedLod = c.forced;
        // Resets drawn so that each case shows Draw setting it again. It is 1 even where nothing
        // is drawn.
        o.drawn = 0;
        Place(o, 0, 0, c.z);
        o.Draw(nullptr, camera_);
        EXPECT_EQ(o.drawn, 1);
        EXPECT_EQ(At(64, 48), c.colour) << c.z << " forced " << c.forced;
    }
}

TEST_F(Object3DTest, RenderModesTintAndInvalidModes) {
    Object3D o;
    o.SetModels("square.g3d", "white.bmp", 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    Place(o, 0, 0, 5 * kFixedOne);
    EXPECT_EQ(o.renderMode, 0);
    // A new object reports mode 0 but uses table entry 4, the depth-tested rasterizer.
    EXPECT_EQ(o.currentRasterizer, o.rasterizers[4]);
    o.SetRenderMode(5);
    // Out-of-range modes are ignored and leave mode 5 and its rasterizer in place. 31 and 33 are
    // rejected, while 32 is valid, as the last test shows.
    for (int32_t bad : {-1, 9, 31, 33, 1000}) o.SetRenderMode(bad);
    EXPECT_EQ(o.renderMode, 5);
    EXPECT_EQ(o.currentRasterizer, o.rasterizers[5]);

    // The tint pass only recolours what is already there, behind the object.
    o.SetTint(-32, 31);
    // The cleared background of 0 becomes (0 & 0xFFE0) | 0x001F = 0x001F at the centre. Pixels
    // outside the square keep 0.
    EXPECT_EQ(o.tintAnd, 0xFFE0);
    EXPECT_EQ(o.tintOr, 0x001F);
    o.Draw(nullptr, camera_);
    EXPECT_EQ(At(64, 48), 0x001F);
    EXPECT_EQ(At(10, 10), 0);
    // The tint pass leaves depth alone, so the cleared value stays.
    EXPECT_EQ(camera_->target.depth[48 * 128 + 64], 0xFFFF);
    // Setting mode 4 draws the texture again in place of the tint.
    o.SetRenderMode(4);
    Clear();
    o.Draw(nullptr, camera_);
    EXPECT_EQ(At(64, 48), kWhite);
}

TEST_F(Object3DTest, NewObjectsDrawDepthTestedButFaceSortedWithoutTest) {
    Object3D red, white;
    red.SetModels("square.g3d", "red.bmp", 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    white.SetModels("square.g3d", "white.bmp", 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    Place(red, 0, 0, 5 * kFixedOne);
    Place(white, 0, 0, 5 * kFixedOne);
    red.Draw(nullptr, camera_);
    // Equal depths fail the depth test, so only a strictly nearer pixel replaces one already
    // drawn.
    white.Draw(nullptr, camera_);  // mode-4 rasterizer: equal depth keeps red
    EXPECT_EQ(At(64, 48), kRed);
    white.DrawBackToFront(nullptr, camera_);  // table[0]: no test
    EXPECT_EQ(At(64, 48), kWhite);
}

// Two quads in one model: the near one first in the file, the far one second, overlapping on screen.
std::string NearFarModel(double nearZ, double farZ, uint16_t nearU, uint16_t farU) {
    using g3dm::Units;
    // Each quad uses one texture coordinate at all four corners, so it is a single colour from
    // halves.bmp.
    g3dm::Quad nearQuad, farQuad;
    nearQuad.index = {0, 1, 2, 3};
    nearQuad.uv = {{{nearU, 0}, {nearU, 0}, {nearU, 0}, {nearU, 0}}};
    farQuad.index = {4, 5, 6, 7};
    farQuad.uv = {{{farU, 0}, {farU, 0}, {farU, 0}, {farU, 0}}};
    // The near quad spans plus or minus 1 unit at nearZ. The far quad spans plus or minus 3 units
    // at farZ, so it shows around the near one and lies behind it at the centre.
    return g3dm::Writer()
        .Coor({{Units(-1), Units(-1), Units(nearZ)}, {Units(-1), Units(1), Units(nearZ)}, {Units(1), Units(1), Units(nearZ)},
               {Units(1), Units(-1), Units(nearZ)}, {Units(-3), Units(-3), Units(farZ)}, {Units(-3), Units(3), Units(farZ)},
               {Units(3), Units(3), Units(farZ)}, {Units(3), Units(-3), Units(farZ)}})
        .Tmap({"halves.bmp"})
        .G4pf({nearQuad, farQuad})
        .Bytes();
}

TEST_F(Object3DTest, FaceSortedDrawPaintsFarthestFirstAndKeepsFaceOrderForEqualKeys) {
    file_test::WriteProgramFile("models/nearfar.g3d", NearFarModel(0, 3, 0, 128));   // near white, far red
    file_test::WriteProgramFile("models/coplanar.g3d", NearFarModel(0, 0, 0, 128));  // same key: file order
    Object3D o;
    // With a null texture name, the model's own texture list (halves.bmp) is used.
    o.SetModels("nearfar.g3d", nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    Place(o, 0, 0, 4 * kFixedOne);
    // Mode 0 has no depth test, so draw order alone decides which face is seen.
    o.SetRenderMode(0);
    o.Draw(nullptr, camera_);  // file order, no depth test: the far face lands on top
    EXPECT_EQ(At(64, 48), kRed);
    Clear();
    // Sorted, the far face (z = 7 units) paints first and the near face lands on top.
    o.DrawBackToFront(nullptr, camera_);
    EXPECT_EQ(At(64, 48), kWhite);

    Object3D same;
    same.SetModels("coplanar.g3d", nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    Place(same, 0, 0, 4 * kFixedOne);
    same.SetRenderMode(0);
    Clear();
    // Both faces get the same sort key, so the stable sort keeps file order and the red face
    // paints last.
    same.DrawBackToFront(nullptr, camera_);
    EXPECT_EQ(At(64, 48), kRed);  // the second face of equal key comes last
}

TEST_F(Object3DTest, SortKeepsEqualKeysInOrderAndPutsLargestFirst) {
    std::vector<FaceSortRecord> records, scratch(9);
    const uint32_t keys[] = {5, 9, 5, 0, 9, 0x80000000u, 1, 5, 9};
    for (int32_t i = 0; i < 9; ++i) records.push_back({i, keys[i]});
    // Keys compare unsigned and largest first: 0x80000000 (face 5), the three 9s in input order
    // (1, 4, 8), the 5s (0, 2, 7), then 1 (face 6) and 0 (face 3).
    SortFacesBackToFront(records.data(), scratch.data(), 9);
    std::vector<int32_t> order;
    for (const FaceSortRecord& r : records) order.push_back(r.face);
    EXPECT_EQ(order, (std::vector<int32_t>{5, 1, 4, 8, 0, 2, 7, 6, 3}));
}

TEST_F(Object3DTest, SortMatchesAStableSortForEveryLength) {
    // Lengths around the sorted runs and the merge widths, keys with many repeats.
    uint32_t seed = 12345;
    // Counts from 0 (empty input) to 70. Keys take only 7 values, multiples of 0x2000000, so ties
    // are frequent.
    for (int32_t count = 0; count <= 70; ++count) {
        std::vector<FaceSortRecord> records, scratch(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            records.push_back({i, (seed >> 16) % 7 * 0x2000000u});
        }
        std::vector<FaceSortRecord> expected = records;
        // std::stable_sort with a greater-than order is the reference that equal keys must keep
        // their input order against.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const FaceSortRecord& a, const FaceSortRecord& b) { return a.key > b.key; });
        SortFacesBackToFront(records.data(), scratch.data(), count);
        // ASSERT stops at the first differing position, so one bad length does not flood the log.
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(records[i].face, expected[i].face) << count << " " << i;
    }
}

TEST_F(Object3DTest, ScaleModelsOncePerSetOfModels) {
    Object3D o;
    o.SetModels("square.g3d", "white.bmp", 10 * kFixedOne, "square.g3d", "white.bmp", 20 * kFixedOne, "square.g3d", "white.bmp",
                100 * kFixedOne, 0);
    Model* shared = GetModelInstance(o.lod[2])->model;
    // All three levels load the same file, so the cache holds one model with three references.
    EXPECT_EQ(TheModelCache->GetRefCount(shared), 3);
    o.ScaleModels(2 * kFixedOne);
    // The second call changes nothing: scaling happens once per set of models.
    o.ScaleModels(2 * kFixedOne);
    EXPECT_EQ(GetModelInstance(o.lod[0])->model->vertices[0].x, -2 * kFixedOne);
    EXPECT_EQ(GetModelInstance(o.lod[1])->model->vertices[0].x, -2 * kFixedOne);
    // Levels 0 and 1 get separate scaled copies. Level 2 keeps the cached model, still at its
    // original size.
    EXPECT_NE(GetModelInstance(o.lod[0])->model, GetModelInstance(o.lod[1])->model);
    EXPECT_EQ(GetModelInstance(o.lod[2])->model, shared);
    EXPECT_EQ(shared->vertices[0].x, -kFixedOne);
    // A corner at (-2, -2) after scaling by 2 is sqrt(8) units from the centre.
    EXPECT_EQ(o.radius, FixedSqrt(8 * kFixedOne));

    // A model held once is scaled in place and hidden from later loads.
    Object3D single;
    single.SetModels("square.g3d", nullptr, 10 * kFixedOne, nullptr, nullptr, 20 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    // Releases o's references, so single's model is now held only once.
    o.SetModels(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 0);  // let go of the shared model
    Model* own = GetModelInstance(single.lod[0])->model;
    single.ScaleModels(kFixedOne / 2);
    EXPECT_EQ(GetModelInstance(single.lod[0])->model, own);
    EXPECT_EQ(own->vertices[0].x, -kFixedOne / 2);
    int32_t fresh = LoadModelInstance("square.g3d", nullptr);
    // A later load of the same name gets the original vertices, so the model scaled in place is no
    // longer the one the cache hands out.
    EXPECT_EQ(GetModelInstance(fresh)->model->vertices[0].x, -kFixedOne);
    ReleaseModelInstance(fresh);

    // New models: scaled again.
    single.SetModels("square.g3d", nullptr, 10 * kFixedOne, nullptr, nullptr, 20 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    // SetModels clears the scaled flag, so the new models accept one more scale.
    EXPECT_EQ(single.scaled, 0);
    single.ScaleModels(3 * kFixedOne);
    EXPECT_EQ(GetModelInstance(single.lod[0])->model->vertices[0].x, -3 * kFixedOne);
    // No assertion: the call only has to return without effect on an empty level.
    single.ScaleModelLod(kFixedOne / 3, 2);  // LOD2 empty: nothing happens
}

TEST_F(Object3DTest, TextureOverrideAndSetTexture) {
    Object3D o;
    o.SetModels("square.g3d", "red.bmp", 10 * kFixedOne, "square.g3d", "red.bmp", 20 * kFixedOne, "square.g3d", "red.bmp",
                100 * kFixedOne, 0);
    Texture* red = GetModelInstance(o.lod[0])->texture;
    // This reference counts toward white's total of 4 below and is released at the end.
    Texture* white = TheTextureCache->GetOrLoad(u"materials/white.bmp", 0, true);
    o.textureOverride = white;
    // The three depths select levels 0, 1 and 2, so the override is shown to hold for every level.
    for (int32_t z : {5 * kFixedOne, 15 * kFixedOne, 25 * kFixedOne}) {
        Clear();
        Place(o, 0, 0, z);
        o.Draw(nullptr, camera_);
        EXPECT_EQ(At(64, 48), kWhite) << z;
    }
    // The override changes only what is drawn, not the textures stored in the instances.
    for (int32_t level : o.lod) EXPECT_EQ(GetModelInstance(level)->texture, red);

    o.textureOverride = nullptr;
    o.SetTexture(white);
    // One reference from GetOrLoad plus one for each of the three levels.
    EXPECT_EQ(TheTextureCache->GetRefCount(white), 4);
    EXPECT_EQ(TheTextureCache->GetRefCount(red), -1);  // its three references went
    // Gives back the reference taken by GetOrLoad.
    TheTextureCache->Release(white);
}

TEST_F(Object3DTest, ComputeDistanceIsTheSquaredDistance) {
    Object3D o;
    Place(o, kFixedOne, 2 * kFixedOne, 0);
    camera_->position.x = 4 * kFixedOne;
    camera_->position.y = 6 * kFixedOne;
    o.ComputeDistance(camera_);
    // dx = 3 and dy = 4 units, so 9 + 16 = 25: the squared distance, kept in the same fixed-point
    // scale as one unit.
    EXPECT_EQ(o.distance, 25 * kFixedOne);
}

// Only the first three vertices form the single triangle. The rest sit at the origin and only fill
// the vertex count.
std::string ManyVertices(int count) {
    std::vector<g3dm::FileVertex> vertices(count, g3dm::FileVertex{0, 0, 0});
    vertices[0] = {g3dm::Units(-1), g3dm::Units(-1), 0};
    vertices[1] = {g3dm::Units(-1), g3dm::Units(1), 0};
    vertices[2] = {g3dm::Units(1), g3dm::Units(1), 0};
    g3dm::Triangle t;
    t.index = {0, 1, 2};
    return g3dm::Writer().Coor(vertices).G3pf({t}).Bytes();
}

TEST_F(Object3DTest, ObjectTooBigForThePoolDrawsNothing) {
    // Exactly kVertexPoolSize vertices fit. One more makes both Draw and DrawBackToFront draw
    // nothing.
    file_test::WriteProgramFile("models/fits.g3d", ManyVertices(kVertexPoolSize));
    file_test::WriteProgramFile("models/toobig.g3d", ManyVertices(kVertexPoolSize + 1));
    for (const char* name : {"fits.g3d", "toobig.g3d"}) {
        Object3D o;
        o.SetModels(name, "white.bmp", 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
        o.radius = kFixedOne;  // all the padding vertices sit at the centre
        Place(o, 0, 0, 5 * kFixedOne);
        Clear();
        o.Draw(nullptr, camera_);
        o.DrawBackToFront(nullptr, camera_);
        EXPECT_EQ(Drawn() > 0, std::string(name) == "fits.g3d") << name;
    }
}

// The vertex transform runs four vertices at a time on the AVX2 path: every camera-space vertex
// and pixel must be the one the other path gives, for vertex counts with and without a rest,
// turned objects and coordinates whose products need all 64 bits.
TEST_F(Object3DTest, BothPathsPlaceEveryVertexAlike) {
    // RasterUseAvx2 is global, so the saved value is put back at the end, and the AVX2 pass runs
    // only where it was already enabled.
    const bool saved = RasterUseAvx2;
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Counts with remainders 3, 0, 1, 3 and 0 modulo 4 cover both the full four-vertex groups and
    // the leftovers.
    for (int count : {3, 4, 9, 11, 16}) {
        std::vector<g3dm::FileVertex> vertices(count);
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) vertices[i][k] = static_cast<int32_t>(next() % 1800001) - 900000;
        vertices[0] = {g3dm::Units(-1), g3dm::Units(-1), 0};
        vertices[1] = {g3dm::Units(-1), g3dm::Units(1), 0};
        vertices[2] = {g3dm::Units(1), g3dm::Units(1), 0};
        std::vector<g3dm::Triangle> faces(count - 2);
        // A fan from vertex 0 uses every vertex in some face.
        for (int i = 0; i + 2 < count; ++i) faces[i].index = {0, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)};
        const std::string name = "turned" + std::to_string(count) + ".g3d";
        file_test::WriteProgramFile("models/" + name, g3dm::Writer().Coor(vertices).G3pf(faces).Bytes());
        for (int32_t turn : {0, 300, -1500}) {
            std::vector<ViewVertex> pools[2];
            std::vector<uint16_t> frames[2];
            for (int path = 0; path < 2; ++path) {
                RasterUseAvx2 = path == 1 && saved;
                Object3D o;
                o.SetModels(name.c_str(), "white.bmp", 100 * kOne, nullptr, nullptr, 100 * kOne, nullptr, nullptr, 100 * kOne,
                            0);
                o.SetRotation(turn, 2 * turn, -turn, 0);
                o.doubleSided = 1;
                Place(o, kOne / 3, -kOne / 5, 6 * kOne);
                Clear();
                o.Draw(nullptr, camera_);
                // Copies the camera-space vertices the draw left in the camera's pool, for
                // comparison across the two paths.
                pools[path].assign(camera_->pool, camera_->pool + count);
                frames[path] = frame_;
            }
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(pools[0][i].x, pools[1][i].x) << count << " vertices, turn " << turn << ", vertex " << i;
                EXPECT_EQ(pools[0][i].y, pools[1][i].y) << count << " vertices, turn " << turn << ", vertex " << i;
                EXPECT_EQ(pools[0][i].z, pools[1][i].z) << count << " vertices, turn " << turn << ", vertex " << i;
            }
            EXPECT_TRUE(frames[0] == frames[1]) << count << " vertices, turn " << turn;
            // Something must be drawn, or matching frames would show nothing.
            EXPECT_GT(std::count_if(frames[1].begin(), frames[1].end(), [](uint16_t c) { return c != 0; }), 0) << count;
        }
    }
    RasterUseAvx2 = saved;
}

// Ships set a near plane of 0 before their models load: corners clipped onto z = 0 must neither
// divide by zero nor draw outside the view.
TEST_F(Object3DTest, NearPlaneOfZeroThroughTheCamera) {
    Object3D o;
    o.SetModels("square.g3d", "white.bmp", 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, nullptr, nullptr, 100 * kFixedOne, 0);
    o.nearZ = 0;
    o.doubleSided = 1;
    o.SetRotation(1024, 0, 0, 0);  // the square now stands in a plane through the eye's axis
    // Every textured mode and flat mode 32, each at three heights, through both draw calls.
    for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7, 32}) {
        o.SetRenderMode(mode);
        for (int32_t y : {kFixedOne / 4, -kFixedOne / 4, 0}) {
            Place(o, 0, y, kFixedOne / 2);
            o.Draw(nullptr, camera_);
            o.DrawBackToFront(nullptr, camera_);
        }
    }
    // Nothing is checked on the frame: the test passes if none of these draws crashes.
    SUCCEED();
}

}  // namespace
