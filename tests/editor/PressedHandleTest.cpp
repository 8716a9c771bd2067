// While a knob is dragged its handle shows the lower (pressed) image of the handle bitmap;
// after the release the upper one. Checked on the frame's pixels from inside the drag.
#include "AEffGUIEditor.h"
#include "CBitmap.h"
#include "CControlListener.h"
#include "CFrame.h"
#include "CrushKnob.h"
#include "HeadlessBackend.h"
#include "PanelFixture.h"

namespace {

// Builds an editor, frame and knob directly, without the module, so that pixels can be read while
// a drag is still running. The watcher is the knob's listener: on each value change it compares
// the frame with the pressed handle image at the point the knob reports for its current value. The
// same comparison runs again after the release, against both images.
bool handleShown(const PixelBuffer& window, const CrushKnob& knob, const PixelBuffer& handle, bool pressedImage) {
    CPoint p;
    knob.valueToPoint(p);
    const int hw = handle.width(), hh = handle.height() / 2;
    // valueToPoint gives the handle's centre relative to the knob, so half a handle is taken off
    // to reach its top left corner.
    const int x = knob.getViewSize().left + p.x - hw / 2, y = knob.getViewSize().top + p.y - hh / 2;
    for (int row = 0; row < hh; ++row) {
        for (int col = 0; col < hw; ++col) {
            const std::uint32_t want = handle.at(col, row + (pressedImage ? hh : 0)) & 0xFFFFFF;
            if (want != 0xFF00FF && (window.at(x + col, y + row) & 0xFFFFFF) != want) return false;
        }
    }
    return true;
}

struct Watcher : CControlListener {
    CFrame* frame = nullptr;
    PixelBuffer handle;
    int changes = 0;
    int pressedShown = 0;
    void valueChanged(CDrawContext*, CControl* control) override {
        ++changes;
        // The cast holds because a CrushKnob is the one control this listener is given to.
        if (handleShown(frame->pixels(), *static_cast<CrushKnob*>(control), handle, true)) ++pressedShown;
    }
};

TEST(KnobHandle, PressedImageWhileDraggedRestingAfter) {
    AEffGUIEditor editor(nullptr, 512, 237);
    editor.open(nullptr);
    auto* frame = new CFrame({0, 0, 512, 237}, nullptr, &editor);
    auto* panel = new CBitmap(paneltest::bitmap(128));
    auto* handle = new CBitmap(paneltest::bitmap(134));
    frame->setBackground(panel);
    Watcher watcher;
    watcher.frame = frame;
    watcher.handle = handle->pixels();
    auto* knob = new CrushKnob({29, 69, 69, 110}, &watcher, 5, panel, handle, {29, 69});
    frame->addView(knob);
    frame->redrawDirty();
    std::vector<MouseState> steps;
    // Each step goes 20 pixels further up from the knob's centre; the last is at 89 - 100 = -11,
    // above the window, and must still count as part of the drag.
    for (int i = 1; i <= 5; ++i) steps.push_back({{49, 89 - 20 * i}, kLButton});
    editor.getHeadless()->click(*frame, {{49, 89}, kLButton}, steps);
    EXPECT_EQ(watcher.changes, 5);
    EXPECT_EQ(watcher.pressedShown, 5);
    EXPECT_FALSE(knob->isPressed());
    EXPECT_TRUE(handleShown(frame->pixels(), *knob, watcher.handle, false));
    EXPECT_FALSE(handleShown(frame->pixels(), *knob, watcher.handle, true));
    // The frame goes first, while the bitmaps that it and the knob draw with are still held here.
    delete frame;
    handle->forget();
    panel->forget();
    editor.close();
}

}  // namespace
