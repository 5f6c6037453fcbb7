// A thread that turns the device's power notifications into window messages for the UI thread:
// PowerSuspendMessage on a transition to suspend or critical power, PowerResumeMessage on a
// resume. Runs from just before the message loop until just after it.
#pragma once

#include <cstdint>

#include "host/host.h"

class PowerMonitor {
public:
    // Starts the thread unless it runs already.
    static void Start();
    // Wakes the thread and waits until it has ended, at most 1000 ms; nothing without a thread.
    static void Stop();
    static bool Running();

    // The thread body: posts to `window` until `stop` is set or the device has no power
    // notifications. Returns 0.
    static int32_t Run(host::WindowHandle window, host::StopEvent& stop);

    // Power notification bits.
    static constexpr uint32_t kTransition = 0x1;  // PBT_TRANSITION
    static constexpr uint32_t kResume = 0x2;      // PBT_RESUME
    static constexpr uint32_t kStateSuspend = 0x200000;
    static constexpr uint32_t kStateCritical = 0x40000;
};
