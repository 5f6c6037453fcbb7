// What the engine asks of the program body above it. The device layer installs the hooks; until
// it does, a quit request does nothing and a fatal report's box has no owner.
#pragma once

#include "host/host.h"

struct ProgramHooks {
    void (*requestQuit)() = nullptr;             // posts the close to the main window
    void (*stopTicking)() = nullptr;             // a fatal report stops the tick before its box
    host::WindowHandle (*boxOwner)() = nullptr;  // the window a fatal report's box belongs to
    const char16_t* boxTitle = u"";
};

extern ProgramHooks TheProgramHooks;

// The orderly end of the program: the body closes its window and returns.
void RequestQuit();
