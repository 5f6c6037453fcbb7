// Everything a 3D view shows is a SceneNode, kept in intrusive doubly linked lists; the
// ControllerList is the list a 3D view draws and updates every frame.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/core/draw_target.h"
#include "engine/render3d/vec3.h"

class Camera;
class ControllerList;

class SceneNode : public Managed {
public:
    SceneNode() = default;
    virtual ~SceneNode() = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    virtual void ComputeDistance(SceneNode* /*camera*/) {}
    virtual void Draw(ControllerList* /*list*/, Camera* /*camera*/) {}
    virtual void DrawBackToFront(ControllerList* /*list*/, Camera* /*camera*/) {}
    virtual int32_t ReservedQuery1() { return 1; }
    // 1 keeps the node; 0 asks the list to delete it.
    virtual int32_t Update(ControllerList* /*list*/, Camera* /*camera*/) { return 1; }
    virtual int32_t ReservedQuery2() { return 1; }
    virtual int32_t ReservedGet(int32_t* out) {
        *out = 0;
        return 0;
    }
    virtual void ReservedHook() {}
    // Called when the node joins a list.
    virtual void Prepare() {}

    SceneNode* next = nullptr;
    SceneNode* previous = nullptr;
    Vec3Wide position;
    int64_t distance = 0;  // squared distance to the camera, 16.16
    int32_t order = 0;     // insertion number given by a track list
    int32_t attached = 0;  // 1 while linked into a ControllerList
};

// Does not own its nodes, except that UpdateAll deletes the ones that ask for it.
class ControllerList : public Managed {
public:
    explicit ControllerList(void* userWord = nullptr) : user(userWord) {}
    virtual ~ControllerList() = default;
    ControllerList(const ControllerList&) = delete;
    ControllerList& operator=(const ControllerList&) = delete;

    void SetCamera(Camera* c) { camera = c; }
    // Links the node at the head and prepares it; a node already attached is left alone.
    void Attach(SceneNode* node);
    // Unlinks an attached node; its own links stay as they were.
    void Detach(SceneNode* node);

    // Points the list camera at the target's pixels and draws every node from the first.
    virtual int32_t DrawAll(const DrawTarget& target, Camera* camera);
    // Updates every node; a node whose Update returns 0 is deleted.
    virtual void UpdateAll();

    Camera* camera = nullptr;
    SceneNode* first = nullptr;
    void* user;
};
