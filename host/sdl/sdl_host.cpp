// The desktop host: one SDL2 window showing the device screen scaled up, the keyboard as the
// device's hardware keys and the mouse as the stylus.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/epoll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "host/common/host_internal.h"
#include "host/common/message_loop.h"
#include "host/host.h"
#include "host/virtual_keys.h"
#include "host/sdl/box_closer.h"
#include "host/sdl/desktop.h"

namespace {

struct Options {
    std::string programFolder;
    std::string deviceRoot;
    std::string oem;
    bool vga = false;  // a 480x640 screen reached through the raw frame buffer
    int scale = 0;
};

struct State {
    Options options;
    int screenWidth = 240;
    int screenHeight = 320;
    SDL_Window* sdlWindow = nullptr;
    // Where a GPU draws, SDL's renderer scales the screen; elsewhere (software GL would cost more
    // than the game) the host writes the scaled rows into the window's own surface.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool surfacePath = false;
    std::vector<uint32_t> surfaceRow;      // one scaled row in the surface's pixel format
    std::vector<uint32_t> surfaceColours;  // by screen colour
    Uint32 surfaceColoursFormat = 0;
    int scale = 2;
    Uint32 wakeEvent = 0;

    std::vector<uint16_t> screen;  // the device screen, row after row
    std::vector<uint16_t> shown;   // what the window shows
    uint32_t lastUpload = 0;
    uint32_t lastPump = 0;     // when the display was last looked at
    bool displayReady = true;  // the display has something to read: look at once
    // With X11 the loop waits on the display connection itself (and an event counter that Wake
    // bumps) rather than through SDL, whose wait looks at the display many times per wake. One
    // epoll set holds both, so a wait does not register and poll each of them again.
    int displayFd = -1;
    int wakeFd = -1;
    int waitSet = -1;
    decltype(SDL_SysWMinfo{}.info.x11.display) xDisplay = nullptr;
    decltype(SDL_SysWMinfo{}.info.x11.window) xWindow = 0;
    bool rawUsed = false;

    bool stylusDown = false;
    int lockFd = -1;
    int frontSocket = -1;
    // A second start's knock is waited for on a thread of its own, so the idle loop makes no
    // socket call; the thread raises the flag and wakes the loop.
    std::thread frontWaiter;
    std::atomic<bool> frontRequested{false};

    ~State() {
        if (frontWaiter.joinable()) {
            shutdown(frontSocket, SHUT_RDWR);
            frontWaiter.join();
        }
    }
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

State& S() {
    static State* s = new State();
    return *s;
}

using host::detail::Before;
using host::detail::LoopWindow;

std::string WithSlash(std::string p) {
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

std::string Absolute(const std::string& p) {
    if (!p.empty() && p[0] == '/') return p;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return p;
    return std::string(cwd) + "/" + p;
}

// Writes screen rows [first, last] into the window surface, each pixel a scale x scale block.
// False when the surface's format is one the host does not write itself.
bool DrawSurfaceRows(SDL_Surface* surface, int first, int last) {
    State& s = S();
    const SDL_PixelFormat* f = surface->format;
    const int scale = s.scale;
    const int width = s.screenWidth;
    if (surface->w < width * scale || surface->h < (last + 1) * scale) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const int pitch = surface->pitch;
    if (f->BytesPerPixel == 2 && f->format == SDL_PIXELFORMAT_RGB565 && scale == 1) {
        for (int y = first; y <= last; ++y)
            std::memcpy(pixels + static_cast<size_t>(y) * pitch, s.screen.data() + static_cast<size_t>(y) * width,
                        static_cast<size_t>(width) * 2);
    } else if (f->BytesPerPixel == 4) {
        // Every screen colour as SDL converts it into the surface's format, looked up per pixel.
        if (s.surfaceColours.empty() || s.surfaceColoursFormat != f->format) {
            std::vector<uint16_t> all(65536);
            for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
            s.surfaceColours.resize(all.size());
            if (SDL_ConvertPixels(256, 256, SDL_PIXELFORMAT_RGB565, all.data(), 512, f->format, s.surfaceColours.data(),
                                  1024) != 0) {
                s.surfaceColours.clear();
                if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
                return false;
            }
            s.surfaceColoursFormat = f->format;
        }
        const uint32_t* colour = s.surfaceColours.data();
        s.surfaceRow.resize(static_cast<size_t>(width) * scale);
        uint32_t* row = s.surfaceRow.data();
        for (int y = first; y <= last; ++y) {
            const uint16_t* src = s.screen.data() + static_cast<size_t>(y) * width;
            uint32_t* out = row;
            for (int x = 0; x < width; ++x) {
                const uint32_t c = colour[src[x]];
                for (int i = 0; i < scale; ++i) *out++ = c;
            }
            for (int i = 0; i < scale; ++i)
                std::memcpy(pixels + static_cast<size_t>(y * scale + i) * pitch, row, s.surfaceRow.size() * 4);
        }
    } else {
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return false;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

void Upload(bool force = true);

// Leaves the window surface for SDL's renderer, which writes any pixel format.
void UseRenderer();

void Upload(bool force) {
    State& s = S();
    if (!s.texture && !s.surfacePath) return;
    const size_t rowPixels = static_cast<size_t>(s.screenWidth);
    const int rows = s.screenHeight;
    int first = 0, last = rows - 1;
    if (!force && s.shown.size() == s.screen.size()) {
        // An unchanged screen costs a comparison, not a trip through the renderer; a change
        // sends only the rows from the first to the last changed one.
        const uint16_t* shown = s.shown.data();
        const uint16_t* screen = s.screen.data();
        // Most presents change nothing: one comparison of the whole screen settles those.
        if (std::memcmp(shown, screen, s.screen.size() * 2) == 0) return;
        auto same = [&](int y) { return std::memcmp(shown + y * rowPixels, screen + y * rowPixels, rowPixels * 2) == 0; };
        while (first < rows && same(first)) ++first;
        if (first == rows) return;
        while (last > first && same(last)) --last;
    } else {
        s.shown.resize(s.screen.size());
    }
    const size_t from = static_cast<size_t>(first) * rowPixels;
    const size_t count = static_cast<size_t>(last - first + 1) * rowPixels;
    std::memcpy(s.shown.data() + from, s.screen.data() + from, count * 2);
    if (s.surfacePath) {
        SDL_Surface* surface = SDL_GetWindowSurface(s.sdlWindow);
        if (surface && DrawSurfaceRows(surface, first, last)) {
            SDL_Rect rows{0, first * s.scale, s.screenWidth * s.scale, (last - first + 1) * s.scale};
            SDL_UpdateWindowSurfaceRects(s.sdlWindow, &rows, 1);
            s.lastUpload = host::TickCount();
            return;
        }
        UseRenderer();
        if (!s.texture) return;
        first = 0;
        last = rows - 1;
    }
    const size_t sent = static_cast<size_t>(first) * rowPixels;
    SDL_Rect changed{0, first, s.screenWidth, last - first + 1};
    SDL_UpdateTexture(s.texture, &changed, s.screen.data() + sent, s.screenWidth * 2);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    s.lastUpload = host::TickCount();
}

// Hardware keys of the device, as virtual keys.
uint32_t VirtualKeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return host::kVkLeft;
        case SDLK_UP: return host::kVkUp;
        case SDLK_RIGHT: return host::kVkRight;
        case SDLK_DOWN: return host::kVkDown;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return host::kVkReturn;
        case SDLK_ESCAPE: return host::kVkEscape;
        case SDLK_SPACE: return host::kVkSpace;
        case SDLK_BACKSPACE: return host::kVkBack;
        case SDLK_F1: return host::kVkApp1;
        case SDLK_F2: return host::kVkApp2;
        case SDLK_F3: return host::kVkApp3;
        case SDLK_F4: return host::kVkApp4;
        case SDLK_F5: return host::kVkApp5;
        default:
            // Digit and letter keys, as a device with a keypad sends them (names are typed with them).
            if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
            if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
            return 0;
    }
}

intptr_t StylusParam(int wx, int wy) {
    State& s = S();
    int x = std::clamp(wx / s.scale, 0, s.screenWidth - 1);
    int y = std::clamp(wy / s.scale, 0, s.screenHeight - 1);
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}

void Translate(const SDL_Event& e) {
    State& s = S();
    const host::WindowHandle window = LoopWindow();
    switch (e.type) {
        case SDL_QUIT:
            host::PostMessage(window, host::kMsgClose, 0, 0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            uint32_t vk = VirtualKeyFor(e.key.keysym.sym);
            if (!vk) break;
            bool down = e.type == SDL_KEYDOWN;
            uint32_t lParam = 1 | (down ? (e.key.repeat ? host::kKeyRepeatBit : 0) : 0xC0000000u);
            host::PostMessage(window, down ? host::kMsgKeyDown : host::kMsgKeyUp, vk, static_cast<intptr_t>(lParam));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            s.stylusDown = true;
            host::PostMessage(window, host::kMsgLButtonDown, 1, StylusParam(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // A stylus only moves while it touches the screen.
            if (s.stylusDown) host::PostMessage(window, host::kMsgMouseMove, 1, StylusParam(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !s.stylusDown) break;
            s.stylusDown = false;
            host::PostMessage(window, host::kMsgLButtonUp, 0, StylusParam(e.button.x, e.button.y));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) host::PostMessage(window, host::kMsgKillFocus, 0, 0);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) host::PostMessage(window, host::kMsgSetFocus, 0, 0);
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                host::PostMessage(window, host::kMsgPaint, 0, 0);
                Upload();
            }
            break;
        default:
            break;
    }
}

// kill and Ctrl+C end the program as closing its window does. SDL would turn them into its quit
// event only when the window system is looked at, which the idle wait does not do; the handler
// asks the loop for the close and rings the wait's doorbell instead. They are taken from the
// start, so that a box shown before the window (a second start's notice) ends on them too.
std::atomic<int> stopDoorbell{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int) {
    const int savedErrno = errno;
    host::detail::RequestStop();
    const uint64_t one = 1;
    if (write(stopDoorbell, &one, sizeof one) < 0) {
        // A full counter already rings.
    }
    errno = savedErrno;
}

void CatchStopSignals() {
    const int doorbell = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (doorbell < 0) return;
    stopDoorbell = doorbell;
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // Started with it ignored (nohup, a background job of a script): it stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

// A second start asks the running one to come to the front through a local socket.
void TakeFrontRequests() {
    if (S().frontRequested.exchange(false) && LoopWindow()) host::PostMessage(LoopWindow(), 3499, 0, 0);
}

void Wake();

// Blocks in accept until a knock comes or the socket is shut down.
void WaitForFrontRequests(int socket) {
    for (;;) {
        int c = accept(socket, nullptr, nullptr);
        if (c < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        close(c);
        S().frontRequested = true;
        Wake();
    }
}

sockaddr_un FrontAddress(const std::string& name) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string n = "vorn-front-" + host::detail::FolderInstanceKey(host::detail::ProgramFolderReal(), name);
    // Abstract socket name: leading zero byte.
    std::memcpy(addr.sun_path + 1, n.data(), std::min(n.size(), sizeof addr.sun_path - 2));
    return addr;
}

constexpr uint32_t kDisplayLookMs = 5;

// Brings window events and front requests into the queue; the raw frame buffer has no
// end-of-draw call, so it is shown at a steady pace.
void Pump() {
    State& s = S();
    SDL_Event e;
    // Every message taken asks for a pump: the window system is looked at when a wait saw it
    // ready, else once a tick at most while the loop is too busy to wait (a wait that found it
    // quiet counts as a look). The queue is then drained without asking it again.
    const uint32_t now = host::TickCount();
    if (s.displayReady || now - s.lastPump >= kDisplayLookMs) {
        s.displayReady = false;
        s.lastPump = now;
        SDL_PumpEvents();
    }
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(e);
    TakeFrontRequests();
    if (s.rawUsed && Before(s.lastUpload + 15, host::TickCount())) Upload(false);
}

// Blocks until the next timer, an input event or a posted message (a front request wakes it too).
void Wait(bool hasTimer, uint32_t due) {
    State& s = S();
    // The raw frame buffer was drawn by the work that just ended; show it before sleeping.
    if (s.rawUsed) Upload(false);
    int wait = 1000;
    if (hasTimer) wait = std::min<int>(wait, std::max<int>(0, static_cast<int32_t>(due - host::TickCount())));
    SDL_Event e;
    if (s.displayFd < 0 || s.wakeFd < 0) {
        if (SDL_WaitEventTimeout(&e, wait)) Translate(e);
        s.lastPump = host::TickCount();
        return;
    }
    if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    // Events the display library read while drawing would not show on the connection; asking
    // for those it holds costs no system call.
    if (XEventsQueued(s.xDisplay, QueuedAlready) > 0) {
        s.displayReady = true;
        return;
    }
    epoll_event ready[2];
    const int count = epoll_wait(s.waitSet, ready, 2, wait);
    bool display = false;
    for (int i = 0; i < count; ++i) {
        if (ready[i].data.fd == s.wakeFd) {
            uint64_t rings;
            if (read(s.wakeFd, &rings, sizeof rings) < 0) {
                // Nothing to do: the counter is only a doorbell.
            }
        } else {
            display = true;
        }
    }
    // Only a display with something to read needs another look at once.
    if (display)
        s.displayReady = true;
    else
        s.lastPump = host::TickCount();
}

// The display connection to wait on, when the window lives on X11.
void FindDisplayConnection() {
    State& s = S();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(s.sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // The stop signals' doorbell wakes the wait for posted messages too.
    const int fd = stopDoorbell;
    if (fd < 0) return;
    const int set = epoll_create1(EPOLL_CLOEXEC);
    const int display = ConnectionNumber(info.info.x11.display);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = display;
    bool watched = set >= 0 && epoll_ctl(set, EPOLL_CTL_ADD, display, &watch) == 0;
    watch.data.fd = fd;
    watched = watched && epoll_ctl(set, EPOLL_CTL_ADD, fd, &watch) == 0;
    if (!watched) {
        // SDL's own wait, as where the window is not on X11; it ends within a second, and the
        // loop then takes a stop.
        if (set >= 0) close(set);
        return;
    }
    s.waitSet = set;
    s.wakeFd = fd;
    s.displayFd = display;
    s.xDisplay = info.info.x11.display;
    s.xWindow = info.info.x11.window;
}

// Whether SDL's renderer is worth its start-up: a renderer named in SDL_RENDER_DRIVER is used as
// asked; on X11 a GPU is assumed only where the server offers direct rendering and the machine
// has a render node, since elsewhere (Xvfb, a remote display, no GPU) GL runs in software, and
// its threads cost more than the scaled rows cost the host. Other window systems keep SDL's
// choice.
bool RendererHelps() {
    State& s = S();
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && *named) return true;
    if (!s.xDisplay) return true;
    int opcode, event, error;
    if (!XQueryExtension(s.xDisplay, "DRI3", &opcode, &event, &error) &&
        !XQueryExtension(s.xDisplay, "DRI2", &opcode, &event, &error))
        return false;
    for (int node = 128; node < 136; ++node)
        if (access(("/dev/dri/renderD" + std::to_string(node)).c_str(), R_OK | W_OK) == 0) return true;
    return false;
}

void UseRenderer() {
    State& s = S();
    s.surfacePath = false;
    if (s.renderer) return;
    s.renderer = SDL_CreateRenderer(s.sdlWindow, -1, 0);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, s.screenWidth,
                                  s.screenHeight);
}

void Wake() {
    if (S().wakeFd >= 0) {
        const uint64_t one = 1;
        if (write(S().wakeFd, &one, sizeof one) < 0) {
            // A full counter already rings.
        }
    }
    const Uint32 wakeEvent = S().wakeEvent;
    if (wakeEvent == static_cast<Uint32>(-1) || wakeEvent == 0) return;
    SDL_Event e{};
    e.type = wakeEvent;
    SDL_PushEvent(&e);
}

void Usage() {
    std::puts(
        "vorn [--data DIR] [--root DIR] [--vga] [--scale N] [--oem TEXT]\n"
        "  --data DIR   folder holding the game's data (data.zip and loose files); default: the program's folder\n"
        "  --root DIR   folder standing for the device's root folder; default: ~/.local/share/vorn/device\n"
        "  --vga        a 480x640 device screen (every frame pixel doubled)\n"
        "  --scale N    window scale (default: 2, or 1 with --vga)\n"
        "  --oem TEXT   the device's OEM name");
}

}  // namespace

namespace host::detail {
const std::string& ProgramFolderReal() { return S().options.programFolder; }
const std::string& DeviceRootReal() { return S().options.deviceRoot; }
}  // namespace host::detail

namespace host {

WindowHandle CreateMainWindow(WindowProc proc, int, int, int, int) {
    State& s = S();
    if (!s.sdlWindow) {
        s.sdlWindow = SDL_CreateWindow("Vorn Vivaviraz", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       s.screenWidth * s.scale, s.screenHeight * s.scale, SDL_WINDOW_SHOWN);
        if (!s.sdlWindow) {
            std::fprintf(stderr, "vorn: cannot open a window: %s\n", SDL_GetError());
            std::exit(1);
        }
        FindDisplayConnection();
        if (RendererHelps()) {
            UseRenderer();
        } else {
            // SDL would otherwise put the surface on a GL texture of its own.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            s.surfacePath = SDL_GetWindowSurface(s.sdlWindow) != nullptr;
            if (!s.surfacePath) UseRenderer();
        }
    } else {
        SDL_ShowWindow(s.sdlWindow);
    }
    return detail::OpenLoopWindow(proc);
}

void DestroyWindow(WindowHandle window) {
    if (!detail::CloseLoopWindow(window)) return;
    // The SDL window stays for a restart; the process ends otherwise.
    SDL_HideWindow(S().sdlWindow);
}

void SetWindowPos(WindowHandle, int, int, int, int) {}
void ShowWindow(WindowHandle) {
    if (S().sdlWindow) SDL_ShowWindow(S().sdlWindow);
}
void SetForegroundWindow(WindowHandle) {
    if (S().sdlWindow) SDL_RaiseWindow(S().sdlWindow);
}
void SetFocus(WindowHandle) {}
void SetCapture(WindowHandle) { SDL_CaptureMouse(SDL_TRUE); }
void ReleaseCapture() { SDL_CaptureMouse(SDL_FALSE); }
void FullScreen(WindowHandle, uint32_t) {}
void PaintBlack(WindowHandle) {
    State& s = S();
    std::fill(s.screen.begin(), s.screen.end(), 0);
    Upload();
}

uint32_t TickCount() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - S().start).count();
    return static_cast<uint32_t>(ms + 1000);
}

void Sleep(uint32_t ms) { SDL_Delay(ms); }

LocalTime GetLocalTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string OemInfo() { return S().options.oem.substr(0, 49); }
int ScreenWidth() { return S().screenWidth; }
int ScreenHeight() { return S().screenHeight; }

uint64_t AvailablePhysicalMemory() {
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned long long kb;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                std::fclose(f);
                return kb * 1024ull;
            }
        }
        std::fclose(f);
    }
    struct sysinfo si {};
    if (sysinfo(&si) == 0) return static_cast<uint64_t>(si.freeram) * si.mem_unit;
    return 0;
}

int64_t GetOrientation() { return -1; }
bool SetOrientation(uint32_t) { return false; }

bool AcquireInstanceLock(const std::string& name) {
    State& s = S();
    if (s.lockFd >= 0) return true;
    int fd = detail::LockProgramFolder(detail::ProgramFolderReal(), name);
    if (fd == detail::kFolderLockedElsewhere) return false;
    if (fd < 0) return true;  // nothing to take the lock on: run rather than refuse
    s.lockFd = fd;
    int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock >= 0) {
        sockaddr_un addr = FrontAddress(name);
        if (bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(sock, 4) == 0) {
            s.frontSocket = sock;
            s.frontWaiter = std::thread(WaitForFrontRequests, sock);
        } else {
            close(sock);
        }
    }
    return true;
}

void ReleaseInstanceLock() {
    State& s = S();
    if (s.frontSocket >= 0) {
        shutdown(s.frontSocket, SHUT_RDWR);  // ends the waiter's accept
        if (s.frontWaiter.joinable()) s.frontWaiter.join();
        close(s.frontSocket);
    }
    s.frontSocket = -1;
    if (s.lockFd >= 0) close(s.lockFd);
    s.lockFd = -1;
}

bool BringOtherInstanceToFront(const std::string&, const std::string& title) {
    int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return false;
    sockaddr_un addr = FrontAddress(title);
    bool ok = connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(sock);
    return ok;
}

void MessageBox(WindowHandle owner, const std::u16string& text, const std::u16string& title, uint32_t flags) {
    State& s = S();
    Uint32 kind = (flags & 0xF0) == kBoxIconExclamation ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    std::string t = detail::ToUtf8(text), ti = detail::ToUtf8(title);
    std::fprintf(stderr, "%s: %s\n", ti.c_str(), t.c_str());
    // A stop already asked would close the box at once: what follows the box runs now, and the
    // text stays in the error output above.
    if (detail::StopRequested()) return;
    sdl::BoxCloser closer(ti, owner && s.sdlWindow ? s.xWindow : 0, stopDoorbell);
    SDL_ShowSimpleMessageBox(kind, ti.c_str(), t.c_str(), owner ? s.sdlWindow : nullptr);
}

[[noreturn]] void ExitProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

void DebugOutput(const char* text) {
    if (text && std::getenv("VORN_DEBUG")) std::fputs(text, stderr);
}

void* HeapAlloc(size_t size) { return std::malloc(size ? size : 1); }
void* HeapRealloc(void* p, size_t size) { return std::realloc(p, size ? size : 1); }
void HeapFree(void* p) { std::free(p); }

bool OpenDisplay(WindowHandle) { return true; }

DisplayProperties GetDisplayProperties() {
    State& s = S();
    DisplayProperties p;
    p.width = static_cast<uint32_t>(s.screenWidth);
    p.height = static_cast<uint32_t>(s.screenHeight);
    p.xPitch = 2;
    p.yPitch = s.screenWidth * 2;
    p.bitsPerPixel = 16;
    p.format = kFormatDirect565;
    return p;
}

uint8_t* BeginDraw() { return reinterpret_cast<uint8_t*>(S().screen.data()); }
void EndDraw() { Upload(false); }
void CloseDisplay() {}
void OpenInput() {}
void CloseInput() {}

bool GetRawFrameBuffer(RawFrameBufferInfo& out) {
    State& s = S();
    if (!s.options.vga) return false;
    s.rawUsed = true;
    out.format = 1;
    out.bitsPerPixel = 16;
    out.framePointer = reinterpret_cast<uint8_t*>(s.screen.data());
    out.xStride = 2;
    out.yStride = s.screenWidth * 2;
    out.width = s.screenWidth;
    out.height = s.screenHeight;
    return true;
}

// A desktop has no power-notification queue.
bool OpenPowerNotifications() { return false; }
PowerWait WaitPowerNotification(StopEvent&, PowerRecord&) { return PowerWait::Failed; }
void ClosePowerNotifications() {}

}  // namespace host

int host::RunDesktop(int argc, char** argv, int (*program)()) {
    State& s = S();
    Options& o = s.options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vorn: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data") o.programFolder = next("--data");
        else if (a == "--root") o.deviceRoot = next("--root");
        else if (a == "--oem") o.oem = next("--oem");
        else if (a == "--scale") o.scale = std::atoi(next("--scale").c_str());
        else if (a == "--vga") o.vga = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "vorn: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    if (o.programFolder.empty()) {
        const char* env = std::getenv("VORN_DATA");
        o.programFolder = env && *env ? env : host::detail::ExecutableFolder();
    }
    o.programFolder = WithSlash(Absolute(o.programFolder));
    if (o.deviceRoot.empty()) {
        const char* env = std::getenv("VORN_ROOT");
        if (env && *env) {
            o.deviceRoot = env;
        } else {
            const char* xdg = std::getenv("XDG_DATA_HOME");
            const char* home = std::getenv("HOME");
            o.deviceRoot = xdg && *xdg ? std::string(xdg) + "/vorn/device" : std::string(home ? home : "/tmp") + "/.local/share/vorn/device";
        }
    }
    o.deviceRoot = WithSlash(Absolute(o.deviceRoot));
    host::detail::MakeFolders(o.deviceRoot);

    if (o.vga) {
        s.screenWidth = 480;
        s.screenHeight = 640;
    }
    s.scale = o.scale > 0 ? o.scale : (o.vga ? 1 : 2);
    s.screen.assign(static_cast<size_t>(s.screenWidth) * s.screenHeight, 0);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vorn: SDL cannot start: %s\n", SDL_GetError());
        return 1;
    }
    // When the display cannot be reached SDL falls back to a driver that shows nothing: a game
    // nobody can see must not run on, unless that driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "vorn: no display to open the window on (DISPLAY=%s)\n", display ? display : "");
        SDL_Quit();
        return 1;
    }
    // Elsewhere SDL's own waiting looks at the window system, and its signal handling works.
    if (driver && std::strcmp(driver, "x11") == 0) CatchStopSignals();
    s.wakeEvent = SDL_RegisterEvents(1);
    host::detail::SetLoopHost(host::detail::LoopHost{Pump, Wait, Wake, true});
    int rc = program();
    SDL_Quit();
    return rc;
}
