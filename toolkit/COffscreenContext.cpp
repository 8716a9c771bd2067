#include "COffscreenContext.h"

// The base only keeps the surface's address; the surface itself is built right after.
COffscreenContext::COffscreenContext(CFrame* frame, int width, int height, CColor background)
    : CDrawContext(frame, &surface, {}), surface(width, height, background.pixel()) {}

void COffscreenContext::copyFrom(CDrawContext* dest, const CRect& destRect, CPoint source) {
    const CPoint o = dest->origin();
    dest->touched(copyOpaque(dest->target(), destRect.offset(o.x, o.y), surface, source));
}
