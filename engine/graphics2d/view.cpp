/*
 * Keeps a view's layers in depth order, hands its size and scroll to the layers flagged to follow
 * them, and collects changed rectangles in its own dirty grid and, when one is set, in the frame's
 * grid shifted by the origin. Render updates every enabled layer, turns the grid into rectangles
 * within the frame's clip and redraws each enabled layer only where it meets one of them.
 */
#include "engine/graphics2d/view.h"

View::~View() {
    // Layers must not unlink themselves from a view that is going away.
    for (int32_t i = 0; i < layers.Count(); ++i) layers[i]->owner = nullptr;
    layers.DeleteAll();
}

void View::AddLayer(Layer* layer, uint32_t z) {
    layer->owner = this;
    layers.Insert(layer, z);
    // A new layer starts at the view's top-left corner and takes the view's size and scroll only
    // when its flags ask for them.
    layer->SetPosition(0, 0);
    if (layer->flags & Layer::kFollowsViewSize) layer->SetSize(width, height);
    if (layer->flags & Layer::kFollowsViewScroll) layer->SetScroll(scrollX, scrollY);
}

int32_t View::RemoveLayer(Layer* layer) {
    if (!layers.Remove(layer)) return 0;
    layer->owner = nullptr;
    return 1;
}

int32_t View::DeleteLayer(Layer* layer) {
    if (!RemoveLayer(layer)) return 0;
    delete layer;
    // The layer's pixels vanish from the whole view, so all of it is marked for redraw.
    InvalidateRect(Rect{0, 0, width, height});
    return 1;
}

void View::ResetGrid() { dirtyGrid.Reset(Rect{originX, originY, originX + width, originY + height}); }

void View::SetPosition(int32_t x, int32_t y) {
    originX = x;
    originY = y;
    ResetGrid();
}

void View::SetSize(int32_t w, int32_t h) {
    width = w;
    height = h;
    ResetGrid();
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers[i]->flags & Layer::kFollowsViewSize) layers[i]->SetSize(w, h);
}

void View::SetScroll(int32_t x, int32_t y) {
    scrollX = x;
    scrollY = y;
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers[i]->flags & Layer::kFollowsViewScroll) layers[i]->SetScroll(x, y);
}

void View::ClearDirty() { ResetGrid(); }

void View::InvalidateRect(const Rect& r) {
    dirtyGrid.MarkRect(r);
    if (frameGrid) frameGrid->MarkRect(Rect{r.left + originX, r.top + originY, r.right + originX, r.bottom + originY});
}

void View::Render(const DrawTarget& frame) {
    // Updates run first so whatever they mark is already in the grid when the rectangles are
    // built.
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers[i]->enabled & 1) layers[i]->Update();

    // A view reaching past the frame only draws the part that lies on it.
    Rect clip{0, 0, width, height};
    // Example: origin (100, 50) and frame clip (0, 0, 320, 200) become (-100, -50, 220, 150), then
    // are cut to the view's own rectangle.
    if (!frame.clip.IsEmpty())
        clip = IntersectRect(clip, Rect{frame.clip.left - originX, frame.clip.top - originY,
                                        frame.clip.right - originX, frame.clip.bottom - originY});
    RectList rects;
    dirtyGrid.BuildRects(rects, clip);
    if (rects.count == 0) {
        rects.Free();
        return;
    }
    uint16_t* const pixels = frame.PixelAt(originX, originY);
    DrawTarget t = frame;
    // Layers come in ascending depth, so a higher depth paints over the ones before it.
    for (int32_t i = 0; i < layers.Count(); ++i) {
        Layer* layer = layers[i];
        if (!(layer->enabled & 1)) continue;
        Rect l{layer->x, layer->y, layer->x + layer->width, layer->y + layer->height};
        for (int32_t k = 0; k < rects.count; ++k) {
            const Rect& r = rects.data[k];
            // Touching edges pass this loose test; the intersection below, when empty, then skips
            // the draw.
            if (l.left <= r.right && l.top <= r.bottom && l.right >= r.left && l.bottom >= r.top) {
                // Reset for every call: a layer may have changed its copy.
                t.pixels = pixels;
                t.clip = IntersectRect(r, l);
                if (!t.clip.IsEmpty()) layer->Draw(t);
            }
        }
    }
    rects.Free();
}
