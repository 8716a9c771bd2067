/*
 * Draws the handle and runs a drag as a polling loop inside mouse, which returns only once the
 * left button is up. Each round reads the buttons and the pointer from the context, computes a
 * value, and passes it on through drawNowAndReport. The loops call the frame's idle work
 * themselves, because control does not return to the caller during a drag. The beginEdit and
 * endEdit calls bracket the whole drag.
 */
#include "CrushKnob.h"

#include "CBitmap.h"
#include "CControlListener.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "MouseState.h"

namespace {

// Travel for the full range without Shift; the default fineFactor of 2.5 stretches it to 500
// pixels.
constexpr float kDragPixels = 200.0f;

}  // namespace

void CrushKnob::drawHandle(CDrawContext* context) {
    if (handle == nullptr) {
        CKnob::drawHandle(context);
        return;
    }
    CPoint p;
    valueToPoint(p);
    const int hw = handle->getWidth();
    const int hh = handle->getHeight();
    const int x = size.left + p.x - hw / 2;
    // The bitmap holds two images on top of each other, so hh / 2 is the height of one and half of
    // that centres it on the point.
    const int y = size.top + p.y - (hh / 2) / 2;
    const CRect dest{x, y, x + hw, y + hh / 2};
    const CPoint source{0, pressed ? hh / 2 : 0};
    if (transparentHandle) {
        handle->drawTransparent(context, dest, source);
    } else {
        handle->draw(context, dest, source);
    }
}

void CrushKnob::drawNowAndReport(CDrawContext* context) {
    // A step that leaves the control clean neither draws nor reaches the listener.
    if (!isDirty()) return;
    draw(context);
    if (listener != nullptr) listener->valueChanged(context, this);
}

// No gesture is reported for a reset: it is one change, not a drag.
void CrushKnob::reset(CDrawContext* context) {
    value = getDefaultValue();
    drawNowAndReport(context);
}

void CrushKnob::mouse(CDrawContext* context, CPoint where) {
    const int buttons = context->getMouseButtons();
    if (!getMouseEnabled() || !(buttons & kLButton)) return;
    if (buttons & kControl) {
        reset(context);
        return;
    }
    pressed = true;
    draw(context);
    if (frame != nullptr) frame->beginEdit(tag);
    if (buttons & kAlt) {
        dragCircular(context, where);
    } else {
        dragLinear(context, where, buttons);
    }
    if (frame != nullptr) frame->endEdit(tag);
    pressed = false;
    draw(context);
}

// Moving up or right raises the value. A change of Shift mid-drag moves the entry value so that
// the value stays where it is and only the resolution changes from there on.
void CrushKnob::dragLinear(CDrawContext* context, CPoint where, int buttons) {
    const float span = vmax - vmin;
    const CPoint first = where;
    float entry = value;
    float coefficient = span / ((buttons & kShift) ? kDragPixels * fineFactor : kDragPixels);
    int lastButtons = buttons;
    // Differs from a press point inside the panel, so the first round runs even if the pointer has
    // not moved.
    CPoint last{-1, -1};
    for (int now = context->getMouseButtons(); now & kLButton; now = context->getMouseButtons()) {
        if (where != last) {
            last = where;
            const float diff = static_cast<float>((first.y - where.y) + (where.x - first.x));
            if (now != lastButtons) {
                lastButtons = now;
                const float coefficient2 = span / ((now & kShift) ? kDragPixels * fineFactor : kDragPixels);
                // With a span of 1 and diff 100, pressing Shift takes the coefficient from 0.005
                // to 0.002; entry grows by 0.3, and 0.3 + 100 * 0.002 is still the 0.5 reached
                // before.
                entry += diff * (coefficient - coefficient2);
                coefficient = coefficient2;
            }
            value = entry + diff * coefficient;
            // Only value is limited here, not entry or diff, so after overshooting an end the
            // pointer must come back the same distance before the value moves again.
            bounceValue();
            drawNowAndReport(context);
        }
        context->getMouseLocation(where);
        if (frame != nullptr) frame->doIdleStuff();
    }
}

// Across the dead zone at the bottom the knob stays at the end it came from.
void CrushKnob::dragCircular(CDrawContext* context, CPoint where) {
    const float half = (vmax - vmin) * 0.5f;
    const auto relative = [this](CPoint p) { return CPoint{p.x - size.left, p.y - size.top}; };
    float old = valueFromPoint(relative(where));
    CPoint last{-1, -1};
    while (context->getMouseButtons() & kLButton) {
        if (where != last) {
            last = where;
            value = valueFromPoint(relative(where));
            // A jump of more than half the range counts as crossing the dead zone. In a range of 0
            // to 1, going from 0.9 to 0.1 gives 1.0; old stays at 0.9, so the knob is held there
            // until the pointer's value is back within 0.5 of it.
            if (old - value > half) {
                value = vmax;
            } else if (value - old > half) {
                value = vmin;
            } else {
                old = value;
            }
            drawNowAndReport(context);
        }
        context->getMouseLocation(where);
        if (frame != nullptr) frame->doIdleStuff();
    }
}
