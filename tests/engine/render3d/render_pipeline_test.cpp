// Generated model and texture files, read through the file system and the caches, drawn by the
// view's layers into a 240 x 320 frame on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/core/memory_manager.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/object3d.h"
#include "tests/engine/render3d/render3d_files.h"

namespace {

// These are the RGB565 forms of the texture colours. Green (0, 255, 0) is 0x07E0 and blue (0, 0,
// 255) is 0x001F, the two tube checker colours. Red (255, 0, 0) is 0xF800, the only colour in the
// ship texture.
constexpr uint16_t kTubeA = 0x07E0, kTubeB = 0x001F, kShip = 0xF800;

// Draws the track pieces face-sorted, then the list's objects depth-tested.
class SceneDrawLayer : public Layer {
public:
    SceneDrawLayer(ControllerList* scene, Camera* camera) : scene_(scene), camera_(camera) { flags = kScrollRedraws; }
    // The camera's colour target is pointed at this draw's pixels first, because both the pieces
    // and the list draw through the camera.
    void Draw(DrawTarget& target) override {
        camera_->target.colour = target.pixels;
        for (Object3D* piece : pieces) piece->DrawBackToFront(scene_, camera_);
        scene_->DrawAll(target, camera_);
    }
    // Invalidating on each update keeps the layer redrawn in every frame, including the repeated
    // frames whose allocations are checked.
    void Update() override { Invalidate(); }

    // Raw pointers that the test fills and later deletes; the layer never frees them.
    std::vector<Object3D*> pieces;

private:
    ControllerList* scene_;
    Camera* camera_;
};

class RenderPipeline : public render3d_test::CachesFixture {
protected:
    void SetUp() override {
        CachesFixture::SetUp();
        using file_test::WriteProgramFile;
        WriteProgramFile("models/tube1.g3d", g3dm::TubeModel("tube1.bmp", 8, 4, 2.0, 4.0));
        WriteProgramFile("models/ship.g3d", g3dm::ShipModel("ship.bmp", 8, 6, 1.0, 0.6));
        WriteProgramFile("materials/tube1.bmp", texbmp::CheckerBmp(64, 8, {0, 255, 0}, {0, 0, 255}));
        WriteProgramFile("materials/ship.bmp", texbmp::CheckerBmp(32, 32, {255, 0, 0}, {255, 0, 0}));
    }
};

// A snapshot of allocator state: the chunk count, the free blocks of each of the eight classes and
// the host's heap request count. Two snapshots are equal only when all ten values match.
struct Usage {
    int32_t chunks;
    int32_t freeBlocks[8];
    int32_t heapRequests;
    bool operator==(const Usage& o) const {
        return chunks == o.chunks && heapRequests == o.heapRequests && std::equal(freeBlocks, freeBlocks + 8, o.freeBlocks);
    }
};

Usage MemoryUsage() {
    Usage u{MemoryManager::probe::ChunkCount(), {}, host::headless::HeapRequests()};
    for (int c = 0; c < 8; ++c) u.freeBlocks[c] = MemoryManager::probe::FreeBlocks(c);
    return u;
}

TEST_F(RenderPipeline, GeneratedModelsDrawIntoTheRaceView) {
    ControllerList scene;
    auto* camera = new Camera(45, 285, 0, 240, 240, 16);
    // With the clear flag the camera blacks its rows before drawing, which is why black is the
    // third colour the count accepts.
    camera->flags = kCameraClearColour;
    camera->LookAt(Vec3{0, 0, kFixedOne}, Vec3{0, -kFixedOne, 0});
    scene.SetCamera(camera);

    std::vector<Object3D*> pieces;
    // Three tube pieces are placed at z = 2, 6 and 10 units (2 + 4i). Each uses the same model at
    // all three levels with the level fixed, and is drawn dithered without a depth test.
    for (int i = 0; i < 3; ++i) {
        auto* piece = new Object3D;
        piece->SetModels("tube1.g3d", nullptr, 1000 * kFixedOne, "tube1.g3d", nullptr, 1000 * kFixedOne, "tube1.g3d", nullptr,
                         200 * kFixedOne, 0);
        piece->forcedLod = 1;
        piece->SetRenderMode(kRenderDither);
        piece->position.z = (2 + 4 * i) * int64_t{kFixedOne};
        pieces.push_back(piece);
    }
    auto* ship = new Object3D;
    ship->SetModels("ship.g3d", nullptr, 5 * kFixedOne, "ship.g3d", nullptr, 10 * kFixedOne, "ship.g3d", nullptr, 100 * kFixedOne, 0);
    ship->ScaleModels(kFixedOne * 17 / 10);
    ship->SetRenderMode(kRenderDepthTest | kRenderDither);
    // At z = 3 the ship lies between the first piece at 2 and the second at 6, half a unit up in y
    // and scaled by 17/10.
    ship->position.z = 3 * int64_t{kFixedOne};
    ship->position.y = kFixedOne / 2;
    // Only the ship joins the scene list; the pieces are drawn by the draw layer instead.
    scene.Attach(ship);

    View view;
    view.SetSize(240, 320);
    // The scene layer starts the camera's frame. The draw layer, added at 850, then draws into it.
    auto* sceneLayer = new SceneLayer(&scene, camera, 0);
    auto* drawLayer = new SceneDrawLayer(&scene, camera);
    drawLayer->pieces = pieces;
    view.AddLayer(sceneLayer, 800);
    view.AddLayer(drawLayer, 850);
    // Both layers cover 240 x 240 pixels from row 45, the same rows the camera covers, 45 to 284.
    for (Layer* layer : {static_cast<Layer*>(sceneLayer), static_cast<Layer*>(drawLayer)}) {
        layer->width = 240;
        layer->height = 240;
        layer->x = 0;
        layer->y = 45;
    }

    // Every pixel starts as 0x1234, so rows outside the view must still hold it after the render.
    std::vector<uint16_t> frame(240 * 320, 0x1234);
    DrawTarget target;
    // 480 bytes per row: 240 pixels of two bytes each.
    target.yPitch = 480;
    target.pixels = frame.data();
    target.clip = Rect{0, 0, 240, 320};
    view.Render(target);

    int32_t tube = 0, hull = 0, black = 0;
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x) {
            uint16_t c = frame[y * 240 + x];
            if (y < 45 || y >= 285) {
                ASSERT_EQ(c, 0x1234) << x << "," << y;
                continue;
            }
            tube += c == kTubeA || c == kTubeB;
            hull += c == kShip;
            black += c == 0;
        }
    EXPECT_GT(tube, 20000);  // the tube fills most of the view around the ship
    EXPECT_GT(hull, 500);
    // No view pixel may have any colour other than the two tube colours, the ship's red and the
    // cleared black.
    EXPECT_EQ(tube + hull + black, 240 * 240);
    // The ship sits in front of the tube wall below the centre and hides it there.
    EXPECT_EQ(frame[(165 + 25) * 240 + 120], kShip);
    // The ship is counted as drawn once in the first frame.
    EXPECT_EQ(ship->drawn, 1);

    // Later frames allocate nothing.
    Usage before = MemoryUsage();
    // The view is cleared of dirt before each of three renders. The allocator snapshot must then
    // match the one taken before: drawing the same scene again takes no chunk, no free block and
    // no heap request.
    for (int i = 0; i < 3; ++i) {
        view.ClearDirty();
        view.Render(target);
    }
    EXPECT_TRUE(MemoryUsage() == before);

    // The ship is detached from the list before it is deleted; the pieces were never in the list.
    scene.Detach(ship);
    delete ship;
    for (Object3D* piece : pieces) delete piece;
    delete camera;
}

}  // namespace
