#include "host/sdl/box_closer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef VORN_XRES
#include <X11/extensions/XRes.h>
#endif
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "host/common/message_loop.h"

namespace host::sdl {

namespace {

// SDL forks the process that shows the box. The child keeps only the forking thread: a lock of
// the display library that the watcher held at that moment would stay taken in the child, and
// its box would never show. So the watcher talks to the display only while it holds this lock,
// and a fork waits until it can take it.
pthread_mutex_t displayTalk = PTHREAD_MUTEX_INITIALIZER;

void TakeDisplayTalk() { pthread_mutex_lock(&displayTalk); }
void GiveDisplayTalk() { pthread_mutex_unlock(&displayTalk); }

class TalkingToDisplay {
public:
    TalkingToDisplay() { TakeDisplayTalk(); }
    ~TalkingToDisplay() { GiveDisplayTalk(); }
    TalkingToDisplay(const TalkingToDisplay&) = delete;
    TalkingToDisplay& operator=(const TalkingToDisplay&) = delete;
};

// The X error handler is the whole process's, and SDL may talk to X on the main thread while the
// watcher looks: only the watcher's own errors (a box that vanished while it was looked at) are
// ignored, every other goes to the handler that was there before.
std::atomic<::Display*> quietDisplay{nullptr};
std::atomic<XErrorHandler> passOn{nullptr};

int FilterXError(::Display* d, XErrorEvent* e) {
    if (d == quietDisplay.load()) return 0;
    const XErrorHandler next = passOn.load();
    return next ? next(d, e) : 0;
}

// While it lives, the errors of display d are ignored. Taken only under TalkingToDisplay, so one
// at a time.
class IgnoringErrorsOf {
public:
    explicit IgnoringErrorsOf(::Display* d) {
        quietDisplay = d;
        const XErrorHandler previous = XSetErrorHandler(FilterXError);
        if (previous != FilterXError) passOn = previous;
    }
    ~IgnoringErrorsOf() {
        // Another handler set meanwhile stays; ours then passes everything on.
        const XErrorHandler now = XSetErrorHandler(passOn.load());
        if (now != FilterXError) XSetErrorHandler(now);
        quietDisplay = nullptr;
    }
    IgnoringErrorsOf(const IgnoringErrorsOf&) = delete;
    IgnoringErrorsOf& operator=(const IgnoringErrorsOf&) = delete;
};

// Windows named `title`, at any depth below `w` (a window manager puts them in frames of its own).
// The name is compared as stored, whatever its encoding says (SDL's box gives UTF-8).
void FindNamed(::Display* d, ::Window w, const std::string& title, std::vector<::Window>& out) {
    XTextProperty name{};
    if (XGetWMName(d, w, &name) && name.value) {
        if (name.format == 8 && title == std::string(reinterpret_cast<const char*>(name.value), name.nitems))
            out.push_back(w);
        XFree(name.value);
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
    const std::vector<::Window> below(children, children + count);
    if (children) XFree(children);
    for (::Window child : below) FindNamed(d, child, title, out);
}

#ifdef VORN_XRES
// The process that made resource id (a window), as the X server knows it; 0 where it cannot tell
// (a client on another machine).
pid_t MakerOf(::Display* d, XID id) {
    XResClientIdSpec wanted{id, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(d, 1, &wanted, &count, &ids) != Success) return 0;
    pid_t pid = -1;
    for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
    return pid > 0 ? pid : 0;
}

// Whether the server names this program's own connection rightly. Over a relay (ssh -X, a
// container or sandbox sharing the host's X socket) it names the relay's process instead, or none,
// and would say the same of the box.
bool MakersTrue(::Display* d) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XResQueryExtension(d, &event, &error) || !XResQueryVersion(d, &major, &minor) ||
        (major == 1 && minor < 2) || major < 1)
        return false;
    const ::Window root = DefaultRootWindow(d);
    const Pixmap ours = XCreatePixmap(d, root, 1, 1, DefaultDepth(d, DefaultScreen(d)));
    const bool named = MakerOf(d, ours) == getpid();
    XFreePixmap(d, ours);
    return named;
}

pid_t ParentOf(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char line[512];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // "pid (name) state parent ...": the name may hold spaces and brackets of its own.
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    int parent = 0;
    if (!end || std::sscanf(end + 1, " %*c %d", &parent) != 1) return 0;
    return parent;
}
#endif

}  // namespace

struct BoxCloser::Watch {
    std::string title;
    ::Window owner = 0;
    int doorbell = -1;
    ::Display* display = nullptr;
    int done = -1;
    // The server says which process made a window (X-Resource 1.2) and names ours rightly.
    bool makersTrue = false;
    std::vector<::Window> before;
    std::thread watcher;

    ~Watch() {
        if (watcher.joinable()) {
            const uint64_t one = 1;
            if (write(done, &one, sizeof one) < 0) {
                // Cannot fail on a fresh counter.
            }
            watcher.join();
        }
        if (done >= 0) close(done);
        if (display) XCloseDisplay(display);
    }

    // Under TalkingToDisplay and IgnoringErrorsOf(display): the box may vanish while it is looked at.
    std::vector<::Window> Named() {
        std::vector<::Window> found;
        FindNamed(display, DefaultRootWindow(display), title, found);
        XSync(display, False);
        return found;
    }

    // A box with an owner is ours when it was made for that window, whoever the server says
    // made it. One without is a window of the title that was not there before; where the server
    // can tell, it must also be made by this program or by the process SDL started for the box,
    // so that another program's window of the same title ("Error") that appeared at that moment
    // stays.
    bool Ours(::Window w) {
        if (owner) {
            ::Window transientFor = 0;
            return XGetTransientForHint(display, w, &transientFor) && transientFor == owner;
        }
        if (std::find(before.begin(), before.end(), w) != before.end()) return false;
#ifdef VORN_XRES
        if (makersTrue) {
            const pid_t maker = MakerOf(display, w);
            if (maker) return maker == getpid() || ParentOf(maker) == getpid();
        }
#endif
        return true;
    }

    void AskToClose(::Window box) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = box;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, box, False, NoEventMask, &e);
    }

    // Asks the box to close once it is there; true when it was.
    bool CloseBox() {
        TalkingToDisplay talking;
        IgnoringErrorsOf quiet(display);
        bool asked = false;
        for (::Window w : Named()) {
            if (!Ours(w)) continue;
            AskToClose(w);
            asked = true;
        }
        XSync(display, False);
        return asked;
    }

    // Sleeps until the box ends or a stop comes; then looks for the box until it is found.
    void Run() {
        bool asked = false;
        for (;;) {
            if (!asked && host::detail::StopRequested()) asked = CloseBox();
            pollfd fds[2] = {{done, POLLIN, 0}, {doorbell, POLLIN, 0}};
            const bool looking = host::detail::StopRequested() && !asked;
            if (poll(fds, 2, looking ? 20 : -1) < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
            if (fds[1].revents & POLLIN) {
                // The loop waits in no other place while the box is up; its wait does not need
                // the ring: what rang it is in the queue or in a flag.
                uint64_t rings;
                if (read(doorbell, &rings, sizeof rings) < 0) {
                    // Another reader was first.
                }
            }
        }
    }
};

BoxCloser::BoxCloser(const std::string& title, unsigned long owner, int stopDoorbell) {
    if (stopDoorbell < 0) return;
    static std::once_flag forkGuard;
    std::call_once(forkGuard, [] { pthread_atfork(TakeDisplayTalk, GiveDisplayTalk, GiveDisplayTalk); });
    watch_ = std::make_unique<Watch>();
    Watch& w = *watch_;
    w.title = title;
    w.owner = owner;
    w.doorbell = stopDoorbell;
    w.display = XOpenDisplay(nullptr);
    w.done = eventfd(0, EFD_CLOEXEC);
    if (!w.display || w.done < 0) {
        watch_.reset();
        return;
    }
    if (!owner) {
        TalkingToDisplay talking;
        IgnoringErrorsOf quiet(w.display);
#ifdef VORN_XRES
        w.makersTrue = MakersTrue(w.display);
#endif
        w.before = w.Named();
    }
    try {
        w.watcher = std::thread([&w] { w.Run(); });
    } catch (const std::system_error&) {
        // No thread to spare: the box shows without the closer.
        watch_.reset();
    }
}

BoxCloser::~BoxCloser() = default;

}  // namespace host::sdl
