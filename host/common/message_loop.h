// The main window's message queue, its timers and the dispatch to its procedure, written once
// for both hosts. The order: posted messages first, in the order posted; a timer only when
// nothing else waits, the one due longest first, at most one pending per id. The clock is the
// host's TickCount; what brings outside input in and how the loop waits are the host's too.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace host::detail {

struct LoopHost {
    // Brings what arrived from outside (input, test events) into the queue.
    void (*pump)() = nullptr;
    // Nothing is ready: waits until the timer due at `due` (when hasTimer) or outside input.
    void (*wait)(bool hasTimer, uint32_t due) = nullptr;
    // A message was posted, perhaps from another thread.
    void (*wake)() = nullptr;
    // Timer messages that a quiet probe says find nothing to do are passed over, not delivered.
    bool skipQuietTimers = false;
};

// Skipping quiet timer messages on a host that does not ask for it (tests compare both ways).
void SkipQuietTimers(bool skip);

void SetLoopHost(const LoopHost& loopHost);
// Forgets the queue, the timers and the window, and numbers windows from 1 again.
void ResetLoop();

// The main window: the procedure is called with kMsgCreate before the handle is returned.
WindowHandle OpenLoopWindow(WindowProc proc);
// Sends kMsgDestroy and drops the window's timers; false when it is not the main window.
bool CloseLoopWindow(WindowHandle window);
WindowHandle LoopWindow();  // 0 when there is none
int LoopWindowsCreated();

// A stop asked from outside (kill, Ctrl+C): the loop takes it as a close of the main window, as
// soon as there is one. Safe in a signal handler; waking the loop's wait is the host's part.
void RequestStop();
// Once a stop was asked, a message box is closed as soon as it is up.
bool StopRequested();

// Tick counts wrap; compare by signed difference.
inline bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

}  // namespace host::detail
