// The program body, the main window's procedure and the tick.
#pragma once

#include <cstdint>

#include "host/host.h"

extern uint32_t SavedOrientation;

// The program body; always returns 0.
int MyWinMain(void* instance, void* previousInstance, const char16_t* commandLine, int showFlag);
intptr_t MainWndProc(host::WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
void ForcePortrait(int32_t save);
void RestoreOrientation();
void HandlePcCommand(host::WindowHandle window, uint32_t code, intptr_t lParam);
// Exception filter of both guards: appends the crash record to the root folder's crash file.
int32_t WriteCrashRecord(uint32_t code, uint32_t address);
// Appends the crash header to the program folder's crash file.
void WriteCrashReport();

// The engine services: the file system and the two sprite caches over it.
int32_t StartEngineServices();
void StopEngineServices();

// What the start-up timer starts (0: the program cannot run) and the close stops. The program
// above this layer installs the engine services with the game on them; until then the engine
// services alone.
struct ProgramStart {
    int32_t (*start)() = StartEngineServices;
    void (*stop)() = StopEngineServices;
};
extern ProgramStart TheProgramStart;
