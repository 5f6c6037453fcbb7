#include <gtest/gtest.h>

#include <set>

#include "engine/render3d/camera.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "tests/game/track_test_support.h"

namespace {

using track_test::kOne;
using track_test::RaceFile;
using track_test::V;

class TrackTraversal : public track_test::TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        ASSERT_TRUE(Build(RaceFile(track_test::kForkTrack))) << track->error;
        context.scene = &scene;
        context.textureDither = 1;
        camera = std::make_unique<Camera>(0, 320, 0, 240, 240, 16);
    }
    void TearDown() override {
        track->FreeTrack(&scene);
        EXPECT_EQ(scene.firstTrackPiece, nullptr);
        EXPECT_EQ(scene.first, nullptr);
        camera.reset();
        TrackFixture::TearDown();
    }

    std::set<int> Active() const {
        std::set<int> out;
        for (int i = 0; i < track->trackNodeCount; ++i)
            if (Node(i)->active) out.insert(i);
        // Every active piece is in the scene's piece list exactly once.
        int linked = 0;
        for (SceneNode* p = scene.firstTrackPiece; p; p = p->next) ++linked;
        EXPECT_EQ(linked, static_cast<int>(out.size()));
        return out;
    }

    // The player's ship at `at` in node n, moving along `axis`, seen from `eye`.
    std::set<int> View(int n, Vec3 at, Vec3 axis, Vec3 eye, int axisPart = 1) {
        track->DeactivateAll(context);
        camera->position = Vec3Wide{eye.x, eye.y, eye.z};
        ship.currentNode = Node(n);
        ship.position = at;
        ship.axisDirection = axis;
        ship.axisPart = axisPart;
        track->UpdateVisibleTrack(ship, camera.get(), context);
        return Active();
    }

    GameScene scene;
    TrackViewContext context;
    TrackViewShip ship;
    std::unique_ptr<Camera> camera;
};

TEST_F(TrackTraversal, ForwardRunsThroughTheForkBranch) {
    track->ActivateForward(Node(0), 3, context);
    EXPECT_EQ(Active(), (std::set<int>{0, 1, 6, 7, 8, 9}));
    track->DeactivateAll(context);
    EXPECT_EQ(Active(), std::set<int>{});
}

TEST_F(TrackTraversal, BackwardRunsThroughTheJoin) {
    track->ActivateBackward(Node(8), 3, context);
    // Back along the branch; the fork is not a previous whose next is the branch.
    EXPECT_EQ(Active(), (std::set<int>{6, 7, 8}));
    track->DeactivateAll(context);
    track->ActivateBackward(Node(5), 3, context);
    EXPECT_EQ(Active(), (std::set<int>{4, 5}));
}

TEST_F(TrackTraversal, VisibleStretchAtTheStartTheForkAndTheJoin) {
    const Vec3 plusZ{0, 0, kOne};
    EXPECT_EQ(View(0, V(0, 0, 6), plusZ, V(0, 0, 0)), (std::set<int>{0, 1, 6, 7, 8, 9}));
    EXPECT_EQ(ship.viewReversed, 0);
    // Still within a tube size of the fork's entry: the piece behind shows too.
    EXPECT_EQ(View(1, V(0, 0, 14), plusZ, V(0, 0, 10)), (std::set<int>{0, 1, 2, 6, 7, 8, 9}));
    EXPECT_EQ(View(9, V(0, 0, 58), plusZ, V(0, 0, 54)), (std::set<int>{5, 9, 10}));
    // On the axis's second part the run ahead is left out.
    EXPECT_EQ(View(9, V(-4, 0, 62), Vec3{-kOne, 0, 0}, V(0, 0, 62), 2), (std::set<int>{9}));
    // Nearby pieces are drawn perspective-correct, the rest affine.
    View(0, V(0, 0, 6), plusZ, V(0, 0, 0));
    EXPECT_EQ(Node(0)->pieceModel->renderMode, 3);
    EXPECT_EQ(Node(1)->pieceModel->renderMode, 3);
    EXPECT_EQ(Node(8)->pieceModel->renderMode, 1);
}

TEST_F(TrackTraversal, ReversedViewShowsTheWayBehindThroughTheJoin) {
    ship.throttle = 5;
    // The camera ahead of the ship, looking back at it.
    EXPECT_EQ(View(9, V(0, 0, 58), Vec3{0, 0, kOne}, V(0, 0, 63)), (std::set<int>{4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ship.viewReversed, 1);
    EXPECT_EQ(ship.throttle, -1);
    EXPECT_EQ(Node(8)->pieceModel->renderMode, 3);
    // Never from the hood.
    context.hoodView = 1;
    View(9, V(0, 0, 58), Vec3{0, 0, kOne}, V(0, 0, 63));
    EXPECT_EQ(ship.viewReversed, 0);
}

TEST_F(TrackTraversal, SecondActivationLinksOnceAndDeactivationClearsTheHideCounter) {
    Track::ShowNode(Node(3), context);
    Track::ShowNode(Node(3), context);
    EXPECT_EQ(Active(), std::set<int>{3});
    EXPECT_EQ(scene.firstTrackPiece, Node(3)->pieceModel);
    EXPECT_EQ(Node(3)->pieceModel->next, nullptr);
}

class NodeObjects : public track_test::TrackFixture {};

TEST_F(NodeObjects, BlinkBobAndSpin) {
    // A blinking piece ('n', kept exit side) with an obstacle, and a bobbing brake field.
    ASSERT_TRUE(Build(RaceFile({"0913g3x4n3y1h0h1g1h2h3^0"}))) << track->error;
    GameScene scene;
    Texture* on = reinterpret_cast<Texture*>(uintptr_t{16});
    Texture* off = reinterpret_cast<Texture*>(uintptr_t{32});
    TrackViewContext context{&scene, 0, 0, on, off, 0};
    TrackNode* blink = Node(1);
    EXPECT_EQ(blink->blinkMode, 1);
    for (int clock : {0, 7, 8, 15, 16}) {
        context.raceClock = clock;
        blink->Activate(context);
        EXPECT_EQ(blink->nodeObject->textureOverride, clock % 16 < 8 ? on : off) << clock;
    }
    blink->Deactivate();
    // The bob: 0.1 a step from 1.1 up, turning back once beyond 2.0 either side.
    TrackNode* bob = Node(0);
    GameSceneObject* brake = bob->nodeObject;
    EXPECT_EQ(brake->textureOverride, nullptr);
    int32_t lowest = brake->position.y, highest = brake->position.y;
    for (int step = 0; step < 80; ++step) {
        EXPECT_EQ(bob->Activate(context), 1);
        EXPECT_EQ(bob->Activate(context), 0);  // a second show in the same step does not move it
        EXPECT_EQ(bob->Deactivate(), 1);
        lowest = std::min(lowest, brake->position.y);
        highest = std::max(highest, brake->position.y);
    }
    EXPECT_GT(highest, 2 * kOne);
    EXPECT_LE(highest, 2 * kOne + 6553);
    EXPECT_LT(lowest, -2 * kOne);
    EXPECT_GE(lowest, -2 * kOne - 6553);
    brake->hideCounter = 100;
    bob->Activate(context);
    bob->Deactivate();
    EXPECT_EQ(brake->hideCounter, 0);
}

}  // namespace
