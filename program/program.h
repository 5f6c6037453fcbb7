// The program above the layers: the one place that joins the device layer's program body to the
// game, so that no layer calls into one above it.
#pragma once

#include <cstdint>

// Runs the program on a host that is up: the device layer's program body (window, message loop,
// tick), whose start-up timer starts the engine services and then the game on them. Returns the
// body's result.
int RunProgram();

// What the program body's start-up timer runs, and its close in reverse.
int32_t StartServicesAndGame();
void StopGameAndServices();
