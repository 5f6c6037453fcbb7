/*
 * Keeps the running screen and a frame count, gives each screen views that all report into one
 * dirty grid covering the display, tracks held game keys as bits, and renders a frame. RenderFrame
 * calls BeforeDraw first and then reads CurrentScreen again, since the hook set in the constructor
 * follows screen switches. It then renders every view into the back buffer, presents the dirty
 * grid and clears each view's dirty state before AfterDraw.
 */
#include "engine/screens/screen.h"

Screen* CurrentScreen = nullptr;
uint32_t FrameCounter = 0;

Screen::Screen(FrameSurface* d, const char* screenName) : display(d) {
    name = MemoryManager::StrDup(screenName);
    // An application switches only between screens, so one being made is soon enough.
    RunningScreenChanged = [](AppScreen* screen) { CurrentScreen = static_cast<Screen*>(screen); };
    // With no display the grid is zero-sized, and CreateFullView then makes 0 by 0 views.
    int32_t w = display ? display->width : 0;
    int32_t h = display ? display->height : 0;
    dirtyGrid.Reset(Rect{0, 0, w, h});
    // The first frame of a new screen is drawn whole.
    dirtyGrid.MarkRect(Rect{0, 0, w, h});
}

Screen::~Screen() {
    MemoryManager::Free(name);
    name = nullptr;
    views.DeleteAll();
}

View* Screen::CreateFullView() { return CreateView(0, 0, display ? display->width : 0, display ? display->height : 0, 0); }

View* Screen::CreateView(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t depth) {
    View* view = new View();
    view->SetSize(width, height);
    view->SetPosition(x, y);
    view->SetScroll(0, 0);
    // Each view marks its changes in this single screen-wide grid, which Present reads.
    view->frameGrid = &dirtyGrid;
    views.Insert(view, depth);
    return view;
}

int32_t Screen::DestroyView(View* view) {
    views.Remove(view);
    delete view;
    return 1;
}

void Screen::RenderViews(const DrawTarget& target) {
    for (int32_t i = 0; i < views.Count(); ++i) views[i]->Render(target);
}

void Screen::SetKeyState(int32_t direction, int32_t gameKey, int32_t) {
    // Only keys 0 to 15 have a bit, so an unmapped key arriving as its virtual-key code changes
    // nothing; any direction other than kKeyDown clears the bit.
    uint32_t bit = (gameKey >= 0 && gameKey <= 15) ? (1u << gameKey) : 0;
    if (direction == kKeyDown)
        keyState |= bit;
    else
        keyState &= ~bit;
}

void RenderFrame() {
    Screen* screen = CurrentScreen;
    if (!screen) return;
    ++FrameCounter;
    screen->BeforeDraw();
    // BeforeDraw may switch screens, so the screen is read again before drawing.
    screen = CurrentScreen;
    if (!screen || !screen->display) return;
    FrameSurface* display = screen->display;

    DrawTarget target;
    target.bitsPerPixel = display->bitsPerPixel;
    target.xPitch = display->xPitch;
    target.yPitch = display->yPitch;
    display->GetBackBuffer(&target.pixels);
    target.clip = Rect{0, 0, display->width, display->height};

    // The periodic whole redraw repairs anything a missed dirty rectangle left on the device.
    if (FrameCounter % 200 == 0) {
        screen->dirtyGrid.MarkAll();
        if (View* first = screen->FirstView()) first->InvalidateAll();
    }
    screen->RenderViews(target);
    display->Present(screen->dirtyGrid);
    for (int32_t i = 0; i < screen->views.Count(); ++i) screen->views[i]->ClearDirty();
    screen->AfterDraw();
}
