// Where a view draws: a pixel buffer seen through an origin, plus the pointer state of the
// window the drawing belongs to.
#pragma once

#include "CColor.h"
#include "Geometry.h"
#include "PixelBuffer.h"

class CFrame;

class CDrawContext {
public:
    // A context on the frame's window pixels; drawing marks the touched area for presenting.
    explicit CDrawContext(CFrame* frame);
    virtual ~CDrawContext() = default;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // Bits of MouseButtons: 1 left, 2 middle, 4 right, 8 shift, 16 control, 32 alt.
    int getMouseButtons();
    void getMouseLocation(CPoint& where);

    void fillRect(const CRect& rect, CColor colour);

    PixelBuffer& target() { return *pixels; }
    CPoint origin() const { return drawOrigin; }
    CFrame* getFrame() const { return frame; }
    // Told by every drawing operation which pixels of the target it wrote.
    virtual void touched(const CRect& area);

protected:
    CDrawContext(CFrame* frame, PixelBuffer* pixels, CPoint origin);

private:
    CFrame* frame;
    PixelBuffer* pixels;
    CPoint drawOrigin;
};
