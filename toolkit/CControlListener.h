// Told by a control when the user changed it.
#pragma once

class CControl;
class CDrawContext;

class CControlListener {
public:
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;

protected:
    ~CControlListener() = default;
};
