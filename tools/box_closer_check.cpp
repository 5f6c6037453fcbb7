// The notice closer beside the rest of the program, on the X display in $DISPLAY (the window run
// starts it): X errors of the program's own connection, made while the closer's watcher looks for
// its box, reach the program's handler; a watcher thread that cannot start leaves nothing open
// and throws nothing, so the notice still shows. Exit code 0 when both hold.
#include <X11/Xlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "host/sdl/box_closer.h"

namespace host::detail {
// A stop asked from the start: the watcher looks for its box all the time.
bool StopRequested() { return true; }
}  // namespace host::detail

namespace {

std::atomic<bool> threadsFail{false};

int errorsSeen = 0;
int CountError(::Display*, XErrorEvent*) {
    ++errorsSeen;
    return 0;
}

int OpenDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

bool ErrorsReachTheProgram(::Display* d, int doorbell) {
    // Windows for the watcher's walk to visit, so that its looks take a while.
    for (int i = 0; i < 300; ++i) XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSync(d, False);
    XSetErrorHandler(CountError);
    const int made = 2000;
    {
        host::sdl::BoxCloser closer("no such box", 0, doorbell);
        for (int i = 0; i < made; ++i) {
            XMapWindow(d, 0x7fffff);  // no such window
            XSync(d, False);
        }
    }
    const bool ours = XSetErrorHandler(CountError) == CountError;
    std::printf("closer check: %d of %d errors of the program's connection reached its handler%s\n", errorsSeen, made,
                ours ? "" : "; its handler was not put back");
    return errorsSeen == made && ours;
}

bool NoThreadLeavesNothing(int doorbell) {
    const int before = OpenDescriptors();
    bool threw = false;
    threadsFail = true;
    try {
        host::sdl::BoxCloser closer("no such box", 0, doorbell);
    } catch (...) {
        threw = true;
    }
    threadsFail = false;
    const int after = OpenDescriptors();
    std::printf("closer check: without a thread to spare it %s, %d descriptors left open\n",
                threw ? "threw" : "throws nothing", after - before);
    return !threw && after == before;
}

}  // namespace

// std::thread starts its threads here: with threadsFail set, as when a process has no thread to spare.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    if (threadsFail) return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attr, start, arg);
}

int main() {
    XInitThreads();
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "closer check: no display\n");
        return 2;
    }
    const int doorbell = eventfd(0, EFD_CLOEXEC);
    const bool errors = ErrorsReachTheProgram(d, doorbell);
    const bool noThread = NoThreadLeavesNothing(doorbell);
    close(doorbell);
    XCloseDisplay(d);
    return errors && noThread ? 0 : 1;
}
