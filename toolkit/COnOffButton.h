// A two-state button: the upper half of its bitmap for value 0, the lower half otherwise.
#pragma once

#include "CControl.h"

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* bitmap);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint where) override;
};
