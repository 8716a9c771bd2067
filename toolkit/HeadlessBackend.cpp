#include "HeadlessBackend.h"

#include "CFrame.h"

void HeadlessBackend::present(const PixelBuffer&, const CRect& area) {
    ++presents;
    lastArea = area;
}

CPoint HeadlessBackend::pollLocation() {
    if (script.empty()) {
        current.buttons = 0;
    } else {
        current = script.front();
        script.pop_front();
    }
    return current.where;
}

void HeadlessBackend::click(CFrame& frame, MouseState press, const std::vector<MouseState>& steps) {
    current = press;
    script.assign(steps.begin(), steps.end());
    frame.onMouseDown(press.where);
    script.clear();
    current.buttons = 0;
}
