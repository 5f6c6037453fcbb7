// Test controls of the headless host: a virtual clock, injected input and messages, device
// profiles, recorded message boxes and exits, and the presented screen as pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::headless {

struct DeviceProfile {
    std::string oemInfo;
    int screenWidth = 240;
    int screenHeight = 320;
    bool rawFrameBuffer = false;  // a 480-wide screen reached through the raw frame buffer
    uint64_t freeMemory = 64ull << 20;
    // What the display device reports (GAPI); zero width and height take the screen's.
    DisplayProperties display{};
    std::string programFolder;  // real folder; empty: a fresh temporary folder
    std::string deviceRoot;     // real folder; empty: a fresh temporary folder
};

// Thrown by ExitProcess in place of ending the test process.
struct ProcessExit {
    int code;
};

struct BoxRecord {
    WindowHandle owner;
    std::u16string text;
    std::u16string title;
    uint32_t flags;
    uint32_t time;
};

// Starts afresh: empty queue, no window, clock at startTime, the profile's folders made.
void Reset(const DeviceProfile& profile = DeviceProfile{}, uint32_t startTime = 1000);
const DeviceProfile& Profile();

// Virtual time. Sleep advances it too.
void SetTime(uint32_t ms);
void Advance(uint32_t ms);

// Runs fn on the UI thread when GetMessage finds the virtual time at or past `time` (before
// anything due later). Events at equal times run in the order given.
void At(uint32_t time, std::function<void()> fn);
// When the virtual time passes `time`, the window is closed as a user would close it; a
// program still running 60 virtual seconds later is an error (the run throws).
void CloseAt(uint32_t time);

// Input as the device would send it (queued as messages for the main window).
void InjectKey(uint32_t virtualKey, bool down, bool repeat = false);
void InjectStylus(uint32_t msg, int x, int y);  // kMsgLButtonDown / kMsgMouseMove / kMsgLButtonUp
void InjectMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
void InjectPower(uint32_t message, uint32_t flags);
// The power thread's next read hangs for ms of real time, deaf to its stop event, and then
// fails, as a platform call that does not come back in time would.
void StallPowerRead(uint32_t ms);
// True until the power thread has begun the stalled read asked for above.
bool PowerReadStallPending();
// True between the power thread's open and close of its notifications.
bool PowerNotificationsOpen();

// A stop from outside (kill, Ctrl+C) as the desktop host's signal handler asks it: the loop
// takes it as a close of the window.
void RequestStop();
// Runs fn while each message box is up, before it is dismissed (as a person or a signal could
// act then).
void WhileBoxShown(std::function<void()> fn);

// Records.
const std::vector<BoxRecord>& Boxes();
const std::vector<int>& Exits();
std::string DebugLog();
// Every message box's title and text, as the desktop host writes them to its error output.
std::u16string ErrorOutput();
int FullScreenCalls();
int ForegroundCalls();
int BeginDrawCalls();
int EndDrawCalls();
bool WindowExists();
int WindowsCreated();

// System heap failure injection: the n-th request from now (1 = the next) fails; 0 disarms.
// FailHeapFrom makes every request from the n-th on fail until disarmed.
void FailHeapRequest(int n);
void FailHeapFrom(int n);
int HeapRequests();
// Bytes of system-heap blocks taken and not yet given back (as the allocator sizes them); only
// differences mean something, since blocks of before a Reset may be given back after it.
int64_t HeapBytesInUse();
// The most HeapBytesInUse has been since the last ResetHeapPeak (or Reset).
int64_t HeapBytesPeak();
void ResetHeapPeak();

// The device screen as RGB565 pixels, row after row (width x height of the profile screen).
std::vector<uint16_t> Screen();
bool SavePng(const std::string& path);
// Any RGB565 picture of w x h pixels, row after row, as a PNG file.
bool SavePng565(const std::string& path, const std::vector<uint16_t>& px, int w, int h);

// The instance lock as another process would see it; one that does not answer cannot be
// brought to the front.
void SetOtherInstanceRunning(bool running, bool answers = true);
int OtherInstanceFrontRequests();

// Real folders of this run.
std::string ProgramFolderPath();
std::string DeviceRootPath();

}  // namespace host::headless
