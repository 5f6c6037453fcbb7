/*
 * Tests ControllerList, a list of SceneNode linked from first through their next and previous
 * fields. Attach puts a node at the head once and calls its Prepare, and Detach unlinks only
 * attached nodes. UpdateAll updates from the head and deletes any node whose Update returns 0,
 * even one that did not detach itself. DrawAll hands the list's camera to each node. Node records
 * its id in updates on each Update and in deleted when it is destroyed, and SetUp empties both
 * lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/scene_node.h"

namespace {

std::vector<int> deleted;

class Node : public SceneNode {
public:
    // keepFor counts the updates that return 1: the default keeps the node attached, while 1 makes
    // its first update return 0.
    explicit Node(int id, int keepFor = 1000) : id_(id), keepFor_(keepFor) {}
    ~Node() override { deleted.push_back(id_); }
    int32_t Update(ControllerList* list, Camera*) override {
        updates.push_back(id_);
        if (--keepFor_ > 0) return 1;
        // With detachSelf false, unlinking is left to the list.
        if (detachSelf) list->Detach(this);
        return 0;
    }
    void Prepare() override { ++prepared; }
    void Draw(ControllerList*, Camera* camera) override { drawnWith = camera; }

    static std::vector<int> updates;
    bool detachSelf = true;
    int prepared = 0;
    Camera* drawnWith = nullptr;

private:
    int id_;
    int keepFor_;
};
std::vector<int> Node::updates;

// Follows next from first, giving the nodes in list order.
std::vector<SceneNode*> Walk(const ControllerList& list) {
    std::vector<SceneNode*> out;
    for (SceneNode* n = list.first; n; n = n->next) out.push_back(n);
    return out;
}

class ControllerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        deleted.clear();
        Node::updates.clear();
    }
};

TEST_F(ControllerListTest, AttachLinksAtTheHeadOnce) {
    ControllerList list;
    Node a(1), b(2);
    list.Attach(&a);
    list.Attach(&b);
    // Attaching an attached node again changes neither the order nor the Prepare count.
    list.Attach(&a);
    EXPECT_EQ(Walk(list), (std::vector<SceneNode*>{&b, &a}));
    EXPECT_EQ(a.prepared, 1);
    EXPECT_EQ(b.previous, nullptr);
    EXPECT_EQ(a.previous, &b);
    list.Detach(&b);
    EXPECT_EQ(Walk(list), (std::vector<SceneNode*>{&a}));
    EXPECT_EQ(a.previous, nullptr);
    EXPECT_EQ(b.attached, 0);
    list.Detach(&b);  // not attached: nothing
    EXPECT_EQ(Walk(list), (std::vector<SceneNode*>{&a}));
    list.Detach(&a);
    EXPECT_EQ(list.first, nullptr);
}

TEST_F(ControllerListTest, UpdateAllDeletesNodesThatAskAndGoesOn) {
    ControllerList list;
    list.Attach(new Node(3));
    list.Attach(new Node(2, 1));  // detaches itself and returns 0 on its first update
    list.Attach(new Node(1));
    list.UpdateAll();
    // Updates run from the head, which is the reverse of the attach order. They go on past node 2
    // after it is deleted.
    EXPECT_EQ(Node::updates, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(deleted, (std::vector<int>{2}));
    ASSERT_EQ(Walk(list).size(), 2u);
    while (list.first) {
        SceneNode* n = list.first;
        list.Detach(n);
        delete n;
    }
}

TEST_F(ControllerListTest, NodeThatForgetsToDetachIsUnlinkedBeforeDeletion) {
    ControllerList list;
    auto* forgetful = new Node(2, 1);
    forgetful->detachSelf = false;
    list.Attach(new Node(3));
    list.Attach(forgetful);
    list.Attach(new Node(1));
    list.UpdateAll();
    EXPECT_EQ(deleted, (std::vector<int>{2}));
    std::vector<SceneNode*> left = Walk(list);
    ASSERT_EQ(left.size(), 2u);
    // The neighbours of the deleted node are linked to each other again.
    EXPECT_EQ(left[1]->previous, left[0]);
    list.UpdateAll();  // would walk freed memory if the node were still linked
    for (SceneNode* n : left) {
        list.Detach(n);
        delete n;
    }
}

TEST_F(ControllerListTest, DrawAllPointsTheCameraAtTheTarget) {
    InitMathTables();
    ControllerList list;
    Camera camera(0, 8, 0, 8, 8, 16);
    list.SetCamera(&camera);
    Node a(1);
    list.Attach(&a);
    uint16_t pixels[64];
    DrawTarget target;
    target.pixels = pixels;
    target.yPitch = 16;
    // With no camera passed, DrawAll uses the list's own camera: it returns 0, aims the camera's
    // colour target at the pixels and hands that camera to each node.
    EXPECT_EQ(list.DrawAll(target, nullptr), 0);
    EXPECT_EQ(camera.target.colour, pixels);
    EXPECT_EQ(a.drawnWith, &camera);
    list.Detach(&a);
}

}  // namespace
