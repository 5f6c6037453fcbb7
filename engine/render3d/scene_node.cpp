/*
 * Maintains the ControllerList's intrusive doubly linked list. Attach links a node at the head and
 * calls its Prepare, and Detach unlinks it. DrawAll draws every node with the list's own camera,
 * and UpdateAll updates each node and deletes any whose Update returns 0.
 */
#include "engine/render3d/scene_node.h"

#include "engine/render3d/camera.h"

void ControllerList::Attach(SceneNode* node) {
    if (node->attached == 1) return;
    node->attached = 1;
    node->next = first;
    if (first) first->previous = node;
    first = node;
    node->previous = nullptr;
    node->Prepare();
}

void ControllerList::Detach(SceneNode* node) {
    if (node->attached == 0) return;
    node->attached = 0;
    if (node->previous) {
        node->previous->next = node->next;
    } else {
        first = node->next;
    }
    if (node->next) node->next->previous = node->previous;
}

int32_t ControllerList::DrawAll(const DrawTarget& target, Camera* /*camera*/) {
    // camera here is the member set by SetCamera; the parameter is unnamed and unused.
    if (camera) camera->target.colour = target.pixels;
    for (SceneNode* node = first; node; node = node->next) node->Draw(this, camera);
    return 0;
}

void ControllerList::UpdateAll() {
    for (SceneNode* node = first; node;) {
        if (node->Update(this, camera)) {
            node = node->next;
            continue;
        }
        SceneNode* next = node->next;
        // A node that forgot to detach itself would leave the list pointing at freed memory.
        if (node->attached) Detach(node);
        delete node;
        node = next;
    }
}
