// Running the program body on the headless host.
#pragma once

#include "host/headless/headless.h"
#include "device/main_window.h"

namespace testing_support {

// Runs the program body as the executable would; the result, or the code given to ExitProcess.
inline int RunProgram() {
    try {
        return MyWinMain(nullptr, nullptr, u"", 1);
    } catch (const host::headless::ProcessExit& e) {
        return e.code;
    }
}

}  // namespace testing_support
