// A click area that shows a picture over the frame as its modal view; a click on the picture
// takes it away again and the whole frame is redrawn.
#pragma once

#include "CControl.h"

class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& clickArea, CControlListener* listener, std::int32_t tag,
                  CBitmap* bitmap, const CRect& displayArea, CPoint offset);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint where) override;
    bool isShown() const { return value != 0.0f; }

private:
    CRect clickArea;
    CRect displayArea;
    CPoint offset;
};
