// The toolkit's controls on a headless frame: knob geometry and wheel, image strips, click
// dispatch with and without a modal view, dirty tracking, offscreen copies.
#include "AEffGUIEditor.h"
#include "CBitmap.h"
#include "CControlListener.h"
#include "CFrame.h"
#include "CKnob.h"
#include "CMovieBitmap.h"
#include "COffscreenContext.h"
#include "CSplashScreen.h"
#include "HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Keeps the reporting controls in call order, repeats included, so a test can check both who
// reported and how often.
struct Recorder : CControlListener {
    std::vector<CControl*> changed;
    void valueChanged(CDrawContext*, CControl* control) override { changed.push_back(control); }
};

// An editor base opened headless with an empty frame.
struct Panel {
    AEffGUIEditor editor{nullptr, 64, 48};
    CFrame* frame;
    Panel() {
        // The editor must be open before the frame is built on it. The null window handle is what
        // makes it open headless.
        editor.open(nullptr);
        frame = new CFrame({0, 0, 64, 48}, nullptr, &editor);
    }
    // Undoes the constructor in reverse: the frame was built with a pointer to the editor, so it
    // goes before the editor closes.
    ~Panel() {
        delete frame;
        editor.close();
    }
    // Presses at one point with an empty list of drag steps, so a control that follows the pointer
    // sees no movement.
    void click(CPoint at, int buttons) { editor.getHeadless()->click(*frame, {at, buttons}, {}); }
    // What the editor's idle does once the window's events are in.
    void redraw() {
        frame->redrawDirty();
        frame->present();
    }
};

// The caller owns the new bitmap. The tests hand it to a control or frame and then drop their own
// reference with forget(); the receiver goes on using it, so it has to hold a reference of its
// own.
CBitmap* solid(int w, int h, std::uint32_t p) { return new CBitmap(PixelBuffer(w, h, p)); }

TEST(Knob, HandlePathRunsFromLowerLeftThroughTheTopToLowerRight) {
    struct Case {
        int size;
        int handleWidth;
        float value;
        CPoint centre;
    };
    // The points lie on a circle about the middle of the knob, radius 14 for size 40 and 6 for
    // size 22. Value 0 sits 45 degrees below the horizontal on the left: 14 * 0.707 is 9.9, so the
    // handle rests at (20 - 10, 20 + 10). The travel covers 270 degrees, which puts 0.5 straight
    // up at (20, 20 - 14).
    const Case cases[] = {
        {40, 7, 0.0f, {10, 30}}, {40, 7, 0.5f, {20, 6}}, {40, 7, 1.0f, {30, 30}},
        {22, 5, 0.0f, {7, 15}},  {22, 5, 0.5f, {11, 5}}, {22, 5, 1.0f, {15, 15}},
        {40, 7, 0.25f, {7, 15}}, {40, 7, 0.75f, {33, 15}},
    };
    for (const Case& c : cases) {
        CBitmap* handle = solid(c.handleWidth, 2 * c.handleWidth, 1);
        CKnob knob({0, 0, c.size, c.size + 1}, nullptr, 0, nullptr, handle, {});
        handle->forget();
        knob.setValue(c.value);
        CPoint p;
        knob.valueToPoint(p);
        EXPECT_EQ(p, c.centre) << c.size << " " << c.value;
        // The point of a value leads back to (nearly) that value.
        EXPECT_NEAR(knob.valueFromPoint(p), c.value, 0.03f) << c.size << " " << c.value;
    }
}

// Hosts send any float; the handle never leaves the travel (3e38 once overflowed the angle).
TEST(Knob, ValuesOutsideTheRangeRestAtTheNearerEndOfTheTravel) {
    CBitmap* handle = solid(7, 14, 1);
    CKnob knob({0, 0, 40, 41}, nullptr, 0, nullptr, handle, {});
    handle->forget();
    const CPoint start{10, 30};
    const CPoint end{30, 30};
    // Infinities go to the end their sign points to. NaN has no nearer end, so the rule for it is
    // the start, whatever its sign bit.
    const std::pair<float, CPoint> cases[] = {
        {-0.5f, start}, {1.5f, end},    {3e38f, end},  {-3e38f, start},
        {NAN, start},   {-NAN, start},  {INFINITY, end}, {-INFINITY, start},
    };
    for (const auto& [value, expected] : cases) {
        knob.setValue(value);
        CPoint p;
        knob.valueToPoint(p);
        EXPECT_EQ(p, expected) << value;
    }
}

TEST(Knob, DeadZoneAtTheBottomGoesToTheNearerEnd) {
    CKnob knob({0, 0, 40, 41}, nullptr, 0, nullptr, nullptr, {});
    // Seen from the middle (20, 20) this point is 5 right and 19 down, about 15 degrees off
    // straight down. The travel stops 45 degrees short of it on either side, so the value snaps to
    // exactly 1.
    EXPECT_EQ(knob.valueFromPoint({25, 39}), 1.0f);  // just right of straight down
    EXPECT_EQ(knob.valueFromPoint({15, 39}), 0.0f);  // just left of it
    EXPECT_NEAR(knob.valueFromPoint({20, 0}), 0.5f, 1e-5f);
}

TEST(Knob, WheelStepsAreATenthOrAHundredthWithShift) {
    struct Case {
        float start;
        int buttons;
        float distance;
        float expected;
        bool reported;
    };
    // The step is multiplied by the wheel distance, so -2 takes 0.2 off. From 0.95 a step stops at
    // 1 and is still reported, because the value moved; from 1 nothing moves and nothing is
    // reported.
    const Case cases[] = {
        {0.5f, 0, 1.0f, 0.6f, true},      {0.5f, kShift, 1.0f, 0.51f, true},
        {0.5f, 0, -2.0f, 0.3f, true},     {0.95f, 0, 1.0f, 1.0f, true},
        {1.0f, 0, 1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        Panel panel;
        Recorder listener;
        auto* knob = new CKnob({0, 0, 22, 22}, &listener, 3, nullptr, nullptr, {});
        panel.frame->addView(knob);
        knob->setValue(c.start);
        // Setting the start value makes the knob dirty. Clearing that leaves the wheel as the only
        // source of a change.
        knob->setDirty(false);
        // onWheel() gets no button state, so Shift can only reach the knob through the backend's
        // pointer, which must be set before the wheel turns.
        panel.editor.getHeadless()->setPointer({{5, 5}, c.buttons});
        panel.frame->onWheel({5, 5}, c.distance);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-6f);
        EXPECT_EQ(listener.changed.size(), c.reported ? 1u : 0u);
    }
}

TEST(MovieBitmap, ValuePicksTheRoundedImage) {
    // With two images the index is the value rounded, a half going up: 0.49 gives 0 and 0.5 gives
    // 1. Values outside 0 to 1 stay on the first or last image, so the index never leaves the
    // strip.
    const float values[] = {0.0f, 0.49f, 0.5f, 1.0f, 2.0f, -1.0f};
    const int images[] = {0, 0, 1, 1, 1, 0};
    CBitmap* strip = solid(4, 8, 0);
    CMovieBitmap lamp({0, 0, 4, 4}, nullptr, 0, 2, 4, strip, {});
    strip->forget();
    for (int i = 0; i < 6; ++i) {
        lamp.setValue(values[i]);
        EXPECT_EQ(lamp.imageIndex(), images[i]) << values[i];
    }
}

TEST(Frame, ClickGoesToTheTopmostEnabledViewOrOnlyToTheModalView) {
    Panel panel;
    Recorder listener;
    auto* below = new CKnob({0, 0, 30, 30}, &listener, 1, nullptr, nullptr, {});
    auto* above = new CKnob({10, 10, 40, 40}, &listener, 2, nullptr, nullptr, {});
    CBitmap* picture = solid(20, 20, 0x123456);
    auto* splash = new CSplashScreen({50, 0, 60, 10}, &listener, 3, picture, {40, 20, 60, 40}, {});
    picture->forget();
    panel.frame->addView(below);
    panel.frame->addView(above);
    panel.frame->addView(splash);
    panel.frame->redrawDirty();
    // A Ctrl-less click without drag steps changes no knob value; the knob only begins and ends.
    panel.click({15, 15}, kLButton);
    panel.click({5, 5}, kLButton);
    // The point (15, 15) lies in both knobs. With the upper one disabled the next click there is
    // the lower one's.
    above->setMouseEnabled(false);
    panel.click({15, 15}, kLButton);
    EXPECT_TRUE(listener.changed.empty());
    panel.click({55, 5}, kLButton);
    ASSERT_EQ(panel.frame->getModalView(), splash);
    // The picture reaches the frame's pixels only with a redraw, so this has to come before the
    // pixel is read. (45, 25) is inside the picture but outside the splash control's own
    // rectangle.
    panel.frame->redrawDirty();
    EXPECT_EQ(panel.frame->pixels().at(45, 25) & 0xFFFFFF, 0x123456u);
    panel.click({5, 5}, kLButton | kControl);  // outside the picture: ignored
    panel.click({45, 25}, kLButton);           // on the picture: it goes
    EXPECT_EQ(panel.frame->getModalView(), nullptr);
    // One report for the click that opened the picture and one for the click that closed it. The
    // Ctrl click at (5, 5) lies on the lower knob, and a report from there would show up in this
    // list.
    EXPECT_EQ(listener.changed, (std::vector<CControl*>{splash, splash}));
}

TEST(Frame, RedrawsOnlyDirtyViewsAndPresentsOnlyWhatChanged) {
    Panel panel;
    CBitmap* back = solid(64, 48, 0x0000FF);
    panel.frame->setBackground(back);
    back->forget();
    auto* knob = new CKnob({0, 0, 22, 22}, nullptr, 1, panel.frame->getBackground(), nullptr, {});
    panel.frame->addView(knob);
    HeadlessBackend* backend = panel.editor.getHeadless();
    panel.redraw();
    // Taken after the first redraw, which has to draw everything, so that the idle pass below can
    // be compared with it.
    const long presents = backend->presentCount();
    EXPECT_EQ(panel.frame->drawCount(), 1);
    panel.redraw();
    EXPECT_EQ(panel.frame->drawCount(), 1);
    EXPECT_EQ(backend->presentCount(), presents);
    knob->setValue(0.7f);
    panel.redraw();
    EXPECT_EQ(panel.frame->drawCount(), 2);
    // Only the knob's own rectangle is presented, not the 64 x 48 frame.
    EXPECT_EQ(backend->lastPresented(), (CRect{0, 0, 22, 22}));
}

TEST(Offscreen, CopyFromPlacesItsSurfaceInTheTarget) {
    Panel panel;
    COffscreenContext offscreen(panel.frame, 4, 3, {1, 2, 3});
    // One odd pixel at (1, 1) shows where the copy lands: with the target's corner at (10, 20) it
    // must turn up at (11, 21).
    offscreen.fillRect({1, 1, 2, 2}, {9, 9, 9});
    CDrawContext window(panel.frame);
    offscreen.copyFrom(&window, {10, 20, 14, 23});
    const PixelBuffer& px = panel.frame->pixels();
    EXPECT_EQ(px.at(10, 20), CColor({1, 2, 3}).pixel());
    EXPECT_EQ(px.at(11, 21), CColor({9, 9, 9}).pixel());
    // The right edge is exclusive: four columns from 10 end at 13, so column 14 keeps its 0.
    EXPECT_EQ(px.at(14, 20), 0u);
}

}  // namespace
