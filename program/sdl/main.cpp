// The desktop program: the host takes the options, the folders and SDL, then runs the program.
#include "host/sdl/desktop.h"
#include "program/program.h"

int main(int argc, char** argv) { return host::RunDesktop(argc, argv, RunProgram); }
