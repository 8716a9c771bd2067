// What the frame needs from the window system: a place to show its pixels, its incoming
// events and the pointer state for drag loops. The window system's own (X11 on Linux, GDI on
// Windows) for hosts, headless for tests and snapshots.
#pragma once

#include "Geometry.h"
#include "MouseState.h"
#include "PixelBuffer.h"

#include <memory>

class CFrame;

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // UI thread. `parent` is the host's window; false when no window could be made.
    virtual bool open(void* parent, int width, int height) = 0;
    virtual void close() = 0;
    // Shows the given part of the frame's pixels.
    virtual void present(const PixelBuffer& pixels, const CRect& area) = 0;
    // Delivers pending window events (button presses, exposure) to the frame.
    virtual void pumpEvents(CFrame& frame) = 0;
    virtual int pollButtons() = 0;
    virtual CPoint pollLocation() = 0;
    // Called once per pass of a drag loop so that it does not spin a core.
    virtual void pause() {}
};

// The backend of the window system this build is for; which one is fixed when building (its
// source file defines this), not chosen at run time.
std::unique_ptr<WindowBackend> makeSystemBackend();

// Window-system objects (windows, window classes, device contexts, bitmaps, connections) that
// the system backends of this module hold right now; a closed editor holds none. Tests count
// leaks across open and close with it where the system keeps no count of its own.
long systemObjectsHeld();
