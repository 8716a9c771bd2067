// The editor window on X11: a child of the host's window on a display connection of our own,
// used only on the UI thread that opens, idles and closes it (so XInitThreads is not needed).
#pragma once

#include "WindowBackend.h"

#include <X11/Xlib.h>

class X11Backend : public WindowBackend {
public:
    ~X11Backend() override { close(); }

    void close() override;
    void pumpEvents(CFrame& frame) override;
    int pollButtons() override;
    CPoint pollLocation() override;
    void pause() override;
    // Xft.dpi from the server's resource database (as xrdb loads it), else GDK_SCALE; the same
    // for every window of the display.
    std::optional<int> densityZoom(void* parent) override;

    std::uintptr_t nativeWindow() const override { return window; }

protected:
    bool openWindow(void* parent, int width, int height) override;
    void blit(const PixelBuffer& source, const CRect& area) override;

private:
    bool canShow(const XWindowAttributes& attributes) const;
    // The display connection, made on first need; false when there is no display.
    bool connect();

    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    bool showable = false;
    // The state of the press being handled, answered once before the pointer is polled.
    int pressState = -1;
};
