/*
 * Toggles a picture on left clicks. The value says whether it is shown, and the view's rectangle
 * and the frame's modal view are switched along with it.
 */
#include "CSplashScreen.h"

#include "CBitmap.h"
#include "CControlListener.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "MouseState.h"

CSplashScreen::CSplashScreen(const CRect& clickArea, CControlListener* listener, std::int32_t tag,
                             CBitmap* bitmap, const CRect& displayArea, CPoint offset)
    : CControl(clickArea, listener, tag, bitmap), clickArea(clickArea), displayArea(displayArea),
      offset(offset) {}

// Hidden, the click area shows whatever lies under it.
void CSplashScreen::draw(CDrawContext* context) {
    if (isShown() && background != nullptr) background->draw(context, displayArea, offset);
    setDirty(false);
}

void CSplashScreen::mouse(CDrawContext* context, CPoint) {
    if (!(context->getMouseButtons() & kLButton) || frame == nullptr) return;
    if (!isShown()) {
        value = 1.0f;
        // Hit tests use size, so it has to cover the picture while that is up.
        size = displayArea;
        frame->setModalView(this);
        draw(context);
    } else {
        value = 0.0f;
        size = clickArea;
        frame->setModalView(nullptr);
        // The picture may have covered other views, so redrawing this one alone would leave its
        // remains.
        frame->setAllDirty();
    }
    setDirty(false);
    if (listener != nullptr) listener->valueChanged(context, this);
}
