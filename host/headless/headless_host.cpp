// The headless host: a virtual clock that only moves when the program waits, messages and
// input injected by tests, and everything the device would show recorded for inspection.
#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/common/host_internal.h"
#include "host/common/message_loop.h"
#include "host/headless/audio_headless.h"
#include "host/headless/headless.h"
#include "host/headless/temporary_folders.h"
#include "host/host.h"

namespace host::headless {
namespace {

// Everything the headless host records or fakes, in one object reached through S(). Reset puts the
// fields back to their starting values; powerOpen is left to the power thread's open and close.
struct State {
    DeviceProfile profile;
    uint32_t now = 1000;
    std::string programFolder;
    std::string deviceRoot;

    // Keyed by virtual time; a multimap places an equal key after those already there, which gives
    // At its order for events at the same time.
    std::multimap<uint32_t, std::function<void()>> events;
    // CloseAt sets closeArmed, Pump sets closeSent once the close is posted, and closeTime serves
    // both the posting and Wait's 60-second limit.
    bool closeArmed = false;
    bool closeSent = false;
    uint32_t closeTime = 0;

    std::vector<BoxRecord> boxes;
    std::function<void()> whileBox;
    std::vector<int> exits;
    std::string debugLog;
    std::u16string errorOutput;
    int fullScreenCalls = 0;
    int foregroundCalls = 0;
    int beginDrawCalls = 0;
    int endDrawCalls = 0;

    // heapRequests counts every HeapAlloc and HeapRealloc, failed ones too; heapFailAt is the
    // absolute request number to fail (0 for none), and heapFailFrom extends the failure to every
    // later request.
    int heapRequests = 0;
    int heapFailAt = 0;
    int64_t heapBytes = 0;
    int64_t heapPeak = 0;
    bool heapFailFrom = false;

    bool otherInstance = false;
    bool otherAnswers = true;
    int otherFrontRequests = 0;
    bool lockHeld = false;

    // gapiMemory backs the reported display, with gapiOrigin the byte offset of pixel (0,0), past
    // the start when a pitch is negative; rawMemory stays empty without a raw frame buffer.
    DisplayProperties display;
    std::vector<uint8_t> gapiMemory;
    size_t gapiOrigin = 0;
    std::vector<uint8_t> rawMemory;

    // Shared with the power thread under powerMutex: injected records not yet read, a pending
    // stall, and powerInFlight, true from taking a record until the thread comes back for the next
    // one.
    std::mutex powerMutex;
    std::condition_variable powerCv;
    std::deque<PowerRecord> power;
    bool powerOpen = false;
    bool powerInFlight = false;
    uint32_t powerStallMs = 0;
};

void Pump();
void Wait(bool hasTimer, uint32_t due);

// The first reach of the state installs Pump and Wait as the loop host, so any headless call wires
// them in before the loop runs. No wake is given; Wait never blocks, so there is nothing to wake.
State& S() {
    static State* s = [] {
        detail::SetLoopHost(detail::LoopHost{Pump, Wait, nullptr});
        return new State();
    }();
    return *s;
}

using detail::Before;

// Folders are kept with a trailing '/' so that file names can be appended directly.
std::string WithSlash(std::string p) {
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

// Waits (in real time, briefly) until the power thread has handled what was injected, so
// virtual time does not run ahead of its messages.
void DrainPower() {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.powerMutex);
    if (!s.powerOpen) return;
    // Up to two seconds of real time for the queue to empty and the thread to return for its next
    // record; with notifications closed there is nothing to wait for.
    s.powerCv.wait_for(lock, std::chrono::seconds(2), [&] { return s.power.empty() && !s.powerInFlight; });
}

// Runs the test's events that are due and closes the window when asked to, then lets the power
// thread catch up.
void Pump() {
    State& s = S();
    // Runs every event at or before now, earliest first. Each entry is moved out and erased before
    // fn runs, so an fn that calls At leaves the loop sound, and an event it adds that is already
    // due runs in this same pass.
    while (!s.events.empty() && !Before(s.now, s.events.begin()->first)) {
        auto fn = std::move(s.events.begin()->second);
        s.events.erase(s.events.begin());
        fn();
    }
    // The close is posted once, and only while a window exists; armed before the window opens, it
    // is posted on the first pump after.
    if (s.closeArmed && !s.closeSent && !Before(s.now, s.closeTime) && detail::LoopWindow()) {
        s.closeSent = true;
        PostMessage(detail::LoopWindow(), kMsgClose, 0, 0);
    }
    DrainPower();
}

// Nothing to do now: move the clock to the next thing that will happen.
void Wait(bool hasTimer, uint32_t due) {
    // The clock jumps to the earliest of the loop's next timer, the next test event and a pending
    // close. Example: now 1000, timer due 1050, event at 1020: now becomes 1020 and the loop looks
    // again. It throws when nothing lies ahead, or when the next thing lies more than 60000 ms
    // past a sent close.
    State& s = S();
    bool any = hasTimer;
    uint32_t next = due;
    auto consider = [&](uint32_t t) {
        if (!any || Before(t, next)) next = t;
        any = true;
    };
    if (!s.events.empty()) consider(s.events.begin()->first);
    if (s.closeArmed && !s.closeSent) consider(s.closeTime);
    if (!any) throw std::runtime_error("headless: the program waits for a message that never comes");
    if (s.closeSent && Before(s.closeTime + 60000, next))
        throw std::runtime_error("headless: the program did not end after its window was closed");
    // The clock never goes back: a due time already past leaves now as it is.
    if (Before(s.now, next)) s.now = next;
}

}  // namespace

void Reset(const DeviceProfile& profile, uint32_t startTime) {
    State& s = S();
    // The loop goes first, dropping the old window, queue and timers before the rest is refilled.
    detail::ResetLoop();
    s.profile = profile;
    s.now = startTime;
    s.events.clear();
    s.closeArmed = s.closeSent = false;
    s.boxes.clear();
    s.whileBox = nullptr;
    s.exits.clear();
    s.debugLog.clear();
    s.errorOutput.clear();
    s.fullScreenCalls = s.foregroundCalls = s.beginDrawCalls = s.endDrawCalls = 0;
    s.heapRequests = s.heapFailAt = 0;
    s.heapBytes = 0;
    s.heapPeak = 0;
    s.heapFailFrom = false;
    s.otherInstance = false;
    s.otherAnswers = true;
    s.otherFrontRequests = 0;
    s.lockHeld = false;
    {
        std::lock_guard<std::mutex> lock(s.powerMutex);
        s.power.clear();
        s.powerStallMs = 0;
        s.powerInFlight = false;
    }
    // A folder the profile gives is used with a '/' added; otherwise a temporary folder is made
    // for this run.
    s.programFolder = profile.programFolder.empty() ? MakeTemporaryFolder("program") : WithSlash(profile.programFolder);
    s.deviceRoot = profile.deviceRoot.empty() ? MakeTemporaryFolder("root") : WithSlash(profile.deviceRoot);
    detail::MakeFolders(s.programFolder);
    detail::MakeFolders(s.deviceRoot);

    s.display = profile.display;
    // Without a display size, one matching the screen: 565 pixels 2 bytes apart, rows of width
    // times 2 bytes; 240x320 gives pitches 2 and 480.
    if (s.display.width == 0 || s.display.height == 0) {
        s.display.width = static_cast<uint32_t>(profile.screenWidth);
        s.display.height = static_cast<uint32_t>(profile.screenHeight);
        s.display.xPitch = 2;
        s.display.yPitch = profile.screenWidth * 2;
        s.display.bitsPerPixel = 16;
        s.display.format = kFormatDirect565;
    }
    size_t ax = static_cast<size_t>(std::abs(s.display.xPitch)), ay = static_cast<size_t>(std::abs(s.display.yPitch));
    // The span from the nearest to the farthest pixel plus 2 bytes for that pixel: 240x320 with
    // pitches 2 and 480 gives 2*239 + 480*319 + 2 = 153600. A negative pitch moves gapiOrigin to
    // the far end so every offset stays inside.
    size_t bytes = ax * (s.display.width ? s.display.width - 1 : 0) + ay * (s.display.height ? s.display.height - 1 : 0) + 2;
    s.gapiMemory.assign(bytes, 0);
    s.gapiOrigin = (s.display.xPitch < 0 ? ax * (s.display.width - 1) : 0) +
                   (s.display.yPitch < 0 ? ay * (s.display.height - 1) : 0);
    // 480 by 640 pixels of 2 bytes, the layout GetRawFrameBuffer reports and Screen reads.
    s.rawMemory.assign(profile.rawFrameBuffer ? 480u * 640u * 2u : 0u, 0);
    ResetAudio();
}

const DeviceProfile& Profile() { return S().profile; }
void SetTime(uint32_t ms) { S().now = ms; }
void Advance(uint32_t ms) { S().now += ms; }

void At(uint32_t time, std::function<void()> fn) { S().events.emplace(time, std::move(fn)); }

void CloseAt(uint32_t time) {
    S().closeArmed = true;
    S().closeTime = time;
}

void InjectKey(uint32_t virtualKey, bool down, bool repeat) {
    // A repeat count of 1 in the low bits, the repeat bit when asked, and the top two bits set for
    // a release.
    uint32_t lParam = 1 | (repeat ? kKeyRepeatBit : 0) | (down ? 0 : 0xC0000000u);
    PostMessage(detail::LoopWindow(), down ? kMsgKeyDown : kMsgKeyUp, virtualKey, static_cast<intptr_t>(lParam));
}

void InjectStylus(uint32_t msg, int x, int y) {
    // x in the low 16 bits and y in the high 16, each cut to 16 bits; wParam is 1 for down and up
    // and 0 for a move.
    uint32_t lParam = (static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16);
    PostMessage(detail::LoopWindow(), msg, msg == kMsgMouseMove ? 0 : 1, static_cast<intptr_t>(lParam));
}

void InjectMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) { PostMessage(detail::LoopWindow(), msg, wParam, lParam); }

void RequestStop() { detail::RequestStop(); }

void WhileBoxShown(std::function<void()> fn) { S().whileBox = std::move(fn); }

void InjectPower(uint32_t message, uint32_t flags) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.powerMutex);
    s.power.push_back(PowerRecord{message, flags});
    s.powerCv.notify_all();
}

void StallPowerRead(uint32_t ms) {
    std::lock_guard<std::mutex> lock(S().powerMutex);
    S().powerStallMs = ms;
}

bool PowerReadStallPending() {
    std::lock_guard<std::mutex> lock(S().powerMutex);
    return S().powerStallMs != 0;
}

bool PowerNotificationsOpen() {
    std::lock_guard<std::mutex> lock(S().powerMutex);
    return S().powerOpen;
}

const std::vector<BoxRecord>& Boxes() { return S().boxes; }
const std::vector<int>& Exits() { return S().exits; }
std::string DebugLog() { return S().debugLog; }
std::u16string ErrorOutput() { return S().errorOutput; }
int FullScreenCalls() { return S().fullScreenCalls; }
int ForegroundCalls() { return S().foregroundCalls; }
int BeginDrawCalls() { return S().beginDrawCalls; }
int EndDrawCalls() { return S().endDrawCalls; }
bool WindowExists() { return detail::LoopWindow() != 0; }
int WindowsCreated() { return detail::LoopWindowsCreated(); }

void FailHeapRequest(int n) {
    // The target counts from requests already made: with 5 made, FailHeapRequest(2) fails request
    // 7 only.
    S().heapFailAt = n > 0 ? S().heapRequests + n : 0;
    S().heapFailFrom = false;
}
void FailHeapFrom(int n) {
    // The same target, but then every later request fails too; n of 0 or less disarms both.
    S().heapFailAt = n > 0 ? S().heapRequests + n : 0;
    S().heapFailFrom = n > 0;
}
int HeapRequests() { return S().heapRequests; }
int64_t HeapBytesInUse() { return S().heapBytes; }
int64_t HeapBytesPeak() { return S().heapPeak; }
void ResetHeapPeak() { S().heapPeak = S().heapBytes; }

std::vector<uint16_t> Screen() {
    State& s = S();
    // With a raw frame buffer the screen is that buffer, copied whole.
    if (s.profile.rawFrameBuffer) {
        std::vector<uint16_t> out(480 * 640);
        std::memcpy(out.data(), s.rawMemory.data(), out.size() * 2);
        return out;
    }
    std::vector<uint16_t> out(static_cast<size_t>(s.display.width) * s.display.height);
    for (uint32_t y = 0; y < s.display.height; ++y)
        for (uint32_t x = 0; x < s.display.width; ++x) {
            // Each pixel is read through the pitches from the origin, so a negative pitch still
            // gives rows and columns in screen order; memcpy makes no assumption on the alignment
            // of the offset.
            ptrdiff_t off = static_cast<ptrdiff_t>(s.gapiOrigin) + static_cast<ptrdiff_t>(x) * s.display.xPitch +
                            static_cast<ptrdiff_t>(y) * s.display.yPitch;
            uint16_t v;
            std::memcpy(&v, s.gapiMemory.data() + off, 2);
            out[y * s.display.width + x] = v;
        }
    return out;
}

bool SavePng565(const std::string& path, const std::vector<uint16_t>& px, int w, int h) {
    // A size of zero or less or too few pixels is refused before the file is created.
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here with a nonzero value; the structures and the file
    // are then released and false is returned.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint16_t p = px[static_cast<size_t>(y) * w + x];
            // Each field is scaled to 8 bits: a 5-bit 31 becomes 255 and 16 becomes 16*255/31 =
            // 131; green uses 63 as its top.
            row[x * 3 + 0] = static_cast<uint8_t>(((p >> 11) & 31) * 255 / 31);
            row[x * 3 + 1] = static_cast<uint8_t>(((p >> 5) & 63) * 255 / 63);
            row[x * 3 + 2] = static_cast<uint8_t>((p & 31) * 255 / 31);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool SavePng(const std::string& path) {
    State& s = S();
    // Sizes match what Screen returns: 480x640 for the raw buffer, else the display's.
    int w = s.profile.rawFrameBuffer ? 480 : static_cast<int>(s.display.width);
    int h = s.profile.rawFrameBuffer ? 640 : static_cast<int>(s.display.height);
    return SavePng565(path, Screen(), w, h);
}

void SetOtherInstanceRunning(bool running, bool answers) {
    S().otherInstance = running;
    S().otherAnswers = answers;
}
int OtherInstanceFrontRequests() { return S().otherFrontRequests; }
std::string ProgramFolderPath() { return S().programFolder; }
std::string DeviceRootPath() { return S().deviceRoot; }

}  // namespace host::headless

// ---------------------------------------------------------------------------------------------
namespace host {

using headless::S;

namespace detail {
const std::string& ProgramFolderReal() { return S().programFolder; }
const std::string& DeviceRootReal() { return S().deviceRoot; }
}  // namespace detail

WindowHandle CreateMainWindow(WindowProc proc, int, int, int, int) { return detail::OpenLoopWindow(proc); }

void DestroyWindow(WindowHandle window) { detail::CloseLoopWindow(window); }

void SetWindowPos(WindowHandle, int, int, int, int) {}
void ShowWindow(WindowHandle) {}
void SetForegroundWindow(WindowHandle) { S().foregroundCalls++; }
void SetFocus(WindowHandle) {}
void SetCapture(WindowHandle) {}
void ReleaseCapture() {}
void FullScreen(WindowHandle, uint32_t) { S().fullScreenCalls++; }

void PaintBlack(WindowHandle) {
    auto& s = S();
    std::fill(s.gapiMemory.begin(), s.gapiMemory.end(), 0);
    std::fill(s.rawMemory.begin(), s.rawMemory.end(), 0);
}

uint32_t TickCount() { return S().now; }
void Sleep(uint32_t ms) { S().now += ms; }

LocalTime GetLocalTime() { return LocalTime{2026, 12, 14, 9, 5, 7}; }

// At most 49 characters of the profile's text are reported.
std::string OemInfo() { return S().profile.oemInfo.substr(0, 49); }
int ScreenWidth() { return S().profile.screenWidth; }
int ScreenHeight() { return S().profile.screenHeight; }
uint64_t AvailablePhysicalMemory() { return S().profile.freeMemory; }
int64_t GetOrientation() { return -1; }
bool SetOrientation(uint32_t) { return false; }

// Only the test's flag decides; the name is ignored and no file is touched.
bool AcquireInstanceLock(const std::string&) {
    auto& s = S();
    if (s.otherInstance) return false;
    s.lockHeld = true;
    return true;
}
void ReleaseInstanceLock() { S().lockHeld = false; }
bool BringOtherInstanceToFront(const std::string&, const std::string&) {
    auto& s = S();
    if (!s.otherInstance || !s.otherAnswers) return false;
    s.otherFrontRequests++;
    return true;
}

void MessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& title, uint32_t flags) {
    auto& s = S();
    // The error output gets every box's title and text, even one a stop keeps from being recorded.
    s.errorOutput += title + u": " + text + u"\n";
    // As on the desktop: a stop already asked shows no box.
    if (detail::StopRequested()) return;
    s.boxes.push_back(headless::BoxRecord{owner, text, title, flags, s.now});
    // The test's callback runs after the box is recorded, stamped with the virtual time.
    if (s.whileBox) s.whileBox();
}

[[noreturn]] void ExitProcess(int code) {
    // Recorded before the throw, so Exits holds the code wherever ProcessExit is caught.
    S().exits.push_back(code);
    throw headless::ProcessExit{code};
}

void DebugOutput(const char* text) {
    if (text) S().debugLog += text;
}

void* HeapAlloc(size_t size) {
    auto& s = S();
    int n = ++s.heapRequests;
    // A failing request returns null without touching the byte counts. Counts use
    // malloc_usable_size, the allocator's size, which can exceed what was asked; a size of 0 is
    // served as 1.
    if (s.heapFailAt && (n == s.heapFailAt || (s.heapFailFrom && n > s.heapFailAt))) return nullptr;
    void* p = std::malloc(size ? size : 1);
    if (p) s.heapBytes += static_cast<int64_t>(malloc_usable_size(p));
    if (s.heapBytes > s.heapPeak) s.heapPeak = s.heapBytes;
    return p;
}

void* HeapRealloc(void* p, size_t size) {
    auto& s = S();
    int n = ++s.heapRequests;
    if (s.heapFailAt && (n == s.heapFailAt || (s.heapFailFrom && n > s.heapFailAt))) return nullptr;
    // Only the change in usable size is added; when realloc fails the old block stays and the
    // count is unchanged.
    const int64_t before = p ? static_cast<int64_t>(malloc_usable_size(p)) : 0;
    void* q = std::realloc(p, size ? size : 1);
    if (q) s.heapBytes += static_cast<int64_t>(malloc_usable_size(q)) - before;
    if (s.heapBytes > s.heapPeak) s.heapPeak = s.heapBytes;
    return q;
}

void HeapFree(void* p) {
    // The usable size must be read before the block is freed.
    if (p) S().heapBytes -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}

bool OpenDisplay(WindowHandle) { return true; }
DisplayProperties GetDisplayProperties() { return S().display; }
uint8_t* BeginDraw() {
    auto& s = S();
    s.beginDrawCalls++;
    // The pointer is the origin pixel, not the buffer's start, so a negative pitch steps back
    // inside the buffer.
    return s.gapiMemory.data() + s.gapiOrigin;
}
void EndDraw() { S().endDrawCalls++; }
void CloseDisplay() {}
void OpenInput() {}
void CloseInput() {}

bool GetRawFrameBuffer(RawFrameBufferInfo& out) {
    auto& s = S();
    if (!s.profile.rawFrameBuffer) return false;
    // A fixed layout of 480x640 at 16 bits, 2-byte pixels and 960-byte rows, over the same memory
    // Screen reads.
    out.format = 1;
    out.bitsPerPixel = 16;
    out.framePointer = s.rawMemory.data();
    out.xStride = 2;
    out.yStride = 960;
    out.width = 480;
    out.height = 640;
    return true;
}

bool OpenPowerNotifications() {
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.powerMutex);
    s.powerOpen = true;
    s.powerInFlight = false;
    return true;
}

// Works in 5 ms slices: each pass marks the last record done, then serves a pending stall, else a
// queued record, else checks the stop event without blocking. A stall sleeps without the lock and
// without looking at the stop event, so it lasts its whole real time and ends as Failed;
// PowerReadStallPending turns false as it starts.
PowerWait WaitPowerNotification(StopEvent& stop, PowerRecord& out) {
    auto& s = S();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.powerMutex);
            // Coming back here means the previous record was handled, which is what DrainPower
            // waits for.
            s.powerInFlight = false;
            s.powerCv.notify_all();
            if (uint32_t stall = s.powerStallMs) {
                s.powerStallMs = 0;
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(stall));
                return PowerWait::Failed;
            }
            if (s.powerCv.wait_for(lock, std::chrono::milliseconds(5), [&] { return !s.power.empty(); })) {
                out = s.power.front();
                s.power.pop_front();
                s.powerInFlight = true;
                return PowerWait::Record;
            }
        }
        if (stop.Wait(0)) return PowerWait::Stopped;
    }
}

void ClosePowerNotifications() {
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.powerMutex);
    // After this, DrainPower returns at once since notifications are closed.
    s.powerOpen = false;
    s.powerInFlight = false;
    s.powerCv.notify_all();
}

}  // namespace host
