// The desktop host's start, for the program's main().
#pragma once

namespace host {

// Reads the options (--data, --root, --oem, --scale, --vga, --help), makes the folders, starts
// SDL and runs the program on it; the exit code of the process.
int RunDesktop(int argc, char** argv, int (*program)());

}  // namespace host
