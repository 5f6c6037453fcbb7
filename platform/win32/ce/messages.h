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
