// The program's only way to the screen: one RGB565 back buffer of the frame size, and the
// present that copies its dirty rectangles to the device, turned for the frame rotation. Two
// device paths: the display device (GAPI) and the raw frame buffer of 480-pixel-wide screens,
// where every frame pixel becomes 2 x 2 screen pixels and only changed pixels are written.
#pragma once

#include <cstdint>

#include "engine/core/dirty_grid.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rect.h"
#include "engine/screens/frame_surface.h"
#include "host/host.h"
#include "device/globals.h"

class Display final : public Managed, public FrameSurface {
public:
    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Rotation 1 none, 2 frame top on the screen's left, 4 on its right. Returns this display.
    Display* Open(int32_t rotation, int32_t frameWidth, int32_t frameHeight);
    void Close();
    void GetBackBuffer(uint16_t** out) const override { *out = backBuffer; }
    void Present(DirtyGrid& grid) override;
    // On the raw path every pixel is written next time.
    void InvalidateAll() override;

    uint16_t* backBuffer = nullptr;

private:
    bool open_ = false;
};

// Opens the display of this build: 240 x 320 unrotated (portrait) or 320 x 240 turned a
// quarter turn clockwise (landscape).
Display* CreateDisplay();

// One side of a copy: pixel (x, y) lies at origin + x * xStep + y * yStep.
struct SurfaceWalk {
    int32_t bitsPerPixel = 16;
    int32_t xStep = 0;  // bytes
    int32_t yStep = 0;  // bytes
    uint8_t* origin = nullptr;
};

// Copies a rectangle given in destination coordinates: destination pixel (x, y) from source
// pixel (x, y). wholeFrame: the rectangle is the only one of this present and ends at the
// frame's right and bottom edges.
void CopySurfaceRect(const SurfaceWalk& source, const SurfaceWalk& dest, const Rect& rect, bool wholeFrame);

// A whole 240 x 320 frame (x pitch 2, y pitch 480) onto a screen with x pitch 640 and
// y pitch -2; dest is the address of screen pixel (0, 0).
void RotateFrame240x320(const uint16_t* source, uint8_t* dest);

// Set by Display::Open; constant while the display is open.
extern int32_t RawFrameMode;                       // the raw frame buffer is used
extern host::RawFrameBufferInfo RawFrameInfo;      // as the device reported it
extern uint16_t* ShadowFrame;                      // raw path: the frame as last written
extern host::DisplayProperties GapiProperties;     // what the present uses for the screen
extern int32_t GapiDeviceKind;                     // always 0 here: no device is special-cased
extern int32_t RawPresentCount;                    // raw presents of a 76,800-pixel frame
