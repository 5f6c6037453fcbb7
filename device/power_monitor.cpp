#include "device/power_monitor.h"

#include <memory>
#include <thread>

#include "device/globals.h"
#include "device/messages.h"

// The thread only posts messages: it takes no lock of the program's and allocates nothing
// through the memory manager.
namespace {

constexpr uint32_t kStopWaitMs = 1000;

// Shared by the UI thread and the power thread; a thread that outlives the stop's wait keeps
// it alive until it ends.
struct ThreadState {
    host::StopEvent stop;
    host::StopEvent ended;
};

std::shared_ptr<ThreadState> Current;

}  // namespace

int32_t PowerMonitor::Run(host::WindowHandle window, host::StopEvent& stop) {
    if (!host::OpenPowerNotifications()) return 0;
    while (!stop.Wait(0)) {
        host::PowerRecord record;
        host::PowerWait got = host::WaitPowerNotification(stop, record);
        if (got == host::PowerWait::Stopped) break;
        if (got != host::PowerWait::Record) continue;  // a failed read is ignored
        if ((record.message & kTransition) && (record.flags & (kStateSuspend | kStateCritical)))
            host::PostMessage(window, PowerSuspendMessage, record.flags, 0);
        if (record.message & kResume) host::PostMessage(window, PowerResumeMessage, 0, 0);
    }
    host::ClosePowerNotifications();
    return 0;
}

void PowerMonitor::Start() {
    if (Current) return;
    Current = std::make_shared<ThreadState>();
    // The window handle is taken now, before the thread exists; the thread never reads the
    // UI thread's globals.
    std::thread([window = MainWindow, state = Current] {
        Run(window, state->stop);
        state->ended.Set();
    }).detach();
}

void PowerMonitor::Stop() {
    if (!Current) return;
    Current->stop.Set();
    // A thread stuck in a platform call must not hold up the end of the program.
    Current->ended.Wait(kStopWaitMs);
    Current.reset();
}

bool PowerMonitor::Running() { return Current != nullptr; }
