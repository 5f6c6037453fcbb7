/*
 * Switches the running screen. ChangeScreen finds a screen by name with ASCII case ignored, calls
 * Leave on the current one, makes the found one current through SetRunning, which also tells the
 * RunningScreenChanged hook, then calls Enter and restarts the clocks of whichever screen is
 * current afterwards. Close leaves the current screen, reports null and clears the list.
 */
#include "engine/core/application.h"

#include "engine/core/ascii_case.h"
#include "host/host.h"

void (*RunningScreenChanged)(AppScreen* screen) = nullptr;

namespace {

void SetRunning(Application& app, AppScreen* screen) {
    app.currentScreen = screen;
    if (RunningScreenChanged) RunningScreenChanged(screen);
}

}  // namespace

Application::~Application() { DestroyScreens(); }

void Application::DestroyScreens() { screens.Clear(); }

AppScreen* Application::FindScreen(const char* name) const {
    for (int32_t i = 0; i < screens.Count(); ++i)
        if (screens[i] && EqualIgnoringCase(screens[i]->name, name)) return screens[i];
    return nullptr;
}

int32_t Application::AddScreen(AppScreen* screen) {
    screens.Add(screen);
    screen->application = this;
    return 1;
}

int32_t Application::ChangeScreen(const char* name, int32_t argument) {
    // Switching to the screen that already runs calls its Leave and then its Enter again.
    AppScreen* next = FindScreen(name);
    if (!next) return 0;
    if (currentScreen) currentScreen->Leave();
    SetRunning(*this, next);
    next->Enter(argument);
    // The clocks restart after Enter, so the time it took is never caught up; a switch made
    // inside Enter has already made another screen current.
    if (AppScreen* running = currentScreen) {
        running->updateDeadline = host::TickCount();
        running->drawDeadline = host::TickCount();
    }
    return 1;
}

void Application::Close() {
    if (currentScreen) currentScreen->Leave();
    SetRunning(*this, nullptr);
    screens.Clear();
}
