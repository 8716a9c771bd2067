// What the frame needs from the window system: a place to show its pixels, its incoming
// events and the pointer state for drag loops. The window system's own (X11 on Linux, GDI on
// Windows) for hosts, headless for tests and snapshots.
//
// The window may show the panel zoomed (each panel pixel as a zoom x zoom block). This base does
// the zooming for every backend: it zooms only the area being presented, into a buffer of the
// window's size, and hands that to the backend's blit; pointer positions from the window go
// through toPanel. A backend supplies its display's density, the window and the blit.
#pragma once

#include "Geometry.h"
#include "MouseState.h"
#include "PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>

class CFrame;

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // UI thread. `parent` is the host's window; the panel is width x height panel pixels and the
    // window `zoom` times that. False when no window could be made.
    bool open(void* parent, int width, int height, int zoom);
    virtual void close() = 0;
    // Shows the given part (panel pixels) of the frame's pixels.
    void present(const PixelBuffer& pixels, const CRect& area);
    // Delivers pending window events (button presses, exposure) to the frame.
    virtual void pumpEvents(CFrame& frame) = 0;
    // Panel pixels, as the controls read them.
    virtual int pollButtons() = 0;
    virtual CPoint pollLocation() = 0;
    // Called once per pass of a drag loop so that it does not spin a core.
    virtual void pause() {}

    // The zoom the display's density asks for a window inside `parent` (null: the display's
    // in general), read before the window opens; none when the platform says nothing usable.
    virtual std::optional<int> densityZoom(void* /*parent*/) { return std::nullopt; }
    int zoom() const { return windowZoom; }
    // The window system's handle of the open window (an X11 Window, a Windows HWND); 0 for
    // none, as headless.
    virtual std::uintptr_t nativeWindow() const { return 0; }

protected:
    // The window in window pixels.
    virtual bool openWindow(void* parent, int width, int height) = 0;
    // Copies `area` of `source` (window pixels) to the same place in the window.
    virtual void blit(const PixelBuffer& source, const CRect& area) = 0;
    // The buffer zoomed areas are written to before the blit: the window's size, made at the
    // first zoomed present and kept. A backend that holds the window's image may answer that.
    virtual PixelBuffer& zoomTarget();
    // A window position in the panel pixel under it (left of and above the window included).
    CPoint toPanel(int x, int y) const;

private:
    PixelBuffer zoomedPixels;
    int windowZoom = 1;
    int windowWidth = 0;
    int windowHeight = 0;
};

// The backend of the window system this build is for; which one is fixed when building (its
// source file defines this), not chosen at run time.
std::unique_ptr<WindowBackend> makeSystemBackend();

// Window-system objects (windows, window classes, device contexts, bitmaps, connections) that
// the system backends of this module hold right now; a closed editor holds none. Tests count
// leaks across open and close with it where the system keeps no count of its own.
long systemObjectsHeld();
