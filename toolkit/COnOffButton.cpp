/*
 * Flips its value between 0 and 1 on a left press and draws the matching half of its bitmap.
 */
#include "COnOffButton.h"

#include "CBitmap.h"
#include "CControlListener.h"
#include "CDrawContext.h"
#include "MouseState.h"

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                           CBitmap* bitmap)
    : CControl(size, listener, tag, bitmap) {}

void COnOffButton::draw(CDrawContext* context) {
    if (background != nullptr) {
        // A bitmap 40 pixels high is read from row 0 when off, from row 20 when on.
        const int half = value != 0.0f ? background->getHeight() / 2 : 0;
        background->draw(context, size, {0, half});
    }
    setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint) {
    if (!(context->getMouseButtons() & kLButton)) return;
    value = value != 0.0f ? 0.0f : 1.0f;
    // The listener already sees the new value.
    if (listener != nullptr) listener->valueChanged(context, this);
}
