/*
 * Keeps a control's value beside the one last drawn, so a plain value change makes it dirty
 * without any flag, and holds a reference on the background for the control's lifetime.
 */
#include "CControl.h"

#include "CBitmap.h"

CControl::CControl(const CRect& size, CControlListener* listener, std::int32_t tag,
                   CBitmap* background)
    : CView(size), listener(listener), tag(tag), background(background) {
    if (background != nullptr) background->remember();
}

CControl::~CControl() {
    if (background != nullptr) background->forget();
}

bool CControl::isDirty() const { return value != oldValue || CView::isDirty(); }

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // Only clearing syncs the two values; setting dirty leaves the old one.
    if (!state) oldValue = value;
}

void CControl::update(CDrawContext* context) {
    if (!isDirty()) return;
    draw(context);
    setDirty(false);
}

void CControl::bounceValue() {
    if (value > vmax) value = vmax;
    if (value < vmin) value = vmin;
}
