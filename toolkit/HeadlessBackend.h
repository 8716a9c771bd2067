// No window: what the window would show stays in memory and the pointer is whatever a test
// scripts. A scripted click presses at one point; every pointer-location read of a drag loop
// then moves on to the next scripted step, and after the last step the buttons come up.
// Scripted positions are window pixels, mapped to the panel as a real window's are.
#pragma once

#include "WindowBackend.h"

#include <deque>
#include <vector>

class HeadlessBackend : public WindowBackend {
public:
    void close() override {}
    void pumpEvents(CFrame&) override {}
    int pollButtons() override { return current.buttons; }
    CPoint pollLocation() override;

    // Presses with `press` and lets the frame handle the click; the buttons are up afterwards.
    void click(CFrame& frame, MouseState press, const std::vector<MouseState>& steps);
    void setPointer(MouseState state) { current = state; }

    // The window's image, zoomed as the window is.
    const PixelBuffer& shown() const { return screen; }
    long presentCount() const { return presents; }
    // Window pixels.
    CRect lastPresented() const { return lastArea; }

protected:
    bool openWindow(void*, int width, int height) override;
    void blit(const PixelBuffer& source, const CRect& area) override;
    PixelBuffer& zoomTarget() override { return screen; }

private:
    MouseState current;
    std::deque<MouseState> script;
    PixelBuffer screen;
    long presents = 0;
    CRect lastArea;
};
