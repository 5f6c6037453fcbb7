// Running the program body on the headless host.
#pragma once

#include "host/headless/headless.h"
#include "program/program.h"

namespace testing_support {

// Runs the program body as the executable would; the result, or the code given to ExitProcess.
inline int RunProgram() {
    try {
        return ::RunProgram();
    } catch (const host::headless::ProcessExit& e) {
        return e.code;
    }
}

}  // namespace testing_support
