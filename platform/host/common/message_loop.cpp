/*
 * Emulates a one-window message loop: a single window procedure gets messages sent directly,
 * posted to a queue, or raised by timers. GetMessage hands out posted messages before due timers,
 * and otherwise asks the host to wait until the earliest timer is due or a post wakes it. All
 * state lives in one process-wide Loop reached through L(). Only the posted queue is locked; the
 * timers and the window have no lock.
 */
#include "platform/host/common/message_loop.h"

#include <deque>
#include <map>
#include <mutex>

namespace host {
namespace detail {
namespace {

struct Timer {
    uint32_t period;
    uint32_t due;
};

struct Loop {
    LoopHost host;
    std::mutex queueMutex;  // messages may be posted from other threads
    std::deque<Message> posted;
    WindowProc proc = nullptr;
    WindowHandle window = 0;
    // Handles only grow, so a handle kept from a closed window never matches a later one; 0 means
    // no window.
    WindowHandle nextWindow = 1;
    std::map<uint32_t, Timer> timers;
};

Loop& L() {
    // Allocated once and never deleted, so the loop is still usable during static destruction.
    static Loop* loop = new Loop();
    return *loop;
}

bool TakePosted(Message& out, bool remove) {
    Loop& l = L();
    std::lock_guard<std::mutex> lock(l.queueMutex);
    if (l.posted.empty()) return false;
    out = l.posted.front();
    if (remove) l.posted.pop_front();
    return true;
}

// The timer due longest, if any is due; taking it makes it due a period from now.
bool TakeDueTimer(Message& out, bool remove) {
    Loop& l = L();
    const uint32_t now = TickCount();
    const std::pair<const uint32_t, Timer>* best = nullptr;
    for (auto& t : l.timers) {
        if (Before(now, t.second.due)) continue;
        if (!best || Before(t.second.due, best->second.due)) best = &t;
    }
    if (!best) return false;
    out = Message{l.window, kMsgTimer, best->first, 0};
    // Rescheduled from now rather than from the old due time, so a late loop gets one tick, not a
    // burst of missed ones.
    if (remove) l.timers[best->first].due = now + best->second.period;
    return true;
}

bool NextTimer(uint32_t& due) {
    bool any = false;
    for (auto& t : L().timers) {
        // Earliest due time over all timers, whether due or not; false when there are none.
        if (!any || Before(t.second.due, due)) due = t.second.due;
        any = true;
    }
    return any;
}

}  // namespace

void SetLoopHost(const LoopHost& loopHost) { L().host = loopHost; }

void ResetLoop() {
    Loop& l = L();
    {
        std::lock_guard<std::mutex> lock(l.queueMutex);
        l.posted.clear();
    }
    l.proc = nullptr;
    l.window = 0;
    l.nextWindow = 1;
    l.timers.clear();
}

WindowHandle OpenLoopWindow(WindowProc proc) {
    Loop& l = L();
    l.proc = proc;
    l.window = l.nextWindow++;
    proc(l.window, kMsgCreate, 0, 0);
    return l.window;
}

bool CloseLoopWindow(WindowHandle window) {
    Loop& l = L();
    if (window == 0 || window != l.window) return false;
    l.proc(window, kMsgDestroy, 0, 0);
    l.timers.clear();
    l.window = 0;
    return true;
}

WindowHandle LoopWindow() { return L().window; }
int LoopWindowsCreated() { return static_cast<int>(L().nextWindow) - 1; }

}  // namespace detail

using detail::L;

bool GetMessage(Message& out) {
    for (;;) {
        if (L().host.pump) L().host.pump();
        // Posted messages go before timers; a quit makes GetMessage return false while still
        // filling out.
        if (detail::TakePosted(out, true)) return out.msg != kMsgQuit;
        if (detail::TakeDueTimer(out, true)) return true;
        uint32_t due = 0;
        const bool hasTimer = detail::NextTimer(due);
        L().host.wait(hasTimer, due);
    }
}

bool PeekMessage(Message& out) { return detail::TakePosted(out, false) || detail::TakeDueTimer(out, false); }

intptr_t DispatchMessage(const Message& m) {
    detail::Loop& l = L();
    // Messages for window 0, such as the quit message, or for a closed window are dropped with
    // result 0.
    if (!l.proc || m.window == 0 || m.window != l.window) return 0;
    return l.proc(m.window, m.msg, m.wParam, m.lParam);
}

intptr_t SendMessage(WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return DispatchMessage(Message{window, msg, wParam, lParam});
}

void PostMessage(WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    detail::Loop& l = L();
    {
        std::lock_guard<std::mutex> lock(l.queueMutex);
        l.posted.push_back(Message{window, msg, wParam, lParam});
    }
    if (l.host.wake) l.host.wake();
}

void PostQuitMessage(int code) { PostMessage(0, kMsgQuit, static_cast<uintptr_t>(code), 0); }

void SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs) {
    detail::Loop& l = L();
    // Timers only attach to the open window; setting an existing id again replaces its period and
    // restarts its count from now.
    if (window == 0 || window != l.window) return;
    l.timers[id] = detail::Timer{periodMs, TickCount() + periodMs};
}

void KillTimer(WindowHandle, uint32_t id) { L().timers.erase(id); }

}  // namespace host
