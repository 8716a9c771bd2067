// A rotary control: its handle runs from 225 degrees (lower left, value 0) 270 degrees
// clockwise through the top to -45 degrees (lower right, value 1).
#pragma once

#include "CControl.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
          CBitmap* handle, CPoint offset);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    virtual void drawHandle(CDrawContext* context);
    void mouse(CDrawContext* context, CPoint where) override;
    bool onWheel(CDrawContext* context, CPoint where, float distance) override;

    // The handle centre for the current value, relative to the knob's top-left corner.
    void valueToPoint(CPoint& point) const;
    // The value whose handle lies in the direction of `point` (relative to the corner) seen
    // from the centre; the dead zone at the bottom goes to the nearer end.
    float valueFromPoint(CPoint point) const;

    static constexpr float kStartAngle = 3.9269907f;   // 225 degrees
    static constexpr float kRangeAngle = -4.712389f;   // 270 degrees clockwise

protected:
    CBitmap* handle;
    CPoint offset;
    float zoomFactor = 1.5f;
    int inset = 3;
};
