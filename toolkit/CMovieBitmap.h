// A strip of equally high images stacked in one bitmap; the value picks one:
// image round(value x (count - 1)).
#pragma once

#include "CControl.h"

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, std::int32_t tag, int imageCount,
                 int imageHeight, CBitmap* bitmap, CPoint offset);

    void draw(CDrawContext* context) override;
    int imageIndex() const;

private:
    int imageCount;
    int imageHeight;
    CPoint offset;
};
