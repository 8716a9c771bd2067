/*
 * Composes four stacked keys into one control and turns a press into a flipped bit of the tag. The
 * constructor works out the height of a single image in each bitmap, and draw uses the tag bits to
 * pick which image to copy. A press changes the tag, tells the listener and sets the dirty flag,
 * leaving the repaint to a later draw.
 */
#include "CrushFilterStrip.h"

#include "CBitmap.h"
#include "CControlListener.h"
#include "COffscreenContext.h"

CrushFilterStrip::CrushFilterStrip(const CRect& size, CControlListener* listener,
                                   CBitmap* const buttons[kButtons])
    : CControl(size, listener, kMarker) {
    for (int i = 0; i < kButtons; ++i) {
        buttonBitmaps[i] = buttons[i];
        // The low button has two images, the others four.
        const int images = i == 0 ? 2 : 4;
        imageHeights[i] = buttons[i] != nullptr ? buttons[i]->getHeight() / images : 0;
    }
}

int CrushFilterStrip::imageIndex(int button) const {
    const int own = isPressed(button) ? 1 : 0;
    // A pressed band key under a pressed low key gives 1 + 2 = 3, the last of its four images.
    return button == 0 ? own : own + 2 * (isPressed(button - 1) ? 1 : 0);
}

// Each key image covers the lower rows of the one above, so they are composed off screen.
void CrushFilterStrip::draw(CDrawContext* context) {
    COffscreenContext offscreen(frame, size.width(), size.height());
    const int width = buttonBitmaps[0] != nullptr ? buttonBitmaps[0]->getWidth() : 0;
    for (int i = 0; i < kButtons; ++i) {
        if (buttonBitmaps[i] == nullptr) continue;
        const int top = i * kButtonSpacing;
        buttonBitmaps[i]->draw(&offscreen, {0, top, width, top + imageHeights[i]},
                               {0, imageIndex(i) * imageHeights[i]});
    }
    offscreen.copyFrom(context, size);
    setDirty(false);
}

void CrushFilterStrip::mouse(CDrawContext* context, CPoint where) {
    const int row = where.y - size.top;
    // Row 60 gives button 2; rows from 75 down all belong to button 3.
    const int button = row >= 3 * kButtonSpacing ? 3 : row >= 2 * kButtonSpacing ? 2
                       : row >= kButtonSpacing    ? 1 : 0;
    // Only bits 0 to 3 can flip, so the marker in the top byte survives.
    tag ^= 1 << button;
    if (listener != nullptr) listener->valueChanged(context, this);
    setDirty(true);
}
