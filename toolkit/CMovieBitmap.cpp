/*
 * Draws one image of a vertical strip, working out which from the control's value at each draw.
 */
#include "CMovieBitmap.h"

#include "CBitmap.h"

#include <algorithm>
#include <cmath>

// At least one image is assumed, so imageCount - 1 cannot go negative in imageIndex.
CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, std::int32_t tag,
                           int imageCount, int imageHeight, CBitmap* bitmap, CPoint offset)
    : CControl(size, listener, tag, bitmap), imageCount(std::max(imageCount, 1)),
      imageHeight(imageHeight), offset(offset) {}

int CMovieBitmap::imageIndex() const {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // With 5 images, value 0.6 gives 2.4 and so image 2.
    return static_cast<int>(std::lround(clamped * static_cast<float>(imageCount - 1)));
}

void CMovieBitmap::draw(CDrawContext* context) {
    if (background != nullptr) {
        background->draw(context, size, offset.offset(0, imageIndex() * imageHeight));
    }
    setDirty(false);
}
