// A drawing surface of its own size; drawn in private and copied to a window in one step, so
// no half-drawn state is ever shown.
#pragma once

#include "CDrawContext.h"

class COffscreenContext : public CDrawContext {
public:
    COffscreenContext(CFrame* frame, int width, int height, CColor background = kBlackCColor);

    // Copies this surface, from `source` on, into `destRect` of `dest`.
    void copyFrom(CDrawContext* dest, const CRect& destRect, CPoint source = {});
    void touched(const CRect&) override {}

private:
    PixelBuffer surface;
};
