// The game's start-up and teardown, called by the engine services.
#pragma once

#include <cstdint>

// Creates the game and switches to its first screen; 0 when the program cannot run.
int32_t StartGame();
// Leaves and deletes the screens and deletes the game's objects.
void ShutDownGame();
