// Owns the screens, finds them by name (case ignored) and switches between them. Receives the
// window's focus and power notifications.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/core/ptr_array.h"

class Application;

// What the application knows of a screen: its name, the switch in and out and the two clocks a
// switch restarts. The screens layer's Screen is the one kind.
class AppScreen : public Managed {
public:
    virtual ~AppScreen() = default;
    virtual void Enter(int32_t /*argument*/) {}
    virtual void Leave() {}

    uint32_t updateDeadline = 0;
    uint32_t drawDeadline = 0;
    char* name = nullptr;
    Application* application = nullptr;
};

class Application : public Managed {
public:
    Application() = default;
    virtual ~Application();
    virtual void OnFocusLost() {}
    virtual void OnFocusGained() {}
    virtual void OnPowerSuspend() {}
    virtual void OnPowerResume() {}

    AppScreen* FindScreen(const char* name) const;
    int32_t AddScreen(AppScreen* screen);
    // 1 on a switch, 0 when no screen has the name (nothing changes then).
    int32_t ChangeScreen(const char* name, int32_t argument);
    void Close();
    void Shutdown() { Close(); }
    void DestroyScreens();

    PtrArray<AppScreen> screens{true};
    AppScreen* currentScreen = nullptr;
};

// Told of every change of the running screen (null: none). The screens layer installs it to keep
// CurrentScreen equal to the application's current screen.
extern void (*RunningScreenChanged)(AppScreen* screen);
