/*
 * Gives the program body a start and stop pair: services come up before the game on start and go
 * down after it on stop.
 */
#include "program/program.h"

#include "device/main_window.h"
#include "game/game_start.h"

int32_t StartServicesAndGame() {
    if (!StartEngineServices()) return 0;
    return StartGame();
}

void StopGameAndServices() {
    ShutDownGame();
    StopEngineServices();
}

int RunProgram() {
    TheProgramStart = ProgramStart{StartServicesAndGame, StopGameAndServices};
    return MyWinMain(nullptr, nullptr, u"", 1);
}
