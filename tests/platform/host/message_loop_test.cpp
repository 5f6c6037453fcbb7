// The message loop both hosts share, run on the headless host's clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/host/host.h"

namespace {

namespace hl = host::headless;

// A window procedure that answers 0 to every message.
intptr_t Quiet(host::WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

struct Got {
    uint32_t msg;
    uintptr_t wParam;
    uint32_t time;
    bool operator==(const Got&) const = default;
};

// Stops early once GetMessage returns false. The time recorded is the headless clock after each
// message is taken.
std::vector<Got> Take(int count) {
    std::vector<Got> out;
    host::Message m;
    for (int i = 0; i < count && host::GetMessage(m); ++i) out.push_back(Got{m.msg, m.wParam, host::TickCount()});
    return out;
}

constexpr uint32_t kUser = 0x0400;

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset(hl::DeviceProfile{}, 1000);
        window = host::CreateMainWindow(Quiet, 0, 0, 10, 10);
    }
    host::WindowHandle window = 0;
};

// Posted messages come first in the order posted, then timers in the order they fell due. Timer 3
// next fires 10 ms after 1040, not on its missed beats.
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

// Ten missed periods give a single message, and the next comes one period after it.
TEST_F(MessageLoopTest, AnOverdueTimerIsPendingOnce) {
    host::SetTimer(window, 5, 10);
    hl::SetTime(1100);  // ten periods late
    const std::vector<Got> expected{{host::kMsgTimer, 5, 1100}, {host::kMsgTimer, 5, 1110}};
    EXPECT_EQ(Take(2), expected);
}

// Peeking removes nothing, and a message posted afterwards is still taken before the due timer.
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

// Posting quit makes GetMessage return false with the code in wParam. After that, with nothing
// queued and no timer set, GetMessage throws.
TEST_F(MessageLoopTest, QuitEndsTheLoopAndTimersOfOtherWindowsAreRefused) {
    host::SetTimer(window + 1, 2, 10);  // not the main window: nothing is set
    host::PostQuitMessage(3);
    host::Message m;
    EXPECT_FALSE(host::GetMessage(m));
    EXPECT_EQ(m.wParam, 3u);
    host::KillTimer(window, 2);
    EXPECT_THROW(host::GetMessage(m), std::runtime_error);  // nothing will ever come
}

// The lambda captures nothing so it converts to a procedure, and it records into a static vector.
// Only the main window's procedure is called: first with kMsgCreate, then with the one message
// sent to it.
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

}  // namespace
