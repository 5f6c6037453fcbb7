#include "platform/win32/ce/power_monitor.h"

#include <optional>
#include <thread>

#include "platform/win32/ce/globals.h"
#include "platform/win32/ce/messages.h"

// The thread only posts messages: it takes no lock of the program's and allocates nothing
// through the memory manager.
namespace {

std::thread Thread;
std::optional<host::StopEvent> StopSignal;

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
    if (Thread.joinable()) return;
    StopSignal.emplace();
    // The window handle is taken now, before the thread exists; the thread never reads the
    // UI thread's globals.
    Thread = std::thread([window = MainWindow, stop = &*StopSignal] { Run(window, *stop); });
}

void PowerMonitor::Stop() {
    if (!Thread.joinable()) return;
    StopSignal->Set();
    // The wait is interruptible, so the thread always ends; never leave it running.
    Thread.join();
    StopSignal.reset();
}

bool PowerMonitor::Running() { return Thread.joinable(); }
