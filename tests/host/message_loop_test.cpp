// The message loop both hosts share, run on the headless host's clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/common/message_loop.h"
#include "host/headless/headless.h"
#include "host/host.h"

namespace {

namespace hl = host::headless;

// A window procedure that answers 0 to every message.
intptr_t Quiet(host::WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

// A message's id and wParam together with the headless clock at the moment it was taken. The
// defaulted == lets whole sequences be compared.
struct Got {
    uint32_t msg;
    uintptr_t wParam;
    uint32_t time;
    bool operator==(const Got&) const = default;
};

// Stops early if GetMessage returns false. Times are read after each GetMessage returns, so they
// show the headless clock moving forward to each timer that waits.
std::vector<Got> Take(int count) {
    std::vector<Got> out;
    host::Message m;
    for (int i = 0; i < count && host::GetMessage(m); ++i) out.push_back(Got{m.msg, m.wParam, host::TickCount()});
    return out;
}

constexpr uint32_t kUser = 0x0400;

// Each test starts with the clock at 1000 ms and a freshly created main window.
class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset(hl::DeviceProfile{}, 1000);
        window = host::CreateMainWindow(Quiet, 0, 0, 10, 10);
    }
    host::WindowHandle window = 0;
};

// Posted messages come out in the order they were posted, then timer 3 (due since 1010) before
// timer 7 (due since 1030). Timer 3's next message comes at 1050, ten ms after it was last taken,
// not on its missed 1020 and 1030 beats.
TEST_F(MessageLoopTest, PostedMessagesComeFirstThenTheTimerDueLongest) {
    host::SetTimer(window, 7, 30);
    host::SetTimer(window, 3, 10);
    host::PostMessage(window, kUser, 1, 0);
    host::PostMessage(window, kUser, 2, 0);
    hl::SetTime(1040);  // both timers are due; 3 since 1010, 7 since 1030
    const std::vector<Got> expected{{kUser, 1, 1040}, {kUser, 2, 1040}, {host::kMsgTimer, 3, 1040},
                                    {host::kMsgTimer, 7, 1040}, {host::kMsgTimer, 3, 1050}};
    EXPECT_EQ(Take(5), expected);
}

// Ten missed periods yield one message at 1100, and the next comes a full period later at 1110.
TEST_F(MessageLoopTest, AnOverdueTimerIsPendingOnce) {
    host::SetTimer(window, 5, 10);
    hl::SetTime(1100);  // ten periods late
    const std::vector<Got> expected{{host::kMsgTimer, 5, 1100}, {host::kMsgTimer, 5, 1110}};
    EXPECT_EQ(Take(2), expected);
}

// Before 1010 nothing is due. Peeking removes neither the timer nor the posted message, and the
// posted message, being queued later, is still peeked and taken first.
TEST_F(MessageLoopTest, PeekLeavesTheMessageAndTheTimer) {
    host::SetTimer(window, 4, 10);
    host::Message m;
    EXPECT_FALSE(host::PeekMessage(m));
    hl::SetTime(1010);
    ASSERT_TRUE(host::PeekMessage(m));
    EXPECT_EQ(m.msg, host::kMsgTimer);
    host::PostMessage(window, kUser, 9, 0);
    ASSERT_TRUE(host::PeekMessage(m));
    EXPECT_EQ(m.wParam, 9u);
    const std::vector<Got> expected{{kUser, 9, 1010}, {host::kMsgTimer, 4, 1010}};
    EXPECT_EQ(Take(2), expected);
}

// After the quit message, its exit code arrives in wParam. With no messages queued and no timer
// set, GetMessage throws instead of waiting forever.
TEST_F(MessageLoopTest, QuitEndsTheLoopAndTimersOfOtherWindowsAreRefused) {
    host::SetTimer(window + 1, 2, 10);  // not the main window: nothing is set
    host::PostQuitMessage(3);
    host::Message m;
    EXPECT_FALSE(host::GetMessage(m));
    EXPECT_EQ(m.wParam, 3u);
    host::KillTimer(window, 2);
    EXPECT_THROW(host::GetMessage(m), std::runtime_error);  // nothing will ever come
}

// The procedure is a lambda with no captures, so it records into a static vector. Creation sends
// kMsgCreate first. Sending to another handle and dispatching a message with 0 in its first field
// both return 0 without calling the procedure.
TEST_F(MessageLoopTest, DispatchReachesOnlyTheMainWindow) {
    static std::vector<uint32_t> seen;
    seen.clear();
    host::DestroyWindow(window);
    window = host::CreateMainWindow(
        [](host::WindowHandle, uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
            seen.push_back(msg);
            return 5;
        },
        0, 0, 10, 10);
    EXPECT_EQ(host::SendMessage(window, kUser, 0, 0), 5);
    EXPECT_EQ(host::SendMessage(window + 1, kUser, 0, 0), 0);
    EXPECT_EQ(host::DispatchMessage(host::Message{0, kUser, 0, 0}), 0);
    EXPECT_EQ(seen, (std::vector<uint32_t>{host::kMsgCreate, kUser}));
}

// A timer whose messages have no work before `workAt`, as the game's tick tells the loop.
uint32_t workAt = 0;
// Returns the ms still quiet, or 0 once work is due. For example, now 1005 with workAt 1012 gives
// 7.
uint32_t QuietUntilWork(uint32_t now) { return host::detail::Before(now, workAt) ? workAt - now : 0; }

// Turns skipping off after each test so that the setting does not carry into the next.
class QuietTimerTest : public MessageLoopTest {
protected:
    void TearDown() override { host::detail::SkipQuietTimers(false); }
};

// The 5 ms timer beats at 1005, 1010 and so on. With work at 1016, the 1015 beat is quiet by 1 ms,
// so the first message comes at 1020. Setting workAt to 0 after the first message lets the later
// beats come every 5 ms. Each case resets the clock and the window.
TEST_F(QuietTimerTest, QuietMessagesArePassedOverAndTheFirstWithWorkComesOnTheBeat) {
    struct Case {
        bool skip;
        uint32_t workAt;
        std::vector<uint32_t> times;  // of the first three messages of the 5 ms timer
    };
    const Case cases[] = {
        {true, 0, {1005, 1010, 1015}},     // never quiet
        {true, 1012, {1015, 1020, 1025}},  // 1005 and 1010 pass unseen
        {true, 1015, {1015, 1020, 1025}},  // work from a beat on: that beat
        {true, 1016, {1020, 1025, 1030}},
        {true, 3000, {3000, 3005, 3010}},  // a long quiet is asked about again after a second
        {false, 1012, {1005, 1010, 1015}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skip " << c.skip << ", work at " << c.workAt);
        hl::Reset(hl::DeviceProfile{}, 1000);
        window = host::CreateMainWindow(Quiet, 0, 0, 10, 10);
        host::detail::SkipQuietTimers(c.skip);
        workAt = c.workAt;
        host::SetTimer(window, 275, 5);
        host::SetTimerQuietProbe(275, QuietUntilWork);
        std::vector<uint32_t> times;
        host::Message m;
        while (times.size() < c.times.size() && host::GetMessage(m)) {
            EXPECT_EQ(m.msg, host::kMsgTimer);
            times.push_back(host::TickCount());
            workAt = 0;
        }
        EXPECT_EQ(times, c.times);
    }
}

// Timer 2 fires at 1012 and 1024 regardless of the probe. The input at 1017 moves work to 1021, so
// the probed timer stays on its 1000 + 5k grid: 1020 is still quiet and 1025 is delivered.
TEST_F(QuietTimerTest, InputBetweenBeatsKeepsTheBeatAndOtherTimersComeAsSet) {
    host::detail::SkipQuietTimers(true);
    workAt = 1040;
    host::SetTimer(window, 275, 5);
    host::SetTimerQuietProbe(275, QuietUntilWork);
    host::SetTimer(window, 2, 12);  // not probed
    hl::At(1017, [this] { host::PostMessage(window, kUser, 1, 0); });
    std::vector<Got> got;
    host::Message m;
    while (got.size() < 4 && host::GetMessage(m)) {
        got.push_back(Got{m.msg, m.wParam, host::TickCount()});
        // The input makes work due sooner, as a key that switches screens does.
        if (m.msg == kUser) workAt = 1021;
    }
    const std::vector<Got> expected{{host::kMsgTimer, 2, 1012}, {kUser, 1, 1017}, {host::kMsgTimer, 2, 1024},
                                    {host::kMsgTimer, 275, 1025}};
    EXPECT_EQ(got, expected);
}

}  // namespace
