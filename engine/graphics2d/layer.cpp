/*
 * Base layer behaviour: each geometry change marks both the old and the new rectangle in the
 * owning view, so the area a layer leaves is redrawn as well as the area it enters. A layer
 * without an owner only stores the new values.
 */
#include "engine/graphics2d/layer.h"

#include "engine/graphics2d/view.h"

Layer::~Layer() {
    if (owner) owner->RemoveLayer(this);
}

void Layer::SetPosition(int32_t newX, int32_t newY) {
    if (newX == x && newY == y) return;
    Invalidate();
    x = newX;
    y = newY;
    Invalidate();
}

void Layer::SetSize(int32_t newWidth, int32_t newHeight) {
    if (newWidth == width && newHeight == height) return;
    Invalidate();
    width = newWidth;
    height = newHeight;
    Invalidate();
}

void Layer::SetScroll(int32_t newX, int32_t newY) {
    if (newX == scrollX && newY == scrollY) return;
    scrollX = newX;
    scrollY = newY;
    // A scroll moves the content, not the rectangle, so it marks the layer only when the layer
    // asks for it.
    if (flags & kScrollRedraws) Invalidate();
}

void Layer::Invalidate() {
    if (!owner) return;
    owner->InvalidateRect(Rect{x, y, x + width, y + height});
    wholeLayerDirty = 1;
}
