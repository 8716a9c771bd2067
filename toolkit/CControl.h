// A view with a value 0..1, a tag and a listener. It counts as dirty while its value differs
// from the one last drawn.
#pragma once

#include "CView.h"

#include <cstdint>

class CBitmap;
class CControlListener;

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener, std::int32_t tag,
             CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float newValue) { value = newValue; }
    virtual float getValue() const { return value; }
    float getDefaultValue() const { return defaultValue; }
    void setTag(std::int32_t t) { tag = t; }
    std::int32_t getTag() const { return tag; }
    CBitmap* getBackground() const { return background; }

    bool isDirty() const override;
    void setDirty(bool state = true) override;
    // Draws the control when it is dirty.
    virtual void update(CDrawContext* context);
    // Clamps the value to min..max.
    void bounceValue();

protected:
    CControlListener* listener;
    std::int32_t tag;
    CBitmap* background;
    float value = 0.0f;
    float oldValue = 0.0f;
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
};
