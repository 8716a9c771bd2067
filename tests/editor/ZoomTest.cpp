// The panel at 2x and 3x through the module, headless: the window shows the 1x panel with each
// pixel repeated after every change and is given only the changed area; clicks and drags in
// window pixels move what they move at 1x; the zoom's sources and what getRect and a
// snapshot report.
#include "PanelFixture.h"
#include "ScopedEnv.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

using paneltest::Plugin;

namespace {

using moduletest::ScopedEnv;

constexpr int kW = KRAVNIK_PANEL_WIDTH;
constexpr int kH = KRAVNIK_PANEL_HEIGHT;
// The scale request is recognised by index and value together: the last checks of
// AFactorSentWhileOpenCountsFromTheNextOpen zero one of them at a time and expect the answer 0.
constexpr vst::VstInt32 kHostScaleIndex = 0x50726553;  // 'PreS'
constexpr vst::VstIntPtr kHostScaleValue = 0x41654373;  // 'AeCs'
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Image = std::vector<std::uint32_t>;

// What the headless window shows, zoom x the panel's size.
Image windowImage(const Plugin& p) {
    const int zoom = p.access().zoom(p.effect());
    const std::uint32_t* shown = p.access().windowPixels(p.effect());
    // A closed editor reports zoom 0, as the snapshot test checks. Returning an empty image then
    // makes a comparison fail by size, where building the range below would read through a null
    // pointer.
    if (shown == nullptr || zoom < 1) return {};
    Image out(shown, shown + static_cast<std::size_t>(kW * zoom) * kH * zoom);
    // Only the low 24 bits take part in comparisons; the top byte is dropped here and in each
    // snapshot below.
    for (std::uint32_t& pixel : out) pixel &= 0xFFFFFF;
    return out;
}

// Builds the expected window image from a 1x panel of kW * kH pixels. Integer division picks the
// source pixel: at zoom 3 window columns 0, 1 and 2 read panel column 0, and column 3 reads column
// 1.
Image repeated(const Image& panel, int zoom) {
    Image out;
    for (int y = 0; y < kH * zoom; ++y) {
        for (int x = 0; x < kW * zoom; ++x) out.push_back(panel[(y / zoom) * kW + x / zoom]);
    }
    return out;
}

CRect presented(const Plugin& p) {
    const KravnikArea a = p.access().lastPresented(p.effect());
    return {a.left, a.top, a.right, a.bottom};
}

// Scales the edges, so position and size both grow: {10, 20, 30, 40} times 2 is {20, 40, 60, 80}.
CRect times(const CRect& a, int k) { return {a.left * k, a.top * k, a.right * k, a.bottom * k}; }

// The zoom is set first so that the open already uses it.
void openAt(Plugin& p, int zoom) {
    p.access().setZoom(p.effect(), zoom);
    p.openHeadless();
}

// The factor travels in the dispatcher's float argument. The answer is 1 even for a factor that is
// then passed over, such as NaN or a negative one, so it says nothing about the zoom chosen.
vst::VstIntPtr sendHostScale(Plugin& p, float factor) {
    return p->dispatch(vst::effVendorSpecific, kHostScaleIndex, kHostScaleValue, nullptr, factor);
}

// One change to the panel, the same at every zoom; clicks in panel pixels.
struct Change {
    const char* name;
    // With -1 here and in clickX, as in the "opened" row, apply does nothing and the freshly
    // opened window is compared.
    int parameter = -1;  // a host change, or
    float value = 0.0f;
    int clickX = -1, clickY = -1;  // a click
};

// The rows build on each other, since one plugin goes through the whole table: the picture opened
// by the click at (20, 20) is still up when parameter 7 changes beneath it, and a later click
// dismisses it. The last row must stay a small change, because the test measures the area it
// presented.
const Change kChanges[] = {
    {"opened"},
    {"a large knob", 6, 0.8f},
    {"a small knob", 23, 0.1f},
    {"the band key", 2, 1.0f},
    {"the slope key", 4, 1.0f},
    {"the dry/wet knob", 0, 0.35f},
    {"the about picture", -1, 0.0f, 20, 20},
    {"a knob under the picture", 7, 0.9f},
    {"the picture goes", -1, 0.0f, 200, 100},
    {"a sync rate readout", 10, 0.4f},
};

void apply(Plugin& p, const Change& c, int zoom) {
    if (c.parameter >= 0) p.set(c.parameter, c.value);
    if (c.clickX >= 0) p.click(c.clickX * zoom, c.clickY * zoom, kKravnikLeft);
}

TEST(ZoomedPanel, WindowShowsThePanelWithEachPixelRepeatedAfterEveryChange) {
    for (int zoom = 1; zoom <= 3; ++zoom) {
        Plugin plain, zoomed;
        openAt(plain, 1);
        openAt(zoomed, zoom);
        ASSERT_EQ(zoomed.access().zoom(zoomed.effect()), zoom);
        EXPECT_EQ(zoomed.access().width(zoomed.effect()), kW);
        EXPECT_EQ(zoomed.access().height(zoomed.effect()), kH);
        for (const Change& c : kChanges) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << ", " << c.name);
            apply(plain, c, 1);
            apply(zoomed, c, zoom);
            // The 1x panels are compared first, so a failure in the next check points to the
            // zooming and not to the drawing.
            ASSERT_EQ(zoomed.pixels(), plain.pixels()) << "the panel itself is the same";
            ASSERT_EQ(windowImage(zoomed), repeated(windowImage(plain), zoom));
            // Only the changed area was zoomed and presented.
            EXPECT_EQ(presented(zoomed), times(presented(plain), zoom));
        }
        // Presenting the whole panel after every change would satisfy the comparison of areas in
        // the loop, as both plugins would do it. This bound of a tenth of the panel rules that
        // out.
        const CRect last = presented(plain);
        EXPECT_LT(last.width() * last.height(), kW * kH / 10)
            << "a readout's change presents a small area";
    }
}

// A gesture in panel pixels: a press and drag steps relative to it.
struct Gesture {
    const char* name;
    int x, y, buttons;
    std::vector<KravnikMouseStep> steps;
    int watched;  // the parameter whose end value is compared
    float start;
};

// Each step is an offset from the press, not from the step before. Division truncates, but the
// last step lands exactly: 73 in 7 steps gives 10, 20, 31, 41, 52, 62, 73.
std::vector<KravnikMouseStep> line(int dx, int dy, int buttons, int n = 10) {
    std::vector<KravnikMouseStep> out;
    for (int i = 1; i <= n; ++i) out.push_back({dx * i / n, dy * i / n, buttons});
    return out;
}

// Six steps without shift go to 60 up; five more with shift continue from there, from 90 to 210
// up. The second line starts at zero again, hence the 60 taken off each step.
std::vector<KravnikMouseStep> shiftMidway() {
    std::vector<KravnikMouseStep> steps = line(0, -60, kKravnikLeft, 6);
    for (const KravnikMouseStep& s : line(0, -150, kKravnikLeft | kKravnikShift, 5)) {
        steps.push_back({s.x, s.y - 60, s.buttons});
    }
    return steps;
}

std::vector<KravnikMouseStep> acrossTheBottom() {
    // Circular mode on section 0's main knob, centre (20, 20) relative to its corner.
    return {{15, 18, kKravnikLeft | kKravnikAlt}, {2, 24, kKravnikLeft | kKravnikAlt},
            {-8, 22, kKravnikLeft | kKravnikAlt}, {-18, 10, kKravnikLeft | kKravnikAlt}};
}

// The next test picks rows 0 and 13 by index, so new rows belong at the end. Several rows sit on
// borders: the knob takes presses in column 29 + 39 = 68 but not in 28, and strip rows 24 and 25
// belong to different keys.
const Gesture kGestures[] = {
    {"large knob 100 up", 49, 89, kKravnikLeft, line(0, -100, kKravnikLeft), 5, 0.0f},
    {"large knob 200 right", 49, 89, kKravnikLeft, line(200, 0, kKravnikLeft), 5, 0.0f},
    {"large knob 73 down, odd steps", 49, 89, kKravnikLeft, line(0, 73, kKravnikLeft, 7), 5, 0.9f},
    {"small knob 100 up and 100 left", 196, 143, kKravnikLeft, line(-100, -100, kKravnikLeft), 18, 0.3f},
    {"shift 200 up", 49, 89, kKravnikLeft | kKravnikShift, line(0, -200, kKravnikLeft | kKravnikShift), 5, 0.0f},
    {"shift pressed midway", 49, 89, kKravnikLeft, shiftMidway(), 5, 0.1f},
    {"circular across the bottom", 49, 89, kKravnikLeft | kKravnikAlt, acrossTheBottom(), 5, 0.8f},
    {"ctrl-click resets", 463, 190, kKravnikLeft | kKravnikControl, {}, 0, 0.9f},
    {"strip row 24: low", 460, 66 + 24, kKravnikLeft, {}, 1, 0.0f},
    {"strip row 25: band", 460, 66 + 25, kKravnikLeft, {}, 2, 0.0f},
    {"strip row 107: slope", 460, 66 + 107, kKravnikLeft, {}, 4, 0.0f},
    {"strip right click", 460, 66 + 60, kKravnikRight, {}, 3, 0.0f},
    {"a knob's last column", 29 + 39, 69 + 20, kKravnikLeft, line(0, -50, kKravnikLeft), 5, 0.0f},
    {"left of a knob: nothing", 28, 89, kKravnikLeft, line(0, -50, kKravnikLeft), 5, 0.0f},
};

struct Outcome {
    std::vector<testhost::HostEvent> events;
    float value;
};

// `offset` 0 to zoom - 1 picks the window pixel inside each panel pixel's block.
Outcome run(const Gesture& g, int zoom, int offset) {
    Plugin p;
    openAt(p, zoom);
    p.set(g.watched, g.start);
    // Setting the start value must not count as part of the gesture, so the log is emptied before
    // the press.
    p.host().calls().clear();
    std::vector<KravnikMouseStep> steps;
    for (const KravnikMouseStep& s : g.steps) {
        // Steps become absolute window positions here. The y offset mirrors the x offset, so a
        // drag uses other corners of the block than the press. Positions can be negative: 200 up
        // from row 89 is row -111, at zoom 3 and offset 0 window row -331, which gives -111 only
        // when rounded down; rounding towards zero gives -110.
        steps.push_back({(g.x + s.x) * zoom + offset, (g.y + s.y) * zoom + (zoom - 1 - offset), s.buttons});
    }
    p.click(g.x * zoom + offset, g.y * zoom + offset, g.buttons, steps);
    return {p.events(), p->getParameter(g.watched)};
}

TEST(ZoomedPanel, ClicksAndDragsInWindowPixelsMoveWhatTheyMoveAtOneX) {
    for (const Gesture& g : kGestures) {
        const Outcome plain = run(g, 1, 0);
        for (int zoom = 2; zoom <= 3; ++zoom) {
            // The first and last window pixel of a block must both map to its panel pixel. At zoom
            // 3, strip row 90 covers window rows 270 to 272; rounding 272 to the nearest row would
            // press the key below.
            for (int offset : {0, zoom - 1}) {
                SCOPED_TRACE(::testing::Message() << g.name << " at zoom " << zoom << ", offset " << offset);
                const Outcome zoomed = run(g, zoom, offset);
                EXPECT_EQ(zoomed.events, plain.events);
                EXPECT_EQ(zoomed.value, plain.value);
            }
        }
    }
    // The table moves something: a drag of 100 panel pixels is half the range at every zoom.
    EXPECT_NEAR(run(kGestures[0], 2, 1).value, 0.5f, 1e-5f);
    EXPECT_EQ(run(kGestures[13], 3, 0).events.size(), 0u);
}

TEST(ZoomChoice, OverrideThenHostFactorThenOneWithoutADisplay) {
    struct Case {
        const char* override;  // null: unset
        std::optional<float> host;
        int zoom;
    };
    // Usable host factors round to the nearest zoom and stop at 3: 2.4 gives 2, 2.6 gives 3, 5
    // gives 3. A factor of 100 is not held at 3 but ignored, leaving 1.
    const Case cases[] = {
        {nullptr, std::nullopt, 1}, {"2", std::nullopt, 2}, {"3", 2.0f, 3}, {"1", 3.0f, 1},
        {nullptr, 2.0f, 2}, {nullptr, 2.4f, 2}, {nullptr, 2.6f, 3}, {nullptr, 1.25f, 1}, {nullptr, 5.0f, 3},
        // Bad overrides fall back to the host's factor.
        {"0", 2.0f, 2}, {"-1", 3.0f, 3}, {"nan", 2.0f, 2}, {"100", 3.0f, 3}, {"big", 2.0f, 2}, {"", 3.0f, 3},
        // Bad host factors fall back to the next source: the override's absence leaves 1 here.
        {nullptr, 0.0f, 1}, {nullptr, -2.0f, 1}, {nullptr, kNaN, 1}, {nullptr, 100.0f, 1},
        {nullptr, std::numeric_limits<float>::infinity(), 1}, {"2", kNaN, 2},
        {"two", -3.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "override " << (c.override ? c.override : "(unset)") << ", host "
                                          << (c.host ? std::to_string(*c.host) : "(none)"));
        // Declared before the plugin, so the variable is in place when the plugin is constructed
        // and until it is destroyed.
        ScopedEnv env("KRAVNIK_UI_SCALE", c.override);
        Plugin p;
        if (c.host) {
            EXPECT_EQ(sendHostScale(p, *c.host), 1);
        }
        const testhost::EditorRect before = p->editGetRect();
        ASSERT_NE(before.rect, nullptr);
        EXPECT_EQ(before.rect->right, kW * c.zoom);
        EXPECT_EQ(before.rect->bottom, kH * c.zoom);
        p.openHeadless();
        EXPECT_EQ(p.access().zoom(p.effect()), c.zoom);
        // The same rectangle is handed out before and after the open, so the pointer taken earlier
        // stays valid and the next line reads its current contents.
        EXPECT_EQ(p->editGetRect().rect, before.rect);
        EXPECT_EQ(before.rect->right, kW * c.zoom);
        // Never a broken window: the whole panel, zoomed.
        EXPECT_EQ(windowImage(p), repeated(p.pixels(), c.zoom));
    }
}

TEST(ZoomChoice, AFactorSentWhileOpenCountsFromTheNextOpen) {
    ScopedEnv env("KRAVNIK_UI_SCALE", nullptr);
    Plugin p;
    p.openHeadless();
    ASSERT_EQ(p.access().zoom(p.effect()), 1);
    EXPECT_EQ(sendHostScale(p, 2.0f), 1);
    EXPECT_EQ(p->editGetRect().rect->right, kW);
    EXPECT_EQ(p.access().zoom(p.effect()), 1);
    p->editClose();
    // Closing is enough for the pending factor to show in the reported size; the reopen then uses
    // it.
    EXPECT_EQ(p->editGetRect().rect->right, kW * 2);
    p.openHeadless();
    EXPECT_EQ(p.access().zoom(p.effect()), 2);
    // Other vendor requests are not a scale.
    EXPECT_EQ(p->dispatch(vst::effVendorSpecific, kHostScaleIndex, 0, nullptr, 3.0f), 0);
    EXPECT_EQ(p->dispatch(vst::effVendorSpecific, 0, kHostScaleValue, nullptr, 3.0f), 0);
    p->editClose();
    // The refused requests carried 3, so a size still at 2x shows that they left the earlier
    // factor in place.
    EXPECT_EQ(p->editGetRect().rect->right, kW * 2);
}

TEST(ZoomedSnapshot, BufferSizeAsksForTheZoom) {
    Plugin p;
    p->setParameter(6, 0.2f);
    Image one(static_cast<std::size_t>(kW) * kH);
    ASSERT_EQ(p.access().snapshot(p.effect(), one.data(), kW, kH), 1);
    for (int zoom = 2; zoom <= 3; ++zoom) {
        Image zoomed(static_cast<std::size_t>(kW * zoom) * kH * zoom);
        ASSERT_EQ(p.access().snapshot(p.effect(), zoomed.data(), kW * zoom, kH * zoom), 1) << zoom;
        for (std::uint32_t& pixel : zoomed) pixel &= 0xFFFFFF;
        // Masking again on the second pass changes nothing, and the comparison with the open
        // editor further down relies on it having been done.
        for (std::uint32_t& pixel : one) pixel &= 0xFFFFFF;
        EXPECT_EQ(zoomed, repeated(one, zoom)) << zoom;
        EXPECT_EQ(p.access().zoom(p.effect()), 0) << "closed again";
    }
    // An open editor at 1x gives its panel zoomed too.
    p.openHeadless();
    Image open2(static_cast<std::size_t>(kW * 2) * kH * 2);
    ASSERT_EQ(p.access().snapshot(p.effect(), open2.data(), kW * 2, kH * 2), 1);
    for (std::uint32_t& pixel : open2) pixel &= 0xFFFFFF;
    EXPECT_EQ(open2, repeated(one, 2));
    Image wrong(static_cast<std::size_t>(kW * 4) * kH * 4);
    // Both sides must be the same multiple of the panel, from 1 to 3. The buffer is as large as
    // the largest size tried, 4x, so it has room for each of them even if one were drawn.
    const std::pair<int, int> sizes[] = {{kW + 1, kH}, {kW * 2, kH}, {kW * 4, kH * 4}, {0, 0}, {-kW, -kH}};
    for (const auto& [w, h] : sizes) EXPECT_EQ(p.access().snapshot(p.effect(), wrong.data(), w, h), 0) << w << " x " << h;
}

}  // namespace
