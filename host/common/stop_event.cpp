/*
 * An auto-reset event: Set raises the flag under the mutex and wakes every waiter, and the Wait
 * that sees the flag lowers it again, so each Set releases at most one Wait.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "host/host.h"

namespace host {

struct StopEvent::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

StopEvent::StopEvent() : impl(new Impl) {}

StopEvent::~StopEvent() { delete impl; }

void StopEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->signalled = true;
    }
    impl->changed.notify_all();
}

bool StopEvent::Wait(uint32_t ms) {
    std::unique_lock<std::mutex> lock(impl->mutex);
    // With ms 0 this only tests the flag; a Set made before any Wait stays raised until a Wait
    // takes it.
    if (!impl->changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return impl->signalled; })) return false;
    impl->signalled = false;  // auto-reset: one waiter consumes it
    return true;
}

}  // namespace host
