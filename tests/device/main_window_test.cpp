/*
 * Tests the main window procedure and whole program runs on the headless host. WindowTest builds a
 * window, a display and an application with two probe screens, then calls MainWndProc directly as
 * the message loop would. It checks the update and draw clocks, screen switches, suspension, key
 * and stylus delivery, focus and power notifications, low-memory recovery and the show-window
 * message. ProgramTest writes the start-up data, runs the program body and acts during the run
 * through the host's timed At and CloseAt callbacks. It checks start-up refusals, second
 * instances, command messages, the early paint, and the crash guards with the files they write.
 */
#include "device/main_window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/file_system.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/core/memory_manager.h"
#include "engine/screens/screen.h"
#include "host/headless/headless.h"
#include "device/display.h"
#include "device/globals.h"
#include "device/input.h"
#include "device/messages.h"
#include "device/power_monitor.h"
#include "support/program.h"
#include "support/start_up_data.h"

namespace hl = host::headless;

namespace {

std::string ReadText(const std::string& path) {
    // A missing file reads as an empty string, since nothing is inserted into the stream.
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Counts its clock steps; can switch screens or crash from inside a step.
class ProbeScreen : public Screen {
public:
    ProbeScreen(FrameSurface* d, const char* n) : Screen(d, n) {}
    void Update() override {
        ++updates;
        if (switchTo) {
            const char* to = switchTo;
            // Cleared first so the switch happens only once.
            switchTo = nullptr;
            application->ChangeScreen(to, 0);
        }
        // Raised after any switch, so a crashing screen crashes on its first step.
        if (crashSignal) std::raise(crashSignal);
    }
    void DrawTick() override { ++draws; }
    void BeforeDraw() override { ++frames; }
    // Records direction, game key and virtual key, in that order.
    int32_t OnKey(int32_t direction, int32_t gameKey, int32_t vk) override {
        keys.push_back({direction, gameKey, vk});
        return 0;
    }
    int32_t OnPointer(int32_t type, int32_t x, int32_t y) override {
        pointers.push_back({type, x, y});
        return 0;
    }
    int updates = 0, draws = 0, frames = 0;
    const char* switchTo = nullptr;
    int crashSignal = 0;
    std::vector<std::vector<int32_t>> keys;
    std::vector<std::vector<int32_t>> pointers;
};

// A window and a running screen without the game start-up: the tick and the input paths are
// driven by calling the window procedure as the message loop would.
class WindowTest : public ::testing::Test {
protected:
    // A stylus event as the screen receives it: in frame coordinates, turned for the build.
    static std::vector<int32_t> Pointer(int32_t type, int32_t x, int32_t y) {
        // Reads the same rotation and scale globals as the window procedure, so the expected
        // points follow the current layout.
        MapStylusPoint(x, y);
        return {type, x, y};
    }

    void SetUp() override {
        // Host time starts at 10000, which the clock cases count from.
        hl::Reset(hl::DeviceProfile{}, 10000);
        AppSuspended = 0;
        window = host::CreateMainWindow(MainWndProc, 0, 0, 10, 10);
        display = CreateDisplay();
        app = new Application();
        app->AddScreen(a = new ProbeScreen(display, "A"));
        app->AddScreen(b = new ProbeScreen(display, "B"));
        // Screen A is current at the start of every window test.
        app->ChangeScreen("A", 0);
    }
    void TearDown() override {
        app->Close();
        delete app;
        display->Close();
        delete display;
        // Globals read by the window procedure are cleared so the next test starts without a
        // screen or a window.
        CurrentScreen = nullptr;
        AppSuspended = 0;
        MainWindow = 0;
    }
    // Sent with the tick timer's id, as the loop would dispatch it.
    void Tick() { MainWndProc(window, host::kMsgTimer, TickTimer, 0); }
    void Send(uint32_t msg, uintptr_t w, intptr_t l) { MainWndProc(window, msg, w, l); }

    host::WindowHandle window;
    Display* display;
    Application* app;
    ProbeScreen* a;
    ProbeScreen* b;
};

TEST_F(WindowTest, UpdateClockCatchesUpAtMost120ms) {
    struct Case {
        uint32_t now;
        int32_t period;
        uint32_t deadline;  // as stored before the tick
        int steps;
        uint32_t after;
    } cases[] = {
        {10000, 32, 10000 - 70, 3, 10000 + 26},   // three periods of backlog
        {10000, 32, 10000 - 130, 1, 10000},       // too far behind: one step, restart
        {10000, 32, 10000 - 120, 4, 10000 + 8},   // exactly 120 behind is still caught up
        {10000, 32, 0, 1, 10000},                 // never run
        {10000, 32, 10000, 0, 10000},             // due now is not yet lower than now
        {10000, 0, 10000 - 3, 3, 10000},          // a period below 1 counts as 1
        {10, 10, 0xFFFFFFF0u, 3, 14},             // across the wrap of the tick count
    };
    // Steps run while the deadline is before now, each one adding a period. A deadline more than
    // 120 ms behind gets a single step and restarts at now. In the first case, steps at 9930, 9962
    // and 9994 leave 10026. In the wrap case the deadline is 16 ms before zero, so steps at -16,
    // -6 and 4 leave 14.
    for (const Case& c : cases) {
        hl::SetTime(c.now);
        a->updates = 0;
        a->updatePeriod = c.period;
        a->updateDeadline = c.deadline;
        a->drawDeadline = c.now + 1000;  // keep the draw clock out of it
        Tick();
        EXPECT_EQ(a->updates, c.steps) << "deadline " << c.deadline;
        EXPECT_EQ(a->updateDeadline, c.after) << "deadline " << c.deadline;
    }
}

TEST_F(WindowTest, OneFrameWhateverTheStepsAndNoneWithoutSteps) {
    a->updatePeriod = a->drawPeriod = 32;
    a->updateDeadline = 10000 - 70;
    a->drawDeadline = 10000 - 70;
    // Both clocks are 70 ms behind with a 32 ms period: three steps each.
    uint32_t before = FrameCounter;
    Tick();
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(a->draws, 3);
    // However many steps both clocks took, the tick makes one frame.
    EXPECT_EQ(FrameCounter, before + 1);
    Tick();  // nothing due at the same time
    EXPECT_EQ(FrameCounter, before + 1);
}

TEST_F(WindowTest, SwitchInsideUpdateEndsTheLoopAndRendersTheNewScreen) {
    a->updatePeriod = 10;
    // Five periods behind, but the switch after the first step ends the loop.
    a->updateDeadline = 10000 - 50;
    a->switchTo = "B";
    b->updatePeriod = b->drawPeriod = 10;
    Tick();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(b->draws, 0);  // the new screen's clocks start at the switch
    // The new screen is prepared for drawing once in the same tick; the old one is not.
    EXPECT_EQ(b->frames, 1);
    EXPECT_EQ(a->frames, 0);
    EXPECT_EQ(CurrentScreen, b);
}

TEST_F(WindowTest, SuspendedTickDoesNothingButInputArrives) {
    // Losing focus suspends the program.
    Send(host::kMsgKillFocus, 0, 0);
    EXPECT_EQ(AppSuspended, 1);
    a->updateDeadline = 0;
    Tick();
    EXPECT_EQ(a->updates, 0);
    Send(host::kMsgKeyDown, 0x25, 1);
    // lParam packs y in the high half and x in the low half; 4 is the pointer type for a button
    // down.
    Send(host::kMsgLButtonDown, 1, (20 << 16) | 10);
    EXPECT_EQ(a->keys.size(), 1u);
    EXPECT_EQ(a->pointers, (std::vector<std::vector<int32_t>>{Pointer(4, 10, 20)}));
    Send(host::kMsgSetFocus, 0, 0);
    EXPECT_EQ(AppSuspended, 0);
    // A deadline of 0 is far behind, so the resumed tick takes one step and restarts.
    Tick();
    EXPECT_EQ(a->updates, 1);
}

TEST_F(WindowTest, KeyPath) {
    // The arrows are turned for the frame rotation before the game key is looked up.
    const int32_t up = static_cast<int32_t>(RotateArrowKey(0x26));
    const int32_t upGame = MapKeyToGameKey(static_cast<uint32_t>(up));
    Send(host::kMsgKeyDown, 0x26, 1);
    Send(host::kMsgKeyDown, 0x26, 1 | host::kKeyRepeatBit);    // a system repeat is dropped
    Send(host::kMsgKeyDown, 132, 1);                           // never delivered
    Send(host::kMsgKeyDown, 0x41, 1);                          // unmapped: its own number
    // Each delivered key is {direction, game key, virtual key}, with 1 for down and 2 for up.
    EXPECT_EQ(a->keys, (std::vector<std::vector<int32_t>>{{1, upGame, up}, {1, 0x41, 0x41}}));
    EXPECT_EQ(a->keyState, 1u << upGame);  // game key 0x41 is beyond the mask
    Send(host::kMsgKeyUp, 0x26, static_cast<intptr_t>(0xC0000001u));
    // The key-up clears the bit the key-down set.
    EXPECT_EQ(a->keyState, 0u);
    EXPECT_EQ(a->keys.back(), (std::vector<int32_t>{2, upGame, up}));
}

TEST_F(WindowTest, StylusMessages) {
    Send(host::kMsgLButtonDown, 1, (300 << 16) | 5);
    Send(host::kMsgMouseMove, 1, (301 << 16) | 6);
    Send(host::kMsgLButtonUp, 0, (302 << 16) | 7);
    // A move carries type 3 and a button up type 5.
    EXPECT_EQ(a->pointers, (std::vector<std::vector<int32_t>>{Pointer(4, 5, 300), Pointer(3, 6, 301), Pointer(5, 7, 302)}));
}

class NotifiedApplication : public Application {
public:
    void OnFocusLost() override { log.push_back("lost"); }
    void OnFocusGained() override { log.push_back("gained"); }
    void OnPowerSuspend() override { log.push_back("suspend"); }
    void OnPowerResume() override { log.push_back("resume"); }
    std::vector<std::string> log;
};

TEST_F(WindowTest, NotificationsReachTheCurrentScreensApplication) {
    NotifiedApplication notified;
    Screen* current = CurrentScreen;
    // Notifications go to the current screen's application, so pointing it at a logging one
    // captures them.
    current->application = &notified;
    Send(host::kMsgKillFocus, 0, 0);
    Send(host::kMsgKillFocus, 0, 0);  // already suspended: no second notification
    Send(host::kMsgSetFocus, 0, 0);
    Send(host::kMsgSetFocus, 0, 0);   // not suspended: nothing to resume
    Send(PowerSuspendMessage, 0x200000, 0);
    Send(PowerResumeMessage, 0, 0);
    EXPECT_EQ(notified.log, (std::vector<std::string>{"lost", "gained", "suspend", "resume"}));
    current->application = app;
    CurrentScreen = nullptr;  // without a screen nothing is delivered
    Send(PowerSuspendMessage, 0, 0);
    EXPECT_EQ(notified.log.size(), 4u);
    CurrentScreen = current;
}

TEST_F(WindowTest, LowMemoryRecoversAtTheNextInputOrTimerMessage) {
    struct Case {
        uint32_t msg;
        uintptr_t w;
        intptr_t l;
    } cases[] = {{host::kMsgKeyDown, 0x25, 1},
                 {host::kMsgKeyUp, 0x25, static_cast<intptr_t>(0xC0000001u)},
                 {host::kMsgLButtonDown, 1, 0},
                 {host::kMsgTimer, TickTimer, 0}};
    for (const Case& c : cases) {
        // RecoverLowMemory first, so each case starts with the reserve held. Releasing it and
        // raising LowMemory then sets up the low-memory state.
        MemoryManager::RecoverLowMemory();
        ASSERT_TRUE(MemoryManager::probe::ReserveHeld());
        MemoryManager::ReleaseReserve();
        MemoryManager::LowMemory = 1;
        // Each of these messages must take the reserve back and clear the flag.
        Send(c.msg, c.w, c.l);
        EXPECT_TRUE(MemoryManager::probe::ReserveHeld()) << c.msg;
        EXPECT_EQ(MemoryManager::LowMemory, 0) << c.msg;
    }
    MemoryManager::ReleaseReserve();
}

TEST_F(WindowTest, ATimerMessageRecoversEvenWhenItDoesNothingElse) {
    struct Case {
        const char* what;
        uintptr_t timer;
        int32_t suspended;
        bool screen;
    } cases[] = {{"suspended tick", TickTimer, 1, true},
                 {"suspended full-screen timer", FullScreenTimer, 1, true},
                 {"tick without a screen", TickTimer, 0, false}};
    Screen* const current = CurrentScreen;
    for (const Case& c : cases) {
        MemoryManager::RecoverLowMemory();
        MemoryManager::ReleaseReserve();
        MemoryManager::LowMemory = 1;
        AppSuspended = c.suspended;
        if (!c.screen) CurrentScreen = nullptr;
        // The timer message still recovers even though the tick itself is skipped.
        Send(host::kMsgTimer, c.timer, 0);
        CurrentScreen = current;
        AppSuspended = 0;
        EXPECT_TRUE(MemoryManager::probe::ReserveHeld()) << c.what;
        EXPECT_EQ(MemoryManager::LowMemory, 0) << c.what;
    }
    // No case ran an update step: suspended timers and ticks without a screen only recover.
    EXPECT_EQ(a->updates, 0);
    MemoryManager::ReleaseReserve();
}

TEST_F(WindowTest, ShowWindowMessageNeedsItsExactArguments) {
    struct Case {
        uintptr_t w;
        intptr_t l;
        int foreground;
    } cases[] = {{55555, 513, 1}, {55555, 512, 0}, {55554, 513, 0}, {0, 0, 0}};
    // Only the exact pair in the first case brings a window to the front; changing either value by
    // one does nothing.
    for (const Case& c : cases) {
        int before = hl::ForegroundCalls();
        Send(ShowWindowMessage, c.w, c.l);
        EXPECT_EQ(hl::ForegroundCalls() - before, c.foreground) << c.w << "," << c.l;
    }
}

// A fresh host whose program folder holds what the game's start-up loads.
void ResetWithData(const hl::DeviceProfile& profile = hl::DeviceProfile{}) {
    // The default profile is used unless a test passes a changed one.
    hl::Reset(profile);
    testing_support::WriteStartUpData();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { AppSuspended = 0; }
    void TearDown() override {
        AppSuspended = 0;
        CurrentScreen = nullptr;
    }
};

TEST_F(ProgramTest, StartsRendersAndEndsOnClose) {
    ResetWithData();
    bool drawn = false;
    bool services = false;
    // The callback runs at 3000 ms of host time, while the program is up, to sample the screen and
    // the services.
    hl::At(3000, [&] {
        std::vector<uint16_t> px = hl::Screen();
        for (uint16_t p : px) drawn = drawn || p != 0;
        services = TheFileSystem && TheBitmapCache && TheSpriteDataCache;
    });
    hl::CloseAt(4000);
    // RunProgram returns the program's result after the window closes at 4000.
    EXPECT_EQ(testing_support::RunProgram(), 0);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(services);
    EXPECT_EQ(TheFileSystem, nullptr);  // the close took the services down
    EXPECT_EQ(TheBitmapCache, nullptr);
    EXPECT_EQ(TheSpriteDataCache, nullptr);
    EXPECT_FALSE(hl::WindowExists());
    EXPECT_TRUE(hl::Boxes().empty());
    EXPECT_GE(hl::FullScreenCalls(), 2);  // at creation and at the start-up timer
}

TEST_F(ProgramTest, PcCommands) {
    struct Case {
        uint32_t code;
        int windows;        // passes of the program body
        bool unsupported;   // the box
    } cases[] = {{1, 2, false}, {2, 2, false}, {4, 2, false}, {3, 1, false}, {5, 1, false}, {6, 1, true},
                 {0x10003, 1, false}};  // only the low 16 bits count
    // Codes 1, 2 and 4 make the program body run a second time and create another window; 3 and 5
    // do not; 6 shows the unsupported box. 0x10003 acts like 3 because its high 16 bits are
    // ignored.
    for (const Case& c : cases) {
        ResetWithData();
        // The message is injected at 2000 ms, after start-up, and the program closes at 5000.
        hl::At(2000, [&] { hl::InjectMessage(PcCommandMessage, c.code, 0); });
        hl::CloseAt(5000);
        EXPECT_EQ(testing_support::RunProgram(), 0);
        EXPECT_EQ(hl::WindowsCreated(), c.windows) << "code " << c.code;
        ASSERT_EQ(hl::Boxes().size(), c.unsupported ? 1u : 0u) << "code " << c.code;
        if (c.unsupported) {
            EXPECT_EQ(hl::Boxes()[0].text, u"Unsupported PC command!");
            EXPECT_EQ(hl::Boxes()[0].title, u"Vorn Vivaviraz");
            EXPECT_EQ(hl::Boxes()[0].owner, 0u);
            EXPECT_EQ(hl::Boxes()[0].flags, 0u);
        }
    }
}

// A second start brings the first to the front; one that cannot says why it ends.
TEST_F(ProgramTest, SecondInstanceBringsTheFirstToTheFront) {
    // Either way the program returns 0 without creating a window or calling exit.
    for (bool answers : {true, false}) {
        ResetWithData();
        // The second flag says whether the running instance answers the request to come to the
        // front.
        hl::SetOtherInstanceRunning(true, answers);
        EXPECT_EQ(testing_support::RunProgram(), 0);
        EXPECT_EQ(hl::OtherInstanceFrontRequests(), answers ? 1 : 0);
        EXPECT_EQ(hl::WindowsCreated(), 0);
        EXPECT_TRUE(hl::Exits().empty());
        ASSERT_EQ(hl::Boxes().size(), answers ? 0u : 1u) << "answers " << answers;
        if (!answers) {
            EXPECT_EQ(hl::Boxes()[0].text, u"The game is already running from this folder.");
            EXPECT_EQ(hl::Boxes()[0].title, u"Vorn Vivaviraz");
            EXPECT_EQ(hl::Boxes()[0].flags, 0x30u);
            EXPECT_EQ(hl::Boxes()[0].owner, 0u);
        }
    }
}

TEST_F(ProgramTest, StartRefusals) {
    struct Case {
        int width, height;
        uint64_t memory;
        const char16_t* text;
    } cases[] = {
        {320, 240, 64u << 20,
         u"This application can only run in Portrait mode, please change your screen orientation and try again."},
        {240, 320, 6291455,
         u"You need at least 6 MB of free RAM to run this game. Please free up some memory or adjust memory "
         u"settings and try again."},
    };
    // A 320 by 240 screen is refused, and 6291455 bytes is one byte under 6 * 1048576. Each
    // refusal shows one box and exits with 0 before any window is made.
    for (const Case& c : cases) {
        hl::DeviceProfile p;
        p.screenWidth = c.width;
        p.screenHeight = c.height;
        p.freeMemory = c.memory;
        ResetWithData(p);
        EXPECT_EQ(testing_support::RunProgram(), 0);
        ASSERT_EQ(hl::Boxes().size(), 1u);
        EXPECT_EQ(hl::Boxes()[0].text, c.text);
        EXPECT_EQ(hl::Boxes()[0].title, u"Vorn Vivaviraz");
        EXPECT_EQ(hl::Boxes()[0].flags, 0x30u);
        EXPECT_EQ(hl::Boxes()[0].owner, 0u);
        EXPECT_EQ(hl::Exits(), std::vector<int>{0});
        EXPECT_EQ(hl::WindowsCreated(), 0);
    }
    // Exactly 6 MB is enough.
    hl::DeviceProfile p;
    p.freeMemory = 6291456;
    ResetWithData(p);
    // Closing at 1500 ends the run once start-up has passed the checks.
    hl::CloseAt(1500);
    EXPECT_EQ(testing_support::RunProgram(), 0);
    EXPECT_TRUE(hl::Boxes().empty());
}

TEST_F(ProgramTest, PaintBeforeStartUpPaintsBlack) {
    ResetWithData();
    // The window is made directly, so its paint comes before any start-up.
    host::WindowHandle w = host::CreateMainWindow(MainWndProc, 0, 0, 10, 10);
    uint8_t* screen = host::BeginDraw();
    // A non-black byte that the paint must overwrite.
    screen[0] = 0xFF;
    MainWndProc(w, host::kMsgPaint, 0, 0);
    EXPECT_EQ(hl::Screen()[0], 0);
    // Cleared so later tests do not see this window.
    MainWindow = 0;
}

// A screen that crashes inside its update: the window procedure's guard writes both crash files,
// shows its box and ends the program with 0.
TEST_F(ProgramTest, CrashInsideTheWindowProcedure) {
    struct Case {
        int sig;
        const char* code;
    } cases[] = {{SIGSEGV, "0xc0000005"}, {SIGFPE, "0xc0000094"}};
    // Each signal is recorded under its own exception code.
    for (const Case& c : cases) {
        ResetWithData();
        // At 2000 ms a crashing screen is added and made current, so its first update raises the
        // signal inside the window procedure.
        hl::At(2000, [&] {
            ProbeScreen* s = new ProbeScreen(CurrentScreen->display, "crash");
            s->crashSignal = c.sig;
            CurrentScreen->application->AddScreen(s);
            CurrentScreen->application->ChangeScreen("crash", 0);
        });
        hl::CloseAt(5000);
        EXPECT_EQ(testing_support::RunProgram(), 0);
        // The process exit would have ended the thread and freed the services.
        PowerMonitor::Stop();
        StopGameAndServices();
        EXPECT_EQ(hl::Exits(), std::vector<int>{0});
        ASSERT_EQ(hl::Boxes().size(), 1u);
        EXPECT_EQ(hl::Boxes()[0].text, u"Exception occured\nCallstack dumped to \\crash.txt");
        EXPECT_EQ(hl::Boxes()[0].owner, 0u);
        EXPECT_EQ(hl::Boxes()[0].flags, 0x30u);

        std::string record = ReadText(hl::DeviceRootPath() + "crash.txt");
        // The record is a single line as long as a sample with an eight-digit address and code.
        EXPECT_EQ(record.size(), std::string("At 0x12345678: Exception 0xc0000005\n").size()) << record;
        EXPECT_EQ(record.substr(0, 5), "At 0x");
        // The code is written in lowercase hex.
        EXPECT_NE(record.find(std::string(": Exception ") + c.code + "\n"), std::string::npos) << record;

        std::string header = ReadText(hl::ProgramFolderPath() + "crash.txt");
        // The build date is the program's, which may be another day than this test's when a
        // build crosses midnight or reuses cached objects: only its shape ("Dec 14 2026") counts.
        const std::string build = "\nBuild '";
        ASSERT_EQ(header.substr(0, build.size()), build) << header;
        // Eleven characters: the shape of the date is checked, not its value.
        const std::string date = header.substr(build.size(), 11);
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(date[0])) && date[3] == ' ' && date[6] == ' ' &&
                    std::isdigit(static_cast<unsigned char>(date[10])))
            << date;
        std::string expected = "' crashed at: 2026.12.14. 9:5:7\n\nProfile stack:\n-- Unavailable --\n\ncall "
                               "addresses\n-- Unavailable --\n\n" +
                               std::string(54, '-') + "\n";
        // Everything after the date is fixed text: the crash time, two unavailable sections and a
        // line of 54 dashes.
        EXPECT_EQ(header.substr(build.size() + 11), expected);
        // Cleared before the next case starts the program again.
        CurrentScreen = nullptr;
    }
}

TEST_F(ProgramTest, CrashInTheProgramBodyOutsideTheWindowProcedure) {
    ResetWithData();
    // At-events run inside the message loop's wait, outside any window message.
    hl::At(2000, [] { std::raise(SIGSEGV); });
    hl::CloseAt(5000);
    EXPECT_EQ(testing_support::RunProgram(), 0);
    PowerMonitor::Stop();
    StopGameAndServices();
    EXPECT_EQ(hl::Exits(), std::vector<int>{0});
    ASSERT_EQ(hl::Boxes().size(), 1u);
    // The body's guard shows its own box text, with a period after the first sentence.
    EXPECT_EQ(hl::Boxes()[0].text, u"Exception occured.\nCallstack dumped to \\crash.txt");
    EXPECT_NE(ReadText(hl::DeviceRootPath() + "crash.txt").find("Exception 0xc0000005"), std::string::npos);
    EXPECT_EQ(ReadText(hl::ProgramFolderPath() + "crash.txt"), "");  // no crash header from the body's guard
    CurrentScreen = nullptr;
}

TEST_F(ProgramTest, CrashRecordsAreAppended) {
    ResetWithData();
    // Each call appends one line: the address padded to eight hex digits, then the code in
    // lowercase hex.
    WriteCrashRecord(0xC0000005, 0x1000);
    WriteCrashRecord(0xC0000094, 0x2000);
    EXPECT_EQ(ReadText(hl::DeviceRootPath() + "crash.txt"),
              "At 0x00001000: Exception 0xc0000005\nAt 0x00002000: Exception 0xc0000094\n");
}

}  // namespace
