// Fatal signals inside a guarded call jump back to the guard, which reports outside the signal
// handler (as a structured exception handler would) and ends the process.
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdlib>

#include "host/host.h"

namespace {

struct Guard {
    sigjmp_buf buf;
    Guard* outer;
};

thread_local Guard* innermost = nullptr;
volatile sig_atomic_t crashCode = 0;
volatile uint32_t crashAddress = 0;
bool installed = false;

uint32_t CodeFor(int sig) {
    switch (sig) {
        case SIGSEGV: return 0xC0000005;  // access violation
        case SIGBUS: return 0x80000002;   // misaligned data
        case SIGILL: return 0xC000001D;   // illegal instruction
        case SIGFPE: return 0xC0000094;   // integer divide by zero
        default: return 0xC0000005;
    }
}

void OnSignal(int sig, siginfo_t* info, void* context) {
    Guard* g = innermost;
    if (!g) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    uintptr_t pc = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
#if defined(__x86_64__)
    if (context) pc = static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context) pc = static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#endif
    crashCode = static_cast<sig_atomic_t>(CodeFor(sig));
    crashAddress = static_cast<uint32_t>(pc);
    innermost = g->outer;
    siglongjmp(g->buf, 1);
}

void Install() {
    if (installed) return;
    installed = true;
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(sig, &sa, nullptr);
}

}  // namespace

namespace host {

void RunGuarded(void (*fn)(void*), void* arg, CrashHandler onCrash) {
    Install();
    Guard g;
    g.outer = innermost;
    if (sigsetjmp(g.buf, 1) == 0) {
        innermost = &g;
        try {
            fn(arg);
        } catch (...) {
            innermost = g.outer;
            throw;
        }
        innermost = g.outer;
        return;
    }
    onCrash(static_cast<uint32_t>(crashCode), crashAddress);
    std::_Exit(0);  // a handler that returns has nowhere to go back to
}

}  // namespace host
