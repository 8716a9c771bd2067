// The knobs through the module: handle positions on the rendered panel, the drag rules and the
// automation and gesture reports the host sees.
#include "PanelFixture.h"

#include <cmath>
#include <optional>

using moduletest::Plugin;
using testhost::HostEventKind;

namespace {

// Drives knobs of the loaded module as a host would: set a parameter, press inside the knob, walk
// mouse steps, then read back the parameter, the recorded host events or the rendered pixels. Drag
// paths are built by line() relative to the press point and shifted by moved() into window pixels.
// handleCentre() finds the handle by searching the panel for its bitmap, so the position tests do
// not rely on the knob's own geometry code. Tests that check events clear the host's call record
// after the setup, so that it holds just what the click caused.
constexpr int kLeft = kKravnikLeft;

// Position and size are in window pixels; handleId names the bitmap that the search compares
// against the panel.
struct KnobAt {
    int parameter;
    int left, top, width, height;
    int handleId;
};

// Section 0's main knob, section 2's rate knob and the dry/wet knob.
constexpr KnobAt kLarge{5, 29, 69, 40, 41, 134};
constexpr KnobAt kSmall{18, 19 + 2 * 83, 132, 22, 22, 135};
constexpr KnobAt kDryWet{0, 452, 179, 22, 22, 135};

// Where the resting handle image lies fully inside the knob, as its centre relative to the
// knob's corner.
std::optional<CPoint> handleCentre(const Plugin& p, const KnobAt& k, bool pressedImage = false) {
    const PixelBuffer handle = paneltest::bitmap(k.handleId);
    const int hw = handle.width();
    // The bitmap stacks the resting image above the pressed one, so one handle is half its height.
    const int hh = handle.height() / 2;
    // The scan starts one handle size outside the knob and goes row by row; the first match wins.
    // Magenta pixels are skipped by the comparison, so the match rests on the handle's visible
    // pixels.
    for (int y = -hh; y < k.height + hh; ++y) {
        for (int x = -hw; x < k.width + hw; ++x) {
            if (paneltest::showsBlock(p, k.left + x, k.top + y, handle, 0, pressedImage ? hh : 0, hw, hh)) {
                return CPoint{x + hw / 2, y + hh / 2};
            }
        }
    }
    return std::nullopt;
}

// The large knob's positions lie on a circle of radius 14 around (20, 20): 0.5 is straight up at
// (20, 6), while 0 and 1 sit on the lower diagonals, 14 * 0.707 or about 10 pixels off in each
// direction, at (10, 30) and (30, 30).
TEST(KnobHandle, CentreFollowsTheValueOnTheRenderedPanel) {
    struct Case {
        KnobAt knob;
        float value;
        CPoint centre;
    };
    const Case cases[] = {
        {kLarge, 0.0f, {10, 30}}, {kLarge, 0.5f, {20, 6}}, {kLarge, 1.0f, {30, 30}},
        {kSmall, 0.0f, {7, 15}},  {kSmall, 0.5f, {11, 5}}, {kSmall, 1.0f, {15, 15}},
        {kDryWet, 0.5f, {11, 5}},
    };
    Plugin p;
    p.openHeadless();
    for (const Case& c : cases) {
        p.set(c.knob.parameter, c.value);
        const auto centre = handleCentre(p, c.knob);
        ASSERT_TRUE(centre.has_value()) << "parameter " << c.knob.parameter << " value " << c.value;
        EXPECT_EQ(*centre, c.centre) << "parameter " << c.knob.parameter << " value " << c.value;
    }
}

struct Drag {
    const char* name;
    float start;
    int buttons;
    std::vector<KravnikMouseStep> steps;  // relative to the press point
    float expected;
};

// Click steps are absolute window positions, so the press point is added to each; the buttons pass
// through unchanged.
std::vector<KravnikMouseStep> moved(const std::vector<KravnikMouseStep>& rel, int x, int y) {
    std::vector<KravnikMouseStep> out;
    for (const KravnikMouseStep& s : rel) out.push_back({x + s.x, y + s.y, s.buttons});
    return out;
}

std::vector<KravnikMouseStep> line(int dx, int dy, int buttons, int n = 10) {
    std::vector<KravnikMouseStep> out;
    // Multiplying before dividing makes the last step land exactly on (dx, dy), even when n does
    // not divide them.
    for (int i = 1; i <= n; ++i) out.push_back({dx * i / n, dy * i / n, buttons});
    return out;
}

TEST(KnobDrag, LinearAndFineDragsReachTheirValues) {
    const Drag drags[] = {
        {"200 up", 0.0f, kLeft, line(0, -200, kLeft), 1.0f},
        {"200 right", 0.0f, kLeft, line(200, 0, kLeft), 1.0f},
        {"beyond the range clamps", 0.5f, kLeft, line(0, -300, kLeft), 1.0f},
        {"100 up and 100 left", 0.3f, kLeft, line(-100, -100, kLeft), 0.3f},
        {"200 down", 1.0f, kLeft, line(0, 200, kLeft), 0.0f},
        {"shift 200 up", 0.0f, kLeft | kKravnikShift, line(0, -200, kLeft | kKravnikShift), 0.4f},
    };
    for (const Drag& d : drags) {
        // A new instance for each case keeps values and mouse state from carrying over.
        Plugin p;
        p.openHeadless();
        p.set(kLarge.parameter, d.start);
        const int x = kLarge.left + 20, y = kLarge.top + 20;
        p.click(x, y, d.buttons, moved(d.steps, x, y));
        EXPECT_NEAR(p->getParameter(kLarge.parameter), d.expected, 1e-5f) << d.name;
    }
}

TEST(KnobDrag, EachChangeIsAutomatedOnceInsideOneGesture) {
    Plugin p;
    p.openHeadless();
    p.set(kSmall.parameter, 0.0f);
    p.host().calls().clear();
    const int x = kSmall.left + 11, y = kSmall.top + 11;
    // Ten moves up, the last one twice: that pass changes nothing and sends nothing.
    std::vector<KravnikMouseStep> steps = moved(line(0, -100, kLeft), x, y);
    steps.push_back(steps.back());
    p.click(x, y, kLeft, steps);
    const auto events = p.events();
    // One beginEdit, ten automations of 0.05 each and one endEdit; the repeated eleventh move must
    // not add another.
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events.front(), (testhost::HostEvent{HostEventKind::beginEdit, kSmall.parameter, 0.0f}));
    EXPECT_EQ(events.back(), (testhost::HostEvent{HostEventKind::endEdit, kSmall.parameter, 0.0f}));
    float previous = 0.0f;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, HostEventKind::automate);
        EXPECT_EQ(events[i].index, kSmall.parameter);
        // Strictly greater, starting from the initial 0, so even the first move has to report a
        // new value.
        EXPECT_GT(events[i].value, previous);
        previous = events[i].value;
    }
    EXPECT_NEAR(previous, 0.5f, 1e-5f);
}

TEST(KnobDrag, ShiftPressedMidDragDoesNotJump) {
    Plugin p;
    p.openHeadless();
    p.set(kLarge.parameter, 0.0f);
    const int x = kLarge.left + 20, y = kLarge.top + 20;
    std::vector<KravnikMouseStep> steps = moved(line(0, -100, kLeft), x, y);
    // The fine part starts where the first line ended, 100 pixels up, and goes on in five moves of
    // 10 pixels.
    const auto fine = moved(line(0, -50, kLeft | kKravnikShift, 5), x, y - 100);
    steps.insert(steps.end(), fine.begin(), fine.end());
    p.host().calls().clear();
    p.click(x, y, kLeft, steps);
    std::vector<float> values;
    for (const auto& e : p.events()) {
        if (e.kind == HostEventKind::automate) values.push_back(e.value);
    }
    ASSERT_EQ(values.size(), 15u);
    EXPECT_NEAR(values[9], 0.5f, 1e-5f);
    // The move that shows the new state still ends where the old resolution puts it, so the
    // value carries on from there; later moves add 10 / 500 per 10 pixels.
    EXPECT_NEAR(values[10], 0.55f, 1e-5f);
    for (std::size_t i = 11; i < values.size(); ++i) EXPECT_NEAR(values[i] - values[i - 1], 0.02f, 1e-5f) << i;
    // 0.5 from the plain moves, 0.05 from the first shifted one and 4 * 0.02 from the rest.
    EXPECT_NEAR(p->getParameter(kLarge.parameter), 0.63f, 1e-5f);
}

// A ctrl click takes the knob from 0.9 to 0.5 with a single automation and no begin or end of an
// edit. The second click finds the value already there, so it reports nothing, and its ctrl-held
// moves must not drag the knob either.
TEST(KnobDrag, CtrlClickResetsOnceWithoutAGesture) {
    Plugin p;
    p.openHeadless();
    p.set(kSmall.parameter, 0.9f);
    p.host().calls().clear();
    const int x = kSmall.left + 11, y = kSmall.top + 11;
    p.click(x, y, kLeft | kKravnikControl);
    EXPECT_EQ(p.events(), (std::vector<testhost::HostEvent>{{HostEventKind::automate, kSmall.parameter, 0.5f}}));
    EXPECT_EQ(p->getParameter(kSmall.parameter), 0.5f);
    p.host().calls().clear();
    p.click(x, y, kLeft | kKravnikControl, moved(line(0, -50, kLeft | kKravnikControl), x, y));
    EXPECT_TRUE(p.events().empty());
    EXPECT_EQ(p.host().calls().count(vst::audioMasterBeginEdit), 0);
}

// With alt held the value follows the angle around the knob's centre. The press at (18, 12) from
// the centre is still above the lower right diagonal where the handle's travel ends; the steps
// begin on that diagonal at (15, 15) and cross the gap at the bottom to (-15, 15). The value has
// to hold at 1 there instead of jumping to 0.
TEST(KnobDrag, CircularModePinsAtTheEndAcrossTheDeadZone) {
    Plugin p;
    p.openHeadless();
    p.set(kLarge.parameter, 0.0f);
    const int cx = kLarge.left + 20, cy = kLarge.top + 20;
    // From the lower right along the bottom to the lower left, 15 pixels below the centre.
    std::vector<KravnikMouseStep> steps;
    for (int dx = 15; dx >= -15; dx -= 3) steps.push_back({cx + dx, cy + 15, kLeft | kKravnikAlt});
    p.click(cx + 18, cy + 12, kLeft | kKravnikAlt, steps);
    EXPECT_EQ(p->getParameter(kLarge.parameter), 1.0f);
    // The other way round it stays at 0.
    std::reverse(steps.begin(), steps.end());
    p.set(kLarge.parameter, 0.0f);
    p.click(cx - 18, cy + 12, kLeft | kKravnikAlt, steps);
    EXPECT_EQ(p->getParameter(kLarge.parameter), 0.0f);
}

TEST(KnobDrag, ReleasedKnobShowsTheRestingHandle) {
    Plugin p;
    p.openHeadless();
    p.set(kLarge.parameter, 0.0f);
    const int x = kLarge.left + 20, y = kLarge.top + 20;
    p.click(x, y, kLeft, moved(line(0, -100, kLeft), x, y));
    // The handle checks below expect the position for 0.5, so they mean nothing unless the drag
    // ended there.
    ASSERT_NEAR(p->getParameter(kLarge.parameter), 0.5f, 1e-5f);
    EXPECT_EQ(handleCentre(p, kLarge), (CPoint{20, 6}));
    EXPECT_FALSE(handleCentre(p, kLarge, true).has_value());
}

}  // namespace
