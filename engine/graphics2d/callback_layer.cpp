/*
 * Forwards each draw of the layer to the controller list, passing the stored camera with it.
 */
#include "engine/graphics2d/callback_layer.h"

#include "engine/render3d/scene_node.h"

CallbackLayer::CallbackLayer(ControllerList* drawTarget, Camera* user) : target(drawTarget), userValue(user) {
    flags = kScrollRedraws;
}

void CallbackLayer::Draw(DrawTarget& t) {
    // A missing camera or controller list leaves the area undrawn.
    if (!userValue || !target) return;
    target->DrawAll(t, userValue);
}
