// The panel's knob: a handle bitmap (upper image at rest, lower while dragged) on the panel
// backdrop, dragged linearly (Shift: finer), circularly (Alt) or reset to its default (Ctrl).
#pragma once

#include "CKnob.h"

class CrushKnob : public CKnob {
public:
    using CKnob::CKnob;

    void drawHandle(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint where) override;

    bool isPressed() const { return pressed; }

    float fineFactor = 2.5f;
    bool transparentHandle = true;

private:
    void reset(CDrawContext* context);
    void drawNowAndReport(CDrawContext* context);
    void dragLinear(CDrawContext* context, CPoint where, int buttons);
    void dragCircular(CDrawContext* context, CPoint where);

    bool pressed = false;
};
