#include "host/sdl/box_closer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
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

int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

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

// The process that made window w, as the X server knows it; 0 where it cannot tell (a client
// on another machine).
pid_t MakerOf(::Display* d, ::Window w) {
    XResClientIdSpec wanted{w, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(d, 1, &wanted, &count, &ids) != Success) return 0;
    pid_t pid = -1;
    for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
    return pid > 0 ? pid : 0;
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

}  // namespace

struct BoxCloser::Watch {
    std::string title;
    ::Window owner = 0;
    int doorbell = -1;
    ::Display* display = nullptr;
    int done = -1;
    bool knowsMakers = false;  // the server says which process made a window (X-Resource 1.2)
    std::vector<::Window> before;
    std::thread watcher;

    // The box may vanish while it is looked at; its errors are ignored (nothing else of the
    // program talks to the window system while a box is up).
    std::vector<::Window> Named() {
        auto previous = XSetErrorHandler(IgnoreXError);
        std::vector<::Window> found;
        FindNamed(display, DefaultRootWindow(display), title, found);
        XSync(display, False);
        XSetErrorHandler(previous);
        return found;
    }

    // A box with an owner is the one made for that window; one without is a window of the title
    // that was not there before. Either way, where the server can tell, it was made by this
    // program or by the process SDL started for the box: another program's window of the same
    // title ("Error") that appeared at that moment stays.
    bool Ours(::Window w) {
        if (owner) {
            ::Window transientFor = 0;
            if (!XGetTransientForHint(display, w, &transientFor) || transientFor != owner) return false;
        } else if (std::find(before.begin(), before.end(), w) != before.end()) {
            return false;
        }
        if (!knowsMakers) return true;
        const pid_t maker = MakerOf(display, w);
        if (!maker) return true;
        return maker == getpid() || ParentOf(maker) == getpid();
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
        auto previous = XSetErrorHandler(IgnoreXError);
        bool asked = false;
        for (::Window w : Named()) {
            if (!Ours(w)) continue;
            AskToClose(w);
            asked = true;
        }
        XSync(display, False);
        XSetErrorHandler(previous);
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
    if (!w.display || w.done < 0) return;
    int event = 0, error = 0, major = 0, minor = 0;
    w.knowsMakers = XResQueryExtension(w.display, &event, &error) && XResQueryVersion(w.display, &major, &minor) &&
                    (major > 1 || (major == 1 && minor >= 2));
    if (!owner) w.before = w.Named();
    w.watcher = std::thread([&w] { w.Run(); });
}

BoxCloser::~BoxCloser() {
    if (!watch_) return;
    Watch& w = *watch_;
    if (w.watcher.joinable()) {
        const uint64_t one = 1;
        if (write(w.done, &one, sizeof one) < 0) {
            // Cannot fail on a fresh counter.
        }
        w.watcher.join();
    }
    if (w.done >= 0) close(w.done);
    if (w.display) XCloseDisplay(w.display);
}

}  // namespace host::sdl
