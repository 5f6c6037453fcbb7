#include "engine/core/application.h"

#include <strings.h>

#include "engine/screens/screen.h"
#include "platform/host/host.h"

Application::~Application() { DestroyScreens(); }

void Application::DestroyScreens() { screens.Clear(); }

Screen* Application::FindScreen(const char* name) const {
    for (int32_t i = 0; i < screens.Count(); ++i)
        if (screens[i] && strcasecmp(screens[i]->name, name) == 0) return screens[i];
    return nullptr;
}

int32_t Application::AddScreen(Screen* screen) {
    screens.Add(screen);
    screen->application = this;
    return 1;
}

int32_t Application::ChangeScreen(const char* name, int32_t argument) {
    Screen* next = FindScreen(name);
    if (!next) return 0;
    if (currentScreen) currentScreen->Leave();
    currentScreen = next;
    CurrentScreen = next;
    next->Enter(argument);
    ResetScreenClocks();
    return 1;
}

void Application::Close() {
    if (currentScreen) currentScreen->Leave();
    currentScreen = nullptr;
    CurrentScreen = nullptr;
    screens.Clear();
}

void ResetScreenClocks() {
    if (!CurrentScreen) return;
    CurrentScreen->updateDeadline = host::TickCount();
    CurrentScreen->drawDeadline = host::TickCount();
}
