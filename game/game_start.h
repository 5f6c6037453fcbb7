// The game's start-up and teardown, called by the engine services.
#pragma once

#include <cstdint>

// Creates the game, its display, tables, sound and screens, and starts the loading slides that
// lead to the first screen. Returns 1.
int32_t StartGame();
// Leaves and deletes the screens and the game's objects. Returns 0.
int32_t ShutDownGame();
