// Owns the screens, finds them by name (case ignored) and switches between them. Receives the
// window's focus and power notifications.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/core/ptr_array.h"

class Screen;

class Application : public Managed {
public:
    Application() = default;
    virtual ~Application();
    virtual void OnFocusLost() {}
    virtual void OnFocusGained() {}
    virtual void OnPowerSuspend() {}
    virtual void OnPowerResume() {}

    Screen* FindScreen(const char* name) const;
    int32_t AddScreen(Screen* screen);
    // 1 on a switch, 0 when no screen has the name (nothing changes then).
    int32_t ChangeScreen(const char* name, int32_t argument);
    void Close();
    void Shutdown() { Close(); }
    void DestroyScreens();

    PtrArray<Screen> screens{true};
    Screen* currentScreen = nullptr;
};

// Restarts both clocks of the current screen from now, so time lost in a long operation is not
// caught up.
void ResetScreenClocks();
