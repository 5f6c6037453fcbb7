/*
 * Tests the power monitor, which runs a thread that turns power notifications into
 * PowerSuspendMessage and PowerResumeMessage posts to the window held in MainWindow. The fixture
 * resets the headless host, makes a fresh main window the global MainWindow, and puts the old one
 * back in TearDown after a final Stop. Each test feeds records in through headless::InjectPower
 * and then drains the queue, either by polling against a deadline with Collect or at once with
 * Leftovers. The remaining tests cover repeated Start and Stop, how long Stop waits for a thread
 * that is waiting or stalled, and the auto-reset StopEvent.
 */
#include "device/power_monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "host/headless/headless.h"
#include "device/globals.h"
#include "device/messages.h"

namespace {

namespace headless = host::headless;

// A window procedure that handles nothing: the window only has to exist as the target of the
// posted messages.
intptr_t QuietProc(host::WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

// A flat copy of a posted message, so whole sequences compare with == and a failed check prints
// each one through PrintTo.
struct Posted {
    host::WindowHandle window;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const Posted&) const = default;
};

// gtest finds this overload by argument lookup and uses it to print a mismatching Posted.
void PrintTo(const Posted& p, std::ostream* os) {
    *os << "{window " << p.window << ", " << p.msg << ", " << p.wParam << ", " << p.lParam << "}";
}

class PowerMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // Saved first so that TearDown can restore the global, and tests that replace MainWindow
        // leave no stale handle behind.
        savedWindow_ = MainWindow;
        window_ = host::CreateMainWindow(QuietProc, 0, 0, 240, 320);
        MainWindow = window_;
    }
    void TearDown() override {
        // Called even when a test has already stopped the monitor; StartAndStopAreSafeToRepeat
        // shows that a second Stop does nothing.
        PowerMonitor::Stop();
        MainWindow = savedWindow_;
    }

    // Collects posted messages (in real time: they come from the power thread) until `count`
    // have arrived or two seconds have passed.
    std::vector<Posted> Collect(size_t count) {
        std::vector<Posted> got;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (got.size() < count && std::chrono::steady_clock::now() < until) {
            host::Message m;
            // GetMessage is reached only after PeekMessage reports a message, so control comes
            // back to the deadline check between polls.
            if (host::PeekMessage(m)) {
                host::GetMessage(m);
                got.push_back({m.window, m.msg, m.wParam, m.lParam});
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return got;
    }

    // Drains only what is already queued, without waiting; after Stop, a non-empty result means
    // the thread posted after it was stopped.
    std::vector<Posted> Leftovers() {
        std::vector<Posted> got;
        host::Message m;
        while (host::PeekMessage(m)) {
            host::GetMessage(m);
            got.push_back({m.window, m.msg, m.wParam, m.lParam});
        }
        return got;
    }

    host::WindowHandle window_ = 0;
    host::WindowHandle savedWindow_ = 0;
};

TEST_F(PowerMonitorTest, NotificationsBecomeMessagesInOrder) {
    constexpr uint32_t T = PowerMonitor::kTransition, R = PowerMonitor::kResume;
    // kOn and kIdle alone must post nothing, while kStatusChange is a notification that is not a
    // transition.
    constexpr uint32_t kOn = 0x10000, kIdle = 0x100000, kStatusChange = 0x4;
    PowerMonitor::Start();
    headless::InjectPower(T, 0x200000);        // suspend
    headless::InjectPower(T, kOn);             // on: nothing
    headless::InjectPower(T, kIdle);           // idle: nothing
    headless::InjectPower(T | R, 0x240000);    // suspend and resume in one record
    headless::InjectPower(kStatusChange, 0x200000);  // not a transition: nothing
    headless::InjectPower(T, 0x40000 | kOn);   // critical
    headless::InjectPower(R, 0x200000);        // a resume posts no flags
    // Each suspend carries the record's whole flag word as wParam and lParam is always 0; the
    // combined T | R record gives a suspend and then a resume, in that order.
    const std::vector<Posted> expected = {
        {window_, PowerSuspendMessage, 0x200000, 0}, {window_, PowerSuspendMessage, 0x240000, 0},
        {window_, PowerResumeMessage, 0, 0},        {window_, PowerSuspendMessage, 0x40000 | kOn, 0},
        {window_, PowerResumeMessage, 0, 0},
    };
    // Collect stops once five messages have arrived, so any sixth one would show up in Leftovers
    // below.
    EXPECT_EQ(Collect(expected.size()), expected);
    PowerMonitor::Stop();
    EXPECT_FALSE(PowerMonitor::Running());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(PowerMonitorTest, StartAndStopAreSafeToRepeat) {
    // Stop on a monitor that never started must not fail or block.
    PowerMonitor::Stop();  // never started
    EXPECT_FALSE(PowerMonitor::Running());
    PowerMonitor::Start();
    PowerMonitor::Start();  // runs already
    EXPECT_TRUE(PowerMonitor::Running());
    PowerMonitor::Stop();
    PowerMonitor::Stop();
    EXPECT_FALSE(PowerMonitor::Running());

    // A restart of the program body: the new thread posts to the new window.
    host::DestroyWindow(window_);
    window_ = host::CreateMainWindow(QuietProc, 0, 0, 240, 320);
    MainWindow = window_;
    // Started only after MainWindow names the new window, and the expected message carries that
    // new handle.
    PowerMonitor::Start();
    headless::InjectPower(PowerMonitor::kResume, 0);
    EXPECT_EQ(Collect(1), (std::vector<Posted>{{window_, PowerResumeMessage, 0, 0}}));
    PowerMonitor::Stop();
}

TEST_F(PowerMonitorTest, StopWakesAThreadThatWaits) {
    PowerMonitor::Start();
    // Without this pause Stop could come before the thread waits, and the wake-up path would go
    // untested.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it block in its wait
    auto start = std::chrono::steady_clock::now();
    PowerMonitor::Stop();
    // 500 ms is well below the one-second limit tested next, so Stop has to wake the waiting
    // thread rather than time out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(PowerMonitor::Running());
}

TEST_F(PowerMonitorTest, StopWaitsAtMostOneSecondForAThreadThatHangs) {
    PowerMonitor::Start();
    // The next power read is held for 1800 ms, longer than the limit Stop waits, so Stop must
    // return without the thread.
    headless::StallPowerRead(1800);
    // Stopped before it enters the stalled read, the thread would end at once: wait for it,
    // however long a busy machine takes to run it.
    auto entered = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (headless::PowerReadStallPending() && std::chrono::steady_clock::now() < entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // ASSERT so that the timing checks never run against a thread that did not reach the stall.
    ASSERT_FALSE(headless::PowerReadStallPending());
    auto start = std::chrono::steady_clock::now();
    PowerMonitor::Stop();
    auto waited = std::chrono::steady_clock::now() - start;
    // With the one-second limit, 900 to 1500 ms allows for timer slack but rules out both an early
    // return and a wait for the full 1800 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    EXPECT_FALSE(PowerMonitor::Running());
    // The late thread still ends by itself once its read comes back.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The notifications stay open until the stalled read returns, roughly 800 ms after Stop gave
    // up.
    while (headless::PowerNotificationsOpen() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(headless::PowerNotificationsOpen());
    // The thread that ends late must not post anything after Stop.
    EXPECT_TRUE(Leftovers().empty());
}

// Two Sets before a Wait count once, and a successful Wait clears the event for the next one.
TEST(StopEventTest, IsAnAutoResetEvent) {
    host::StopEvent e;
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(0)) << "one wait consumes it";

    // The Set comes 10 ms after Wait starts, so Wait(5000) has to block and wake on it.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        e.Set();
    });
    EXPECT_TRUE(e.Wait(5000));
    setter.join();
    EXPECT_FALSE(e.Wait(1));
}

}  // namespace
