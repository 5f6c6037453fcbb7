/*
 * Holds the one set of program hooks and forwards a quit request when a hook is set.
 */
#include "engine/core/program_hooks.h"

ProgramHooks TheProgramHooks;

void RequestQuit() {
    if (TheProgramHooks.requestQuit) TheProgramHooks.requestQuit();
}
