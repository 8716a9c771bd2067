/*
 * Keeps the window's image in memory and plays scripted pointer states to the frame in place of a
 * real mouse.
 */
#include "HeadlessBackend.h"

#include "CFrame.h"

bool HeadlessBackend::openWindow(void*, int width, int height) {
    screen = PixelBuffer(width, height);
    return true;
}

void HeadlessBackend::blit(const PixelBuffer& source, const CRect& area) {
    ++presents;
    lastArea = area;
    // A zoomed area was written straight into the screen.
    if (&source != &screen) copyOpaque(screen, area, source, {area.left, area.top});
}

// Each step replaces the buttons as well as the position, so pollButtons changes only after a
// location read.
CPoint HeadlessBackend::pollLocation() {
    if (script.empty()) {
        current.buttons = 0;
    } else {
        current = script.front();
        script.pop_front();
    }
    return toPanel(current.where.x, current.where.y);
}

void HeadlessBackend::click(CFrame& frame, MouseState press, const std::vector<MouseState>& steps) {
    current = press;
    script.assign(steps.begin(), steps.end());
    frame.onMouseDown(toPanel(press.where.x, press.where.y));
    // Steps the frame did not read must not leak into a later click.
    script.clear();
    current.buttons = 0;
}
