// No window: the frame's pixels stay in memory and the pointer is whatever a test scripts.
// A scripted click presses at one point; every pointer-location read of a drag loop then moves
// on to the next scripted step, and after the last step the buttons come up.
#pragma once

#include "WindowBackend.h"

#include <deque>
#include <vector>

class HeadlessBackend : public WindowBackend {
public:
    bool open(void*, int, int) override { return true; }
    void close() override {}
    void present(const PixelBuffer&, const CRect& area) override;
    void pumpEvents(CFrame&) override {}
    int pollButtons() override { return current.buttons; }
    CPoint pollLocation() override;

    // Presses with `press` and lets the frame handle the click; the buttons are up afterwards.
    void click(CFrame& frame, MouseState press, const std::vector<MouseState>& steps);
    void setPointer(MouseState state) { current = state; }

    long presentCount() const { return presents; }
    CRect lastPresented() const { return lastArea; }

private:
    MouseState current;
    std::deque<MouseState> script;
    long presents = 0;
    CRect lastArea;
};
