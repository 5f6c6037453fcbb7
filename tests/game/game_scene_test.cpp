/*
 * Tests GameScene's object and track-piece lists and their draw order, the fixed-point vector
 * helpers, the point-in-mesh check and tint pulsing. Probe writes each draw into a shared log, so
 * a single Render can be checked as one sequence: track pieces through DrawBackToFront, logged as
 * 100 plus the id, and objects through Draw, after ComputeDistance has set their distance from a
 * key the test chooses. The vector tests call InitMathTables before using the helpers. MeshInside
 * loads a box model through the track fixture and places it at x = 10 units, yawed by 300.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/mat3_ops.h"
#include "game/game_scene.h"
#include "engine/render3d/model.h"
#include "engine/render3d/model_instance.h"
#include "game/game_scene_object.h"
#include "game/ship_collide.h"
#include "game/vector_ops.h"
#include "tests/game/track_test_support.h"

namespace {

// Records the order of its draws.
class Probe : public GameSceneObject {
public:
    Probe(std::vector<int>* log, int id) : log_(log), id_(id) {}
    // The distance comes straight from key, so the test decides the draw order.
    void ComputeDistance(SceneNode*) override { distance = key; }
    void Draw(ControllerList*, Camera*) override { log_->push_back(id_); }
    // The offset of 100 keeps piece draws apart from object draws in the log.
    void DrawBackToFront(ControllerList*, Camera*) override { log_->push_back(100 + id_); }
    int64_t key = 0;

private:
    std::vector<int>* log_;
    int id_;
};

class Scene : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitMathTables(); }
    std::vector<int> log;
    GameScene scene;
    DrawTarget target;
};

TEST_F(Scene, ObjectsDrawFarthestFirstAfterThePiecesNewestFirst) {
    const int64_t keys[5] = {2, 0, 1, 0, 3};
    std::vector<std::unique_ptr<Probe>> objects;
    // Attach puts each at the head: attach in reverse so the list reads 0..4.
    for (int i = 4; i >= 0; --i) {
        objects.insert(objects.begin(), std::make_unique<Probe>(&log, i));
        objects.front()->key = keys[i];
        scene.AddObject(objects.front().get());
    }
    Probe pieceA(&log, 7), pieceB(&log, 8);
    scene.LinkTrackPiece(&pieceA);
    scene.LinkTrackPiece(&pieceB);
    // Each link numbers the piece, so the second one gets order 2; after Render the counter is
    // back at 0.
    EXPECT_EQ(pieceB.order, 2);
    // Render draws the pieces newest first, then the objects by distance, largest first.
    EXPECT_EQ(scene.Render(target, nullptr), 0);
    // Keys 3, 2, 1, 0, 0: the fourth object before the second (the sort is not stable).
    EXPECT_EQ(log, (std::vector<int>{108, 107, 4, 0, 2, 3, 1}));
    EXPECT_EQ(scene.linkCounter, 0);
    scene.UnlinkTrackPiece(&pieceB);
    EXPECT_EQ(scene.firstTrackPiece, &pieceA);
    scene.UnlinkTrackPiece(&pieceA);
    EXPECT_EQ(scene.firstTrackPiece, nullptr);
    // Removing every object, in list order, leaves the list empty.
    for (auto& o : objects) scene.RemoveObject(o.get());
    EXPECT_EQ(scene.first, nullptr);
}

TEST_F(Scene, ChainedChildrenJoinAndLeaveTogether) {
    Probe a(&log, 0), b(&log, 1), c(&log, 2);
    a.chainedChild = &b;
    b.chainedChild = &c;
    scene.Attach(&a);
    scene.AddObject(&a);  // already in: still adds the chain
    EXPECT_TRUE(b.attached && c.attached);
    // Attaching puts each object at the head, so c, the end of the chain, heads the list.
    EXPECT_EQ(scene.first, &c);
    scene.Detach(&a);
    scene.RemoveObject(&a);  // not in: still removes the chain
    EXPECT_FALSE(b.attached || c.attached);
    EXPECT_EQ(scene.first, nullptr);
}

TEST_F(Scene, SyncCopiesTheGamePositionIntoTheNode) {
    GameSceneObject o;
    // GameSceneObject keeps its own position apart from SceneNode's, so the checks name
    // SceneNode::position to see the copy.
    o.position = Vec3{-5 * kFixedOne, 7, 1};
    SyncScenePosition(o);
    EXPECT_EQ(o.SceneNode::position.x, -5 * kFixedOne);
    EXPECT_EQ(o.SceneNode::position.y, 7);
}

TEST(VectorOps, LengthIsExactPastTheThirtyOneBitSum) {
    InitMathTables();
    // Each vector lies along z alone, so the exact length is the unit count; the tolerance is 0.1%
    // plus 0.01 units.
    for (double units : {0.0, 1.0, 3.0, 180.0, 182.0, 256.0, 1000.0, 30000.0}) {
        Vec3 v{0, 0, static_cast<int32_t>(units * kFixedOne)};
        EXPECT_NEAR(VectorLength(v) / double(kFixedOne), units, units / 1000 + 0.01) << units;
    }
    InitMathTables();
    Vec3 diagonal{3 * kFixedOne, 4 * kFixedOne, 0};
    // A 3-4-5 triangle, checked to within 64 raw units, under 0.001 units.
    EXPECT_NEAR(VectorLength(diagonal), 5 * kFixedOne, 64);
}

// A difference of two far-apart positions can be longer than 16.16 holds: it reads as the
// largest length, never as a wrapped (small or negative) one.
TEST(VectorOps, LengthBeyondSixteenSixteenSaturates) {
    InitMathTables();
    const int32_t far = 32767 * kFixedOne;
    // sqrt(3) × 32767 is about 56754 units, more than a signed 16.16 can hold, so the length pins
    // at INT32_MAX; the INT32_MIN vector must pin the same way.
    EXPECT_EQ(VectorLength(Vec3{far, far, far}), INT32_MAX);
    EXPECT_EQ(VectorLength(Vec3{INT32_MIN, INT32_MIN, INT32_MIN}), INT32_MAX);
    // A single axis at the edge still fits and comes back close to its value.
    EXPECT_NEAR(VectorLength(Vec3{far, 0, 0}) / double(kFixedOne), 32767.0, 33.0);
}

TEST(VectorOps, ClampDivideScaleTransposed) {
    InitMathTables();
    // Takes the magnitude and caps it at one unit (65536); INT32_MIN must give the cap, not a
    // wrapped value.
    EXPECT_EQ(ClampUnitMagnitude(-70000), 65536);
    EXPECT_EQ(ClampUnitMagnitude(-5), 5);
    EXPECT_EQ(ClampUnitMagnitude(INT32_MIN), 65536);
    Vec3 v{3 * kFixedOne, -kFixedOne, 1};
    DivideVector(v, 2 * kFixedOne);
    // 3/2 = 1.5 (98304) and -1/2 = -0.5 (-32768); the single raw unit halves to 0.
    EXPECT_EQ(v, (Vec3{98304, -32768, 0}));
    DivideVector(v, 0);
    // Dividing by zero leaves the vector as it was.
    EXPECT_EQ(v, (Vec3{98304, -32768, 0}));
    Vec3 out;
    // Each value times 0.5: one unit becomes a half, -2 units become -1, and 4 raw becomes 2; the
    // result is also returned.
    EXPECT_EQ(ScaleVector(out, kFixedOne, -2 * kFixedOne, 4, kFixedOne / 2), (Vec3{kFixedOne / 2, -kFixedOne, 2}));
    Mat3 m;
    Mat3::RotationY(m, 300);
    Vec3 p{kFixedOne, 2 * kFixedOne, -3 * kFixedOne};
    Vec3 q = p;
    TransformVector(q, m);
    // The transpose of a rotation undoes it, so the round trip brings p back to within 4 raw
    // units.
    TransformVectorTransposed(q, m);
    EXPECT_NEAR(q.x, p.x, 4);
    EXPECT_NEAR(q.y, p.y, 4);
    EXPECT_NEAR(q.z, p.z, 4);
}

TEST(VectorOps, AngleBetweenVectors) {
    InitMathTables();
    struct Case {
        Vec3 a, b;
        int32_t angle;
    };
    // A right angle is 1024, opposite vectors 2048 and 45 degrees 512; the 2- and 3-unit vectors
    // show that length does not matter.
    const Case cases[] = {
        {{kFixedOne, 0, 0}, {0, 0, 2 * kFixedOne}, 1024},
        {{kFixedOne, 0, 0}, {3 * kFixedOne, 0, 0}, 0},
        {{kFixedOne, 0, 0}, {-kFixedOne, 0, 0}, 2048},
        {{kFixedOne, kFixedOne, 0}, {kFixedOne, 0, 0}, 512},
    };
    for (const Case& c : cases) {
        Vec3 a = c.a, b = c.b;
        int32_t angle = -1, dot = 0;
        EXPECT_TRUE(AngleBetweenVectors(a, b, angle, dot));
        EXPECT_NEAR(angle, c.angle, 2);
    }
    Vec3 zero{}, x{kFixedOne, 0, 0};
    int32_t angle = 77, dot = 5;
    // A zero vector has no direction: the call returns false and leaves angle and dot untouched.
    EXPECT_FALSE(AngleBetweenVectors(zero, x, angle, dot));
    EXPECT_EQ(angle, 77);
    EXPECT_EQ(dot, 5);
}

TEST(VectorOps, RotateAboutTheObjectsOwnAxis) {
    InitMathTables();
    GameSceneObject o;
    o.SetRotation(0, 1024, 0, 0);
    RotateObjectZ(o, 1024);
    // M x Rz: the object's own z axis stays where the yaw put it.
    Vec3 z{0, 0, kFixedOne};
    TransformVector(z, o.rotation);
    Mat3 yaw;
    Mat3::RotationY(yaw, 1024);
    Vec3 expected{0, 0, kFixedOne};
    TransformVector(expected, yaw);
    EXPECT_EQ(z, expected);
    // The yaw is held in the top 16 bits of angleY.
    EXPECT_EQ(o.angleY >> 16, 1024);
}

class MeshInside : public track_test::TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        box.SetModels("objects/box.g3d", nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 0);
        box.position = Vec3{10 * kFixedOne, 0, 0};
        box.SetRotation(0, 300, 0, 0);
    }
    // The loaded model behind the first level of detail, which the next test edits in place.
    Model& BoxModel() { return *GetModelInstance(box.lod[0])->model; }
    GameSceneObject box;
};

TEST_F(MeshInside, PointsInsideABoxAndOnItsFaces) {
    struct Case {
        const char* name;
        Vec3 p;
        int32_t inside;
    } cases[] = {
        {"centre", {10 * kFixedOne, 0, 0}, 1},
        {"off centre", {10 * kFixedOne + kFixedOne / 4, kFixedOne / 4, 0}, 1},
        {"beyond a side", {11 * kFixedOne, 0, 0}, 0},
        {"on a face plane", {10 * kFixedOne, kFixedOne / 2, 0}, 0},
        {"far from the box", {0, 0, 0}, 0},
    };
    // A point exactly on a face plane counts as outside.
    for (const Case& c : cases) EXPECT_EQ(IsPointInsideMesh(box, c.p), c.inside) << c.name;
    GameSceneObject empty;
    // An object with no model gives 0.
    EXPECT_EQ(IsPointInsideMesh(empty, Vec3{}), 0);
}

// A face naming a vertex the model does not have makes no contact, whatever the point.
TEST_F(MeshInside, AFaceBeyondTheVerticesIsNoContact) {
    Model& model = BoxModel();
    ASSERT_EQ(IsPointInsideMesh(box, Vec3{10 * kFixedOne, 0, 0}), 1);
    // One past the last vertex, a negative index, and one far out of range.
    for (int32_t bad : {model.vertexCount, -1, 1 << 20}) {
        const int32_t kept = model.faces[model.faceCount - 1].corners[2].index;
        model.faces[model.faceCount - 1].corners[2].index = bad;
        EXPECT_EQ(IsPointInsideMesh(box, Vec3{10 * kFixedOne, 0, 0}), 0) << bad;
        // Restored each time, so each bad index is tried alone and the model is left as it was
        // loaded.
        model.faces[model.faceCount - 1].corners[2].index = kept;
    }
}

TEST(TintPulse, AlternatesEveryFourSteps) {
    GameSceneObject blue, green, red, white;
    blue.SetTint(0xFFE0, 0x001F);
    green.SetTint(0xF81F, 0x06E0);
    red.SetTint(0x07FF, 0xF800);
    white.SetTint(0xFFFF, 0x1234);
    // Blue, green and red each lower their lit field by 4 on steps 4 to 7: blue 31 to 27 in bits
    // 0–4, green 55 to 51 in bits 5–10, red 31 to 27 in bits 11–15; white, set with 0xFFFF, keeps
    // 0x1234.
    const uint16_t blueSeq[] = {0x1F, 0x1F, 0x1F, 0x1B, 0x1B, 0x1B, 0x1B, 0x1F};
    for (int step = 1; step <= 8; ++step) {
        blue.PulseTint();
        green.PulseTint();
        red.PulseTint();
        white.PulseTint();
        EXPECT_EQ(blue.tintOr, blueSeq[step - 1]) << step;
        EXPECT_EQ(green.tintOr, step >= 4 && step < 8 ? 0x660 : 0x6E0) << step;
        EXPECT_EQ(red.tintOr, step >= 4 && step < 8 ? 0xD800 : 0xF800) << step;
        EXPECT_EQ(white.tintOr, 0x1234);
    }
    // The counter advances on every call, even for a tint that never changes.
    EXPECT_EQ(white.pulseCounter, 8);
}

}  // namespace
