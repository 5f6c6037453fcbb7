/*
 * Runs the program. WinMainBody checks orientation, single instance and free memory, creates the
 * main window and pumps messages, and runs again when a restart was requested. MainWndProc routes
 * each message through a guard to handlers: the start-up timer starts the engine, the tick timer
 * drives the current screen's update and draw clocks, and keys and stylus points pass through the
 * input layer to the screen. Focus changes set and clear AppSuspended, which stops the ticks, and
 * both guards write a crash record and exit on an exception.
 */
#include "device/main_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/application.h"
#include "engine/core/memory_manager.h"
#include "engine/core/paths.h"
#include "engine/screens/screen.h"
#include "device/display.h"
#include "device/globals.h"
#include "device/input.h"
#include "device/messages.h"
#include "device/power_monitor.h"

host::WindowHandle MainWindow = 0;
int32_t AppSuspended = 0;
int32_t RestartRequested = 0;
// All ones until ForcePortrait saves a real orientation.
uint32_t SavedOrientation = 0xFFFFFFFF;
// Its start and stop default to the engine services and may be replaced before the start-up timer
// fires.
ProgramStart TheProgramStart;

namespace {

// The engine reaches the window through these hooks. They are set while the program starts
// up, before any code of the engine can run.
struct HookInstaller {
    // Runs during static initialisation. The hooks capture nothing and read MainWindow only when
    // called, so they can be installed before the window exists.
    HookInstaller() {
        TheProgramHooks.requestQuit = [] { host::PostMessage(MainWindow, host::kMsgClose, 0, 0); };
        TheProgramHooks.stopTicking = [] { AppSuspended = 1; };
        TheProgramHooks.boxOwner = [] { return MainWindow; };
        TheProgramHooks.boxTitle = kWindowTitleW;
    }
} Installer;

constexpr uint64_t kMinimumFreeMemory = 6291456;  // 6 MB
constexpr uint32_t kCatchUpLimit = 120;           // ms of backlog a clock still catches up

const char16_t* const kPortraitText =
    u"This application can only run in Portrait mode, please change your screen orientation and try again.";
const char16_t* const kAlreadyRunningText = u"The game is already running from this folder.";
const char16_t* const kMemoryText =
    u"You need at least 6 MB of free RAM to run this game. Please free up some memory or adjust memory settings "
    u"and try again.";

// Every box carries the window title.
void Box(host::WindowHandle owner, const char16_t* text, uint32_t flags) {
    host::MessageBox(owner, text, kWindowTitleW, flags);
}

// Tick counts wrap; compare by signed difference.
bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

// Called around most handlers, so a low-memory state flagged by MemoryManager is recovered from
// both before and after work.
void RecoverIfLow() {
    if (MemoryManager::LowMemory) MemoryManager::RecoverLowMemory();
}

Application* CurrentApplication() { return CurrentScreen ? CurrentScreen->application : nullptr; }

// Runs one clock of the current screen; returns the steps run.
int RunClock(uint32_t now, bool draw) {
    // A clock that never ran, or is more than 120 ms behind, is re-based to one period before now,
    // so exactly one step is due and a longer backlog is dropped. Steps then run, each adding one
    // period, until the deadline is no longer before now. E.g. period 33, deadline 950, now 1000:
    // steps run at 950 and 983, leaving 1016.
    Screen* screen = CurrentScreen;
    if (!screen) return 0;
    uint32_t& deadline = draw ? screen->drawDeadline : screen->updateDeadline;
    // Periods below 1 count as 1, so each step moves the deadline forward.
    uint32_t period = static_cast<uint32_t>(std::max<int32_t>(1, draw ? screen->drawPeriod : screen->updatePeriod));
    if (deadline == 0 || Before(deadline, now - kCatchUpLimit)) deadline = now - period;

    int steps = 0;
    for (;;) {
        // A switch inside a step makes another screen current; its clocks start at the switch.
        screen = CurrentScreen;
        if (!screen) break;
        // Re-read on each pass; a newly current screen whose deadline is 0 stops the loop, and the
        // next tick sets up its clock.
        uint32_t& d = draw ? screen->drawDeadline : screen->updateDeadline;
        if (d == 0 || !Before(d, now)) break;
        RecoverIfLow();
        uint32_t p = static_cast<uint32_t>(std::max<int32_t>(1, draw ? screen->drawPeriod : screen->updatePeriod));
        d += p;
        if (draw)
            screen->DrawTick();
        else
            screen->Update();
        ++steps;
    }
    return steps;
}

// How long from now a tick would run no step: until a clock's deadline has passed.
uint32_t TickQuietFor(uint32_t now) {
    // Answers the host's quiet probe for the tick timer: 0x10000 ms while suspended or without a
    // screen, 0 under low memory so recovery runs, otherwise the time until the nearer deadline
    // passes; e.g. deadlines now+10 and now+30 give 11.
    constexpr uint32_t kLong = 0x10000;
    if (AppSuspended || !CurrentScreen) return kLong;
    if (MemoryManager::LowMemory) return 0;
    uint32_t quiet = kLong;
    for (uint32_t deadline : {CurrentScreen->updateDeadline, CurrentScreen->drawDeadline}) {
        // A clock never run, or too far behind, starts over at the next tick.
        if (deadline == 0 || Before(deadline, now)) return 0;
        quiet = std::min(quiet, deadline - now + 1);
    }
    return quiet;
}

void MakeFullScreen(host::WindowHandle window) {
    host::SetWindowPos(window, 0, 0, host::ScreenWidth(), host::ScreenHeight());
    host::FullScreen(window, kFullScreenFlags);
}

// A suspended program does nothing here, and a start-up timer fires again later. The full-screen
// and start-up timers re-apply full screen. The start-up timer kills itself and starts the
// program; on failure it destroys the window. Otherwise it starts the 5 ms tick and loads the key
// map, which needs the OEM text identified in WinMainBody. Every other timer runs both clocks,
// rendering only when a step ran.
intptr_t OnTimer(host::WindowHandle window, uint32_t id) {
    RecoverIfLow();
    if (AppSuspended) return 0;
    if (id == FullScreenTimer || id == StartupTimer) {
        MakeFullScreen(window);
        host::SetFocus(window);
    }
    if (id == StartupTimer) {
        host::KillTimer(window, StartupTimer);
        if (!TheProgramStart.start()) {
            host::DestroyWindow(window);
            return 0;
        }
        host::SetTimer(window, TickTimer, 5);
        host::SetTimerQuietProbe(TickTimer, TickQuietFor);
        KeyMap::Load();
        return 0;
    }
    if (!CurrentScreen) return 0;
    uint32_t now = host::TickCount();
    // Updates run before draws, so a frame shows the newest state.
    int steps = RunClock(now, false);
    steps += RunClock(now, true);
    if (steps > 0) RenderFrame();
    RecoverIfLow();
    if (id == TickTimer) {
        // The next tick is due 5 ms after this one's work, so slow frames never pile up ticks.
        host::KillTimer(window, TickTimer);
        host::SetTimer(window, TickTimer, 5);
    }
    return 0;
}

// OnKey goes to whatever screen is current after SetKeyState, and is skipped if none is.
void OnKeyMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == host::kMsgKeyDown) RecoverIfLow();
    uint32_t vk = TranslateDeviceKey(msg, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    if (vk == 0) return;
    if (msg == host::kMsgKeyUp) RecoverIfLow();
    vk = RotateArrowKey(vk);
    int32_t gameKey = MapKeyToGameKey(vk);
    // Key 132 is filtered only here, after rotation and the game-key mapping.
    if (!CurrentScreen || vk == kIgnoredVirtualKey) return;
    int32_t direction = msg == host::kMsgKeyDown ? Screen::kKeyDown : Screen::kKeyUp;
    CurrentScreen->SetKeyState(direction, gameKey, static_cast<int32_t>(vk));
    if (CurrentScreen) CurrentScreen->OnKey(direction, gameKey, static_cast<int32_t>(vk));
}

// lParam packs x in the low 16 bits and y in the high 16; e.g. 0x00140032 gives x 50 and y 20
// before MapStylusPoint.
void OnStylus(host::WindowHandle window, uint32_t msg, intptr_t lParam) {
    RecoverIfLow();
    int32_t x = static_cast<int32_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
    int32_t y = static_cast<int32_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
    MapStylusPoint(x, y);
    int32_t type = Screen::kPointerMove;
    if (msg == host::kMsgLButtonDown) {
        host::SetCapture(window);
        type = Screen::kPointerDown;
    } else if (msg == host::kMsgLButtonUp) {
        host::ReleaseCapture();
        type = Screen::kPointerUp;
    }
    if (CurrentScreen) CurrentScreen->OnPointer(type, x, y);
}

// Carries one message into the guarded body and its result back out.
struct WndProcCall {
    host::WindowHandle window;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    intptr_t result;
};

// The handle is stored first so the hooks and later handlers can use MainWindow; the start-up
// timer fires 100 ms later, after creation has finished.
void OnCreate(host::WindowHandle window) {
    MainWindow = window;
    host::SetTimer(window, FullScreenTimer, 5000);
    host::OpenInput();
    host::SetTimer(window, StartupTimer, 100);
    host::FullScreen(window, kFullScreenFlags);
}

// The program stops before CurrentScreen is cleared and the window destroyed; the destroy message
// then posts quit, which ends MessageLoop.
void OnClose(host::WindowHandle window) {
    TheProgramStart.stop();
    CurrentScreen = nullptr;
    host::DestroyWindow(window);
    host::CloseInput();
}

// With a screen the next frame draws everything; without one the window is painted black.
void OnPaint(host::WindowHandle window) {
    if (CurrentScreen && CurrentScreen->FirstView()) {
        CurrentScreen->FirstView()->InvalidateAll();
        if (CurrentScreen->display) CurrentScreen->display->InvalidateAll();
    } else {
        host::PaintBlack(window);
    }
}

// Input is closed on every focus loss, but the application hears of it only on the change from
// running to suspended.
void OnKillFocus() {
    host::CloseInput();
    if (AppSuspended) return;
    AppSuspended = 1;
    if (Application* app = CurrentApplication()) app->OnFocusLost();
}

// Only a suspended program resumes: the application is told before AppSuspended clears, then the
// window is shown, made full screen and its first view redrawn.
void OnSetFocus(host::WindowHandle window) {
    host::OpenInput();
    if (!AppSuspended) return;
    if (Application* app = CurrentApplication()) app->OnFocusGained();
    AppSuspended = 0;
    host::ShowWindow(window);
    MakeFullScreen(window);
    if (CurrentScreen && CurrentScreen->FirstView()) CurrentScreen->FirstView()->InvalidateAll();
}

// Only the active context with exactly these flags makes the program retake the foreground, full
// screen and focus, and draw a frame at once.
void OnImeSetContext(host::WindowHandle window, uintptr_t wParam, intptr_t lParam) {
    if (wParam != kImeContextActive || static_cast<uint32_t>(lParam) != kImeContextAllFlags) return;
    host::SetForegroundWindow(window);
    MakeFullScreen(window);
    host::SetFocus(window);
    if (CurrentScreen) RenderFrame();
}

// Only logs the notification's header to the debug output; snprintf truncates the line to the
// 96-byte buffer.
void OnNotify(uintptr_t wParam, intptr_t lParam) {
    if (!lParam) return;
    const NotifyHeader* h = reinterpret_cast<const NotifyHeader*>(lParam);
    char line[96];
    std::snprintf(line, sizeof line, "WM_NOTIFY (ctl: %08x), code: %08x, from: %08x, %08x\n",
                  static_cast<unsigned>(wParam), h->code, h->from, h->id);
    host::DebugOutput(line);
}

// The power notifications and the outside messages of the program's own.
bool OnProgramMessage(WndProcCall& c) {
    // Handled messages keep result 1, except BringToFrontMessage, which sets 0; false makes
    // WndProcBody answer 0.
    switch (c.msg) {
        case PowerSuspendMessage:
            if (Application* app = CurrentApplication()) app->OnPowerSuspend();
            return true;
        case PowerResumeMessage:
            if (Application* app = CurrentApplication()) app->OnPowerResume();
            return true;
        case PcCommandMessage:
            HandlePcCommand(c.window, static_cast<uint32_t>(c.wParam) & 0xFFFF, c.lParam);
            return true;
        case BringToFrontMessage:
            host::SetForegroundWindow(c.window);
            host::SetFocus(c.window);
            c.result = 0;
            return true;
        case ShowWindowMessage:
            if (c.wParam == kShowWindowWParam && c.lParam == kShowWindowLParam) {
                host::ShowWindow(MainWindow);
                host::SetForegroundWindow(MainWindow);
            }
            return true;
        default:
            return false;
    }
}

// Result starts at 1, and the handlers that need another value set it.
void WndProcBody(WndProcCall& c) {
    host::WindowHandle window = c.window;
    c.result = 1;
    switch (c.msg) {
        case host::kMsgCreate:
            OnCreate(window);
            break;
        case host::kMsgDestroy:
            host::PostQuitMessage(0);
            break;
        case host::kMsgClose:
            OnClose(window);
            break;
        case host::kMsgPaint:
            OnPaint(window);
            break;
        case host::kMsgEraseBkgnd:
            if (CurrentScreen) CurrentScreen->dirtyGrid.MarkAll();
            break;
        case host::kMsgKillFocus:
            OnKillFocus();
            c.result = 0;
            break;
        case host::kMsgSetFocus:
            OnSetFocus(window);
            c.result = 0;
            break;
        case host::kMsgTimer:
            c.result = OnTimer(window, static_cast<uint32_t>(c.wParam));
            break;
        case host::kMsgKeyDown:
        case host::kMsgKeyUp:
            OnKeyMessage(c.msg, c.wParam, c.lParam);
            break;
        case host::kMsgLButtonDown:
        case host::kMsgMouseMove:
        case host::kMsgLButtonUp:
            OnStylus(window, c.msg, c.lParam);
            break;
        case host::kMsgImeSetContext:
            OnImeSetContext(window, c.wParam, c.lParam);
            c.result = 0;  // the default handling
            break;
        case host::kMsgNotify:
            OnNotify(c.wParam, c.lParam);
            break;
        default:
            if (!OnProgramMessage(c)) c.result = 0;
            break;
    }
}

// A crash inside a message also appends the crash header to the program folder's file; the box has
// no owner and the process exits, so nothing after the guard runs.
void WndProcCrash(uint32_t code, uint32_t address) {
    WriteCrashRecord(code, address);
    WriteCrashReport();
    Box(0, u"Exception occured\nCallstack dumped to \\crash.txt", host::kBoxIconExclamation);
    host::ExitProcess(0);
}

// Unlike WndProcCrash, writes only the root-folder record.
void BodyCrash(uint32_t code, uint32_t address) {
    WriteCrashRecord(code, address);
    Box(0, u"Exception occured.\nCallstack dumped to \\crash.txt", host::kBoxIconExclamation);
    host::ExitProcess(0);
}

// The message loop with the idle rule: a screen that asks for idle time gets Idle calls when
// the queue is empty, once before each timer message and after more than 100 other messages.
void MessageLoop() {
    // While the screen asks for idle time and the queue stays empty, Idle runs repeatedly until a
    // message arrives. With messages waiting, the inner loop breaks after each check so the next
    // one is dispatched, and an Idle is forced once the counter passes 100 waiting non-timer
    // messages.
    host::Message m;
    int withoutIdle = 0;
    while (host::GetMessage(m)) {
        host::DispatchMessage(m);
        // Without an idle request the counter resets, so only messages seen during an idle request
        // count.
        if (!CurrentScreen || CurrentScreen->idleRequest == 0) {
            withoutIdle = 0;
            continue;
        }
        while (CurrentScreen && CurrentScreen->idleRequest != 0) {
            if (withoutIdle > 100) {
                withoutIdle = 0;
                CurrentScreen->Idle();
                continue;
            }
            host::Message waiting;
            if (!host::PeekMessage(waiting)) {
                withoutIdle = 0;
                CurrentScreen->Idle();
                continue;
            }
            ++withoutIdle;
            if (waiting.msg == host::kMsgTimer) {
                withoutIdle = 0;
                CurrentScreen->Idle();
            }
            break;
        }
    }
}

struct BodyResult {
    int code;
};

// Each pass is one program run: device identification, the portrait check, the single-instance
// lock and the 6 MB check all come before the window. After the loop the orientation saved by
// ForcePortrait(1) is restored, and a restart request repeats everything. Failed portrait and
// memory checks exit the process; a second instance returns at once.
void WinMainBody(void* arg) {
    BodyResult* result = static_cast<BodyResult*>(arg);
    result->code = 0;
    MemoryManager::InstallNewHandler();
    MemoryManager::RecoverLowMemory();
    for (;;) {
        RestartRequested = 0;
        ForcePortrait(1);
        CurrentScreen = nullptr;

        // Must come before the window: the start-up timer's KeyMap::Load reads the OEM text kept
        // here.
        IdentifyDevice(host::OemInfo().c_str());

        // Checked after ForcePortrait(1) has asked for orientation 0, so a screen still wider than
        // tall ends the program.
        if (host::ScreenWidth() > host::ScreenHeight()) {
            Box(0, kPortraitText, host::kBoxIconExclamation);
            host::ExitProcess(0);
        }

        if (!host::AcquireInstanceLock(kWindowTitle)) {
            // Without an answer the player would see nothing happen.
            if (!host::BringOtherInstanceToFront(kWindowClass, kWindowTitle))
                Box(0, kAlreadyRunningText, host::kBoxIconExclamation);
            return;
        }

        if (host::AvailablePhysicalMemory() < kMinimumFreeMemory) {
            Box(0, kMemoryText, host::kBoxIconExclamation);
            host::ExitProcess(0);
        }

        // Cleared so a restart does not keep the old window's handle until the new window's create
        // message sets it.
        MainWindow = 0;
        host::CreateMainWindow(MainWndProc, 0, 0, 10, 10);
        PowerMonitor::Start();
        MessageLoop();
        PowerMonitor::Stop();
        RestoreOrientation();
        if (!RestartRequested) break;
    }
    MemoryManager::ReleaseReserve();
    host::ReleaseInstanceLock();
}

}  // namespace

// Each message runs inside the guard; the result starts at 0 and is whatever WndProcBody left.
intptr_t MainWndProc(host::WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    WndProcCall call{window, msg, wParam, lParam, 0};
    host::RunGuarded([](void* p) { WndProcBody(*static_cast<WndProcCall*>(p)); }, &call, WndProcCrash);
    return call.result;
}

// WinMainBody reports through the struct because the guard passes only a void pointer.
int MyWinMain(void*, void*, const char16_t*, int) {
    BodyResult result{0};
    host::RunGuarded(WinMainBody, &result, BodyCrash);
    return result.code;
}


// A negative orientation means none can be read. With save 0 the earlier saved value is kept and
// only orientation 0 is set.
void ForcePortrait(int32_t save) {
    int64_t orientation = host::GetOrientation();
    if (orientation < 0) return;  // no way to tell or change it: nothing changes
    if (save) SavedOrientation = static_cast<uint32_t>(orientation);
    host::SetOrientation(0);
}

// Puts back the value last saved by ForcePortrait(1).
void RestoreOrientation() {
    if (host::GetOrientation() < 0) return;
    host::SetOrientation(SavedOrientation);
}

// The three restart codes set RestartRequested and post close to the main window, so WinMainBody
// runs again after MessageLoop ends. Quit posts close without it, and unknown codes only show a
// box.
void HandlePcCommand(host::WindowHandle window, uint32_t code, intptr_t) {
    switch (code) {
        case kPcCommandRestart1:
        case kPcCommandRestart2:
        case kPcCommandRestart4:
            RestartRequested = 1;
            host::PostMessage(MainWindow, host::kMsgClose, 0, 0);
            break;
        case kPcCommandQuit:
            host::PostMessage(window, host::kMsgClose, 0, 0);
            break;
        case kPcCommandNone:
            break;
        default:
            host::MessageBox(0, u"Unsupported PC command!", kWindowTitleW, 0);
            break;
    }
}

// Appends one line with the address and code to the file at the root; returns 1 in every case,
// also when the file cannot be opened.
int32_t WriteCrashRecord(uint32_t code, uint32_t address) {
    if (std::FILE* f = host::OpenFile(std::string("\\crash.txt"), "at")) {
        char line[64];
        std::snprintf(line, sizeof line, "At 0x%08x: Exception 0x%08x", address, code);
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
    return 1;
}

// Writes the build date, the local time and sections marked unavailable; nothing is written when
// the file cannot be opened.
void WriteCrashReport() {
    std::FILE* f = host::OpenFile(MakePath(u"crash.txt"), "at");
    if (!f) return;
    host::LocalTime t = host::GetLocalTime();
    std::fprintf(f, "\nBuild '%s' crashed at: %d.%d.%d. %d:%d:%d\n\nProfile stack:\n", __DATE__, t.year, t.month,
                 t.day, t.hour, t.minute, t.second);
    std::fputs("-- Unavailable --\n", f);
    std::fputs("\ncall addresses\n", f);
    std::fputs("-- Unavailable --\n", f);
    std::fputs("\n------------------------------------------------------\n", f);
    std::fclose(f);
}
