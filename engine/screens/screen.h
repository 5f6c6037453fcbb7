// Base of every screen: a named page with its own update and draw clocks, its views, the held
// game keys and the dirty grid of the whole frame.
#pragma once

#include <cstdint>

#include "engine/core/application.h"
#include "engine/core/dirty_grid.h"
#include "engine/core/memory_manager.h"
#include "engine/core/draw_target.h"
#include "engine/graphics2d/view.h"
#include "engine/graphics2d/z_sorted_list.h"
#include "engine/screens/frame_surface.h"

class Screen : public AppScreen {
public:
    enum : int32_t { kPointerMove = 3, kPointerDown = 4, kPointerUp = 5 };
    enum : int32_t { kKeyDown = 1, kKeyUp = 2 };

    Screen(FrameSurface* display, const char* name);
    ~Screen() override;

    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void BeforeDraw() {}
    virtual void AfterDraw() {}
    virtual void Update() {}
    virtual void DrawTick() {}
    virtual void Idle() {}
    virtual int32_t OnPointer(int32_t /*type*/, int32_t /*x*/, int32_t /*y*/) { return 0; }
    virtual int32_t OnKey(int32_t /*direction*/, int32_t /*gameKey*/, int32_t /*virtualKey*/) { return 0; }

    View* CreateFullView();
    View* CreateView(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t depth);
    int32_t DestroyView(View* view);
    void RenderViews(const DrawTarget& target);
    void SetKeyState(int32_t direction, int32_t gameKey, int32_t virtualKey);
    View* FirstView() const { return views.Count() > 0 ? views[0] : nullptr; }

    int32_t updatePeriod = 100;
    int32_t drawPeriod = 100;
    ZSortedList<View> views{true};
    uint32_t keyState = 0;
    DirtyGrid dirtyGrid;
    int32_t idleRequest = 0;
    FrameSurface* display = nullptr;
};

// The running screen, kept equal to the application's current screen.
extern Screen* CurrentScreen;
// Frames rendered since the program started.
extern uint32_t FrameCounter;

// Restarts both clocks of the current screen from now, so time lost in a long operation is not
// caught up.
void ResetScreenClocks();

// Draws the current screen's views into the back buffer and presents the changed cells.
void RenderFrame();
