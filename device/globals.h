// Globals of the device layer, used on the UI thread only.
#pragma once

#include <cstdint>

#include "engine/core/program_hooks.h"
#include "host/host.h"

extern host::WindowHandle MainWindow;  // 0 until the window exists
extern int32_t AppSuspended;          // set while the focus is lost and by the fatal reports
extern int32_t RestartRequested;

// The window title, which is also the lock name and the title of every box.
inline constexpr const char* kWindowTitle = "Vorn Vivaviraz";
inline constexpr const char16_t* kWindowTitleW = u"Vorn Vivaviraz";
inline constexpr const char* kWindowClass = "Quillon";

// Set by Display::Open, read by the present and the input transforms.
extern int32_t FrameRotation;  // 1 none, 2 frame top on the screen's left, 4 on its right
extern int32_t DisplayScale;   // 1 when the screen is twice the frame in both directions
