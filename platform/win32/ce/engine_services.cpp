#include "game/game_start.h"
#include "platform/win32/ce/main_window.h"

int32_t StartEngineServices() { return StartGame(); }

void StopEngineServices() { ShutDownGame(); }
