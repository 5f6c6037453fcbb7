// The one interface between the program and the machine it runs on. Two implementations
// exist: an SDL2 window for people (sdl_host.cpp) and a headless one for tests
// (headless_host.cpp). Nothing above this layer knows Linux, SDL2 or libxmp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// ---------------------------------------------------------------------------------------------
// Window messages. The numbers are the device's own; the program's private ones are in messages.h.
enum : uint32_t {
    kMsgCreate = 0x0001,
    kMsgDestroy = 0x0002,
    kMsgSetFocus = 0x0007,
    kMsgKillFocus = 0x0008,
    kMsgPaint = 0x000F,
    kMsgClose = 0x0010,
    kMsgQuit = 0x0012,
    kMsgEraseBkgnd = 0x0014,
    kMsgNotify = 0x004E,
    kMsgKeyDown = 0x0100,
    kMsgKeyUp = 0x0101,
    kMsgTimer = 0x0113,
    kMsgMouseMove = 0x0200,
    kMsgLButtonDown = 0x0201,
    kMsgLButtonUp = 0x0202,
    kMsgImeSetContext = 0x0281,
};

// Bit 30 of a key message's lParam: the key was already down (a repeat made by the system).
constexpr uint32_t kKeyRepeatBit = 1u << 30;

// Message box flags.
constexpr uint32_t kBoxIconExclamation = 0x30;

using WindowHandle = uint32_t;  // 0 is no window
using WindowProc = intptr_t (*)(WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lParam);

struct Message {
    WindowHandle window = 0;
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Blocks until a message is there; false once the quit message arrives. Timers are delivered
// only when nothing else waits, at most one pending per id.
bool GetMessage(Message& out);
// Looks at the next message without removing it; false when the queue is empty.
bool PeekMessage(Message& out);
intptr_t DispatchMessage(const Message& m);
// Safe from any thread.
void PostMessage(WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int code);
void SetTimer(WindowHandle window, uint32_t id, uint32_t periodMs);
void KillTimer(WindowHandle window, uint32_t id);
// Tells the loop how long from `now` a message of timer `id` would find nothing to do (0: it
// has work now). A host that wakes at a cost may then keep the timer's beat without waking for
// those messages; the first one with work comes on the same beat as before.
void SetTimerQuietProbe(uint32_t id, uint32_t (*quietFor)(uint32_t now));

// The one main window. Creation sends kMsgCreate to the procedure before it returns, and
// destruction sends kMsgDestroy.
WindowHandle CreateMainWindow(WindowProc proc, int x, int y, int width, int height);
void DestroyWindow(WindowHandle window);
intptr_t SendMessage(WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
void SetWindowPos(WindowHandle window, int x, int y, int width, int height);
void ShowWindow(WindowHandle window);
void SetForegroundWindow(WindowHandle window);
void SetFocus(WindowHandle window);
void SetCapture(WindowHandle window);
void ReleaseCapture();
// The shell's full-screen call (hide task bar, input-panel button, start icon).
void FullScreen(WindowHandle window, uint32_t flags);
// Fills the window black (a paint with no screen to draw).
void PaintBlack(WindowHandle window);

// ---------------------------------------------------------------------------------------------
// Time. Milliseconds that wrap at 2^32.
uint32_t TickCount();
void Sleep(uint32_t ms);

struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime GetLocalTime();

// ---------------------------------------------------------------------------------------------
// The device.
std::string OemInfo();  // narrow, at most 49 characters
int ScreenWidth();
int ScreenHeight();
uint64_t AvailablePhysicalMemory();
// Display orientation in force, or -1 when the device cannot tell; false when it cannot change it.
int64_t GetOrientation();
bool SetOrientation(uint32_t orientation);

// Named single-instance lock. Taking it again in the process that holds it succeeds.
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();
// Asks the running instance (class and title) to come to the front; false when none answers.
bool BringOtherInstanceToFront(const std::string& className, const std::string& title);

// Blocks until dismissed, by the player or by a stop asked from outside (kill, Ctrl+C). owner 0
// is no owner.
void MessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& title, uint32_t flags);

// Ends the process. The headless host records the code and unwinds to the test instead.
[[noreturn]] void ExitProcess(int code);
void DebugOutput(const char* text);

// ---------------------------------------------------------------------------------------------
// The system heap, under the memory manager. The headless host can be told to fail requests.
void* HeapAlloc(size_t size);
void* HeapRealloc(void* p, size_t size);
void HeapFree(void* p);

// ---------------------------------------------------------------------------------------------
// Files. Device paths use '\' or '/'. A name that begins with a separator lies under the
// device's root folder, unless it begins with the program folder's own path; any other name
// lies under the program folder. Components match without regard to case, and a path that
// would climb out of its folder is refused.
std::u16string ProgramFolder();  // device path with a trailing separator
std::FILE* OpenFile(const std::u16string& devicePath, const char* mode);
std::FILE* OpenFile(const std::string& devicePath, const char* mode);
bool CreateDirectory(const std::u16string& devicePath);
// The real path on disk for a device path; empty when refused.
std::string NativePath(const std::u16string& devicePath);
// What WriteWholeFile makes sure of before the new file replaces the old one.
enum class WriteCheck {
    kOnDisk,    // written, flushed and synced
    kReadBack,  // and read again as the bytes given
};
// Writes bytes as the whole file at devicePath by way of a new file at devicePath + ".tmp", never
// written through a link (whatever holds that name is removed first, a folder only when empty): a
// crash at any moment leaves either the old file or the whole new one. False on any failure, the
// old file then untouched and the temporary file taken away; a folder with files in it at the
// temporary name is left as it was.
bool WriteWholeFile(const std::u16string& devicePath, const void* bytes, size_t size,
                    WriteCheck check = WriteCheck::kOnDisk);

// ---------------------------------------------------------------------------------------------
// The display device (GAPI in place of the device's own driver).
struct DisplayProperties {
    uint32_t width = 0;   // cxWidth
    uint32_t height = 0;  // cyHeight
    int32_t xPitch = 0;   // cbxPitch, bytes
    int32_t yPitch = 0;   // cbyPitch, bytes
    uint32_t bitsPerPixel = 16;
    uint32_t format = 0;  // ffFormat
};
constexpr uint32_t kFormatDirect565 = 0x80;

bool OpenDisplay(WindowHandle window);
DisplayProperties GetDisplayProperties();
uint8_t* BeginDraw();  // address of screen pixel (0, 0); null when none
void EndDraw();
void CloseDisplay();
void OpenInput();
void CloseInput();

// The raw frame buffer of 480-pixel-wide screens.
struct RawFrameBufferInfo {
    uint16_t format = 0;
    uint16_t bitsPerPixel = 0;
    uint8_t* framePointer = nullptr;
    int32_t xStride = 0;
    int32_t yStride = 0;
    int32_t width = 0;   // cxPixels
    int32_t height = 0;  // cyPixels
};
// False when the device has none.
bool GetRawFrameBuffer(RawFrameBufferInfo& out);

// ---------------------------------------------------------------------------------------------
// Power notifications, read by the power thread.
struct PowerRecord {
    uint32_t message = 0;  // PBT_* bits
    uint32_t flags = 0;    // power-state flags
};
enum class PowerWait { Record, Stopped, Failed };
class StopEvent;
// False when the device has no notification queue (a desktop).
bool OpenPowerNotifications();
// Waits for a record or for the stop event.
PowerWait WaitPowerNotification(StopEvent& stop, PowerRecord& out);
void ClosePowerNotifications();

// An auto-reset event that a waiting thread can be woken with.
class StopEvent {
public:
    StopEvent();
    ~StopEvent();
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;
    void Set();
    // True when set within the time (the event is then reset).
    bool Wait(uint32_t ms);
    struct Impl;
    Impl* impl;
};

// ---------------------------------------------------------------------------------------------
// Crash guard: runs fn; a fatal signal inside it calls onCrash (code, address) on the same
// thread outside the signal handler, which must end the process.
using CrashHandler = void (*)(uint32_t code, uint32_t address);
void RunGuarded(void (*fn)(void*), void* arg, CrashHandler onCrash);

}  // namespace host
