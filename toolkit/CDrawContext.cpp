/*
 * Carries drawing and pointer queries between views and their window: fills are shifted by the
 * origin, written to the pixels and reported to the frame as damage, while buttons and position
 * are polled from the frame's backend.
 */
#include "CDrawContext.h"

#include "CFrame.h"
#include "WindowBackend.h"

CDrawContext::CDrawContext(CFrame* frame) : CDrawContext(frame, &frame->pixels(), {}) {}

CDrawContext::CDrawContext(CFrame* frame, PixelBuffer* pixels, CPoint origin)
    : frame(frame), pixels(pixels), drawOrigin(origin) {}

int CDrawContext::getMouseButtons() {
    WindowBackend* backend = frame != nullptr ? frame->getBackend() : nullptr;
    return backend != nullptr ? backend->pollButtons() : 0;
}

void CDrawContext::getMouseLocation(CPoint& where) {
    WindowBackend* backend = frame != nullptr ? frame->getBackend() : nullptr;
    // Without a backend the caller's point stays unchanged.
    if (backend != nullptr) where = backend->pollLocation();
}

void CDrawContext::fillRect(const CRect& rect, CColor colour) {
    touched(::fillRect(*pixels, rect.offset(drawOrigin.x, drawOrigin.y), colour.pixel()));
}

void CDrawContext::touched(const CRect& area) {
    if (frame != nullptr) frame->addDamage(area);
}
