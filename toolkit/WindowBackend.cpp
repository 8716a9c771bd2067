#include "WindowBackend.h"

#include "PixelZoom.h"

namespace {

// Rounds toward minus infinity, so a panel pixel covers window pixels zoom x p to zoom x p + zoom - 1
// on either side of the window's edge.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

bool WindowBackend::open(void* parent, int width, int height, int zoom) {
    windowZoom = zoom < 1 ? 1 : zoom;
    windowWidth = width * windowZoom;
    windowHeight = height * windowZoom;
    return openWindow(parent, windowWidth, windowHeight);
}

PixelBuffer& WindowBackend::zoomTarget() {
    if (zoomedPixels.width() != windowWidth || zoomedPixels.height() != windowHeight) {
        zoomedPixels = PixelBuffer(windowWidth, windowHeight);
    }
    return zoomedPixels;
}

void WindowBackend::present(const PixelBuffer& pixels, const CRect& area) {
    if (windowZoom == 1) {
        blit(pixels, area.intersect(pixels.bounds()));
        return;
    }
    PixelBuffer& target = zoomTarget();
    const CRect written = zoomArea(target, pixels, area, windowZoom);
    if (!written.isEmpty()) blit(target, written);
}

CPoint WindowBackend::toPanel(int x, int y) const { return {floorDiv(x, windowZoom), floorDiv(y, windowZoom)}; }
