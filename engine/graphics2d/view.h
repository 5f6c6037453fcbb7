// A rectangle of the frame with its depth-ordered layers and its own dirty grid.
#pragma once

#include <cstdint>

#include "engine/core/dirty_grid.h"
#include "engine/core/memory_manager.h"
#include "engine/core/draw_target.h"
#include "engine/graphics2d/layer.h"
#include "engine/graphics2d/z_sorted_list.h"

class View : public Managed {
public:
    View() = default;
    virtual ~View();

    void AddLayer(Layer* layer, uint32_t z);
    int32_t RemoveLayer(Layer* layer);
    int32_t DeleteLayer(Layer* layer);
    void SetPosition(int32_t x, int32_t y);
    void SetSize(int32_t width, int32_t height);
    void SetScroll(int32_t x, int32_t y);
    void Render(const DrawTarget& frame);
    void ClearDirty();
    void InvalidateRect(const Rect& r);
    void InvalidateAll() { InvalidateRect(Rect{0, 0, width, height}); }

    ZSortedList<Layer> layers{true};
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    DirtyGrid dirtyGrid;
    // The grid of the whole frame, marked with this view's changes moved to frame coordinates;
    // set by the screen that holds the view.
    DirtyGrid* frameGrid = nullptr;

private:
    void ResetGrid();
};
