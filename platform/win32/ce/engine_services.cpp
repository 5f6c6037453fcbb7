/*
 * Sets up the global file system around the game: it is created before start and deleted after
 * shutdown.
 */
#include "engine/core/file_system.h"
#include "game/game_start.h"
#include "platform/win32/ce/main_window.h"

int32_t StartEngineServices() {
    TheFileSystem = new FileSystem();
    return StartGame();
}

void StopEngineServices() {
    ShutDownGame();
    delete TheFileSystem;
    TheFileSystem = nullptr;
}
