// Window messages and timers of the program's own.
#pragma once

#include <cstdint>

enum : uint32_t {
    PowerSuspendMessage = 6025,
    PowerResumeMessage = 6026,
    PcCommandMessage = 11025,
    BringToFrontMessage = 3499,
    ShowWindowMessage = 55556,
};

// ShowWindowMessage acts only with these parameters.
constexpr uintptr_t kShowWindowWParam = 55555;
constexpr intptr_t kShowWindowLParam = 513;

// The input-method context message (wParam 1, these flags) that the shell sends when it hands
// the window back: the program takes the screen again.
constexpr uintptr_t kImeContextActive = 1;
constexpr uint32_t kImeContextAllFlags = 0xC000000F;

// PcCommandMessage codes.
enum : uint32_t {
    kPcCommandRestart1 = 1,
    kPcCommandRestart2 = 2,
    kPcCommandQuit = 3,
    kPcCommandRestart4 = 4,
    kPcCommandNone = 5,
};

// A virtual key no screen is told of.
constexpr uint32_t kIgnoredVirtualKey = 132;

enum : uint32_t {
    FullScreenTimer = 2,
    StartupTimer = 3,
    TickTimer = 275,
};

// Flags of the shell's full-screen call: hide task bar, input-panel button and start icon.
constexpr uint32_t kFullScreenFlags = 0x2A;

// What a notification message's lParam points to.
struct NotifyHeader {
    uint32_t from;
    uint32_t id;
    uint32_t code;
};
