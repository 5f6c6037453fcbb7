// One plane of a view's content. A change marks its rectangle in the owning view.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/core/draw_target.h"

class View;

class Layer : public Managed {
public:
    enum : uint32_t {
        kScrollRedraws = 0x08,   // a change of the scroll redraws the whole layer
        kFollowsViewSize = 0x20,
        kFollowsViewScroll = 0x40,
    };

    Layer() = default;
    virtual ~Layer();
    virtual void SetPosition(int32_t x, int32_t y);
    virtual void SetSize(int32_t width, int32_t height);
    virtual void SetScroll(int32_t x, int32_t y);
    virtual void Draw(DrawTarget& target) = 0;
    virtual void Update() {}
    virtual void Invalidate();

    uint32_t flags = 0;
    View* owner = nullptr;
    int32_t wholeLayerDirty = 1;
    uint32_t enabled = 1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    uint16_t colour = 0;
};
