/*
 * Shows a value as a handle on an arc and changes it by drag or wheel. Drawing maps the value to
 * an angle and then to a point inside the knob, and valueFromPoint does the reverse. A drag runs
 * as a loop inside mouse until the left button is released, drawing by itself and calling the
 * owner's idle step on each pass. The wheel only changes the value and leaves the drawing to the
 * next redraw.
 */
#include "CKnob.h"

#include "CBitmap.h"
#include "CControlListener.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "MouseState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CKnob::CKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
             CBitmap* handle, CPoint offset)
    : CControl(size, listener, tag, background), handle(handle), offset(offset) {
    if (handle != nullptr) {
        handle->remember();
        // Half the handle plus a margin keeps it inside the edge: a width of 10 gives 7.
        inset = static_cast<int>(static_cast<float>(handle->getWidth()) * 0.5f + 2.5f);
    }
}

CKnob::~CKnob() {
    if (handle != nullptr) handle->forget();
}

void CKnob::draw(CDrawContext* context) {
    if (background != nullptr) background->draw(context, size, offset);
    drawHandle(context);
    // The drag loop calls draw directly, so the dirty state must be cleared here too.
    setDirty(false);
}

// Without a handle bitmap: a 3 x 3 dot.
void CKnob::drawHandle(CDrawContext* context) {
    CPoint p;
    valueToPoint(p);
    const int x = size.left + p.x;
    const int y = size.top + p.y;
    context->fillRect({x - 1, y - 1, x + 2, y + 2}, kBlackCColor);
}

void CKnob::valueToPoint(CPoint& point) const {
    const float radius = static_cast<float>(size.width()) * 0.5f;
    // A host may send any float: NaN rests at the start of the travel, values beyond the
    // range rest at its nearer end (a huge one would otherwise turn the angle infinite).
    const float span = vmax - vmin;
    const float travelled = span > 0.0f ? (value - vmin) / span : 0.0f;
    const float shown = std::isnan(travelled) ? 0.0f : std::clamp(travelled, 0.0f, 1.0f);
    const float alpha = kStartAngle + kRangeAngle * shown;
    const float reach = radius - static_cast<float>(inset);
    point.x = static_cast<int>(radius + std::cos(alpha) * reach + 0.5f);
    // The sine is subtracted because y grows downward. Both axes use the radius taken from the
    // width.
    point.y = static_cast<int>(radius - std::sin(alpha) * reach + 0.5f);
}

float CKnob::valueFromPoint(CPoint point) const {
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    const float radius = static_cast<float>(size.width()) * 0.5f;
    const float alpha = std::atan2(radius - static_cast<float>(point.y),
                                   static_cast<float>(point.x) - radius);
    // Angle travelled clockwise from the start, 0..2 pi.
    float travelled = std::fmod(kStartAngle - alpha, kTwoPi);
    // fmod keeps the sign of its input, so a negative angle is moved up one turn.
    if (travelled < 0.0f) travelled += kTwoPi;
    const float range = -kRangeAngle;
    // The gap beyond the travel is split in the middle: with a range of 270 degrees, 300 snaps to
    // the end and 330 to the start.
    if (travelled > range) travelled = travelled < range + (kTwoPi - range) * 0.5f ? range : 0.0f;
    return vmin + (vmax - vmin) * (travelled / range);
}

// A plain linear drag: 200 pixels up or right cover the range, Shift zooms by zoomFactor.
void CKnob::mouse(CDrawContext* context, CPoint where) {
    int buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    // Shift is read once, at the press; changing it during the drag has no effect.
    const float range = 200.0f * ((buttons & kShift) ? zoomFactor : 1.0f);
    const float entry = value;
    const CPoint first = where;
    CFrame* owner = getFrame();
    if (owner != nullptr) owner->beginEdit(tag);
    while ((buttons = context->getMouseButtons()) & kLButton) {
        const int diff = (first.y - where.y) + (where.x - first.x);
        // Counts from the value at the press, not the last pass, so clamping loses no movement.
        // With a 0 to 1 range and no Shift, 50 pixels up from 0.5 gives 0.75.
        value = entry + static_cast<float>(diff) * (vmax - vmin) / range;
        bounceValue();
        // A pass that finds nothing dirty neither draws nor tells the listener.
        if (isDirty()) {
            draw(context);
            if (listener != nullptr) listener->valueChanged(context, this);
        }
        context->getMouseLocation(where);
        if (owner != nullptr) owner->doIdleStuff();
    }
    // Closes the beginEdit made before the loop; the two must stay paired.
    if (owner != nullptr) owner->endEdit(tag);
}

bool CKnob::onWheel(CDrawContext* context, CPoint, float distance) {
    const float step = (context->getMouseButtons() & kShift) ? 0.01f : 0.1f;
    value += distance * step;
    bounceValue();
    // The value stays different from the one last drawn, so the next redraw picks the knob up.
    // Turning further at an end changes nothing, so that alone does not call the listener.
    if (isDirty() && listener != nullptr) listener->valueChanged(context, this);
    return true;
}
