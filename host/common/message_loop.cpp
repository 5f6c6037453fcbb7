#include "host/common/message_loop.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

namespace host {
namespace detail {
namespace {

struct Timer {
    uint32_t period;
    uint32_t due;
    // Before the loop last waited, the timer's messages were known to find nothing to do until
    // then; the beats it slept through before that passed unseen.
    bool quietKnown = false;
    uint32_t quietUntil = 0;
};

struct Loop {
    LoopHost host;
    std::mutex queueMutex;  // messages may be posted from other threads
    std::deque<Message> posted;
    WindowProc proc = nullptr;
    WindowHandle window = 0;
    WindowHandle nextWindow = 1;
    std::map<uint32_t, Timer> timers;
    uint32_t quietId = 0;
    uint32_t (*quietFor)(uint32_t now) = nullptr;
    bool skipQuiet = false;
};

Loop& L() {
    static Loop* loop = new Loop();
    return *loop;
}

// Set from a signal handler: plain lock-free flags.
std::atomic<bool> stopPending{false};  // not yet taken as a close
std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void TakeStopRequest() {
    Loop& l = L();
    if (stopPending && l.window && stopPending.exchange(false)) PostMessage(l.window, kMsgClose, 0, 0);
}

bool TakePosted(Message& out, bool remove) {
    Loop& l = L();
    std::lock_guard<std::mutex> lock(l.queueMutex);
    if (l.posted.empty()) return false;
    out = l.posted.front();
    if (remove) l.posted.pop_front();
    return true;
}

// Longest a quiet timer is passed over at once: the probe is asked again after it.
constexpr uint32_t kLongestQuiet = 1000;

// How long from now the timer's messages find nothing to do; 0 when it is not probed.
uint32_t QuietFor(uint32_t id, uint32_t now) {
    Loop& l = L();
    if (!l.skipQuiet || !l.quietFor || id != l.quietId) return 0;
    return std::min(l.quietFor(now), kLongestQuiet);
}

// The first beat of the timer (due + n periods) at or after `from`.
uint32_t BeatFrom(const Timer& t, uint32_t from) {
    if (!Before(t.due, from)) return t.due;
    const uint32_t period = std::max<uint32_t>(t.period, 1);
    return t.due + (from - t.due + period - 1) / period * period;
}

// A due timer whose message would find nothing to do is handled as that message would leave
// it: due again on its next beat.
void PassOverQuietTimers(uint32_t now) {
    Loop& l = L();
    if (!l.skipQuiet || !l.quietFor) return;
    auto found = l.timers.find(l.quietId);
    if (found == l.timers.end()) return;
    Timer& t = found->second;
    if (Before(now, t.due)) return;
    if (t.quietKnown) {
        t.quietKnown = false;
        const uint32_t slept = Before(t.quietUntil, now) ? t.quietUntil : now;
        t.due = BeatFrom(t, slept);
        if (Before(now, t.due)) return;
    }
    if (QuietFor(found->first, now) > 0) t.due = BeatFrom(t, now + 1);
}

// The timer due longest, if any is due; taking it makes it due a period from now.
bool TakeDueTimer(Message& out, bool remove) {
    Loop& l = L();
    const uint32_t now = TickCount();
    if (remove) PassOverQuietTimers(now);
    const std::pair<const uint32_t, Timer>* best = nullptr;
    for (auto& t : l.timers) {
        if (Before(now, t.second.due)) continue;
        if (!remove && QuietFor(t.first, now) > 0) continue;
        if (!best || Before(t.second.due, best->second.due)) best = &t;
    }
    if (!best) return false;
    out = Message{l.window, kMsgTimer, best->first, 0};
    if (remove) {
        Timer& taken = l.timers[best->first];
        taken.due = now + taken.period;
        taken.quietKnown = false;
    }
    return true;
}

// When the next timer message with work is due: a quiet timer's first beat after its quiet time.
bool NextTimer(uint32_t& due) {
    bool any = false;
    const uint32_t now = TickCount();
    for (auto& t : L().timers) {
        uint32_t d = t.second.due;
        if (const uint32_t quiet = QuietFor(t.first, now); quiet > 0) {
            d = BeatFrom(t.second, now + quiet);
            t.second.quietKnown = true;
            t.second.quietUntil = now + quiet;
        }
        if (!any || Before(d, due)) due = d;
        any = true;
    }
    return any;
}

}  // namespace

void SetLoopHost(const LoopHost& loopHost) {
    L().host = loopHost;
    L().skipQuiet = loopHost.skipQuietTimers;
}

void SkipQuietTimers(bool skip) { L().skipQuiet = skip; }

void RequestStop() {
    stopAsked = true;
    stopPending = true;
}

bool StopRequested() { return stopAsked; }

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
    l.quietFor = nullptr;
    l.skipQuiet = l.host.skipQuietTimers;
    stopPending = false;
    stopAsked = false;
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
        detail::TakeStopRequest();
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
    if (window == 0 || window != l.window) return;
    l.timers[id] = detail::Timer{periodMs, TickCount() + periodMs};
}

void KillTimer(WindowHandle, uint32_t id) { L().timers.erase(id); }

void SetTimerQuietProbe(uint32_t id, uint32_t (*quietFor)(uint32_t now)) {
    L().quietId = id;
    L().quietFor = quietFor;
}

}  // namespace host
