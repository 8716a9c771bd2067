// The filter strip through the module: which key a click row toggles, the four automated
// switch values per click and the composed key images.
#include "PanelFixture.h"

#include <cmath>

using moduletest::Plugin;
using testhost::HostEvent;
using testhost::HostEventKind;

namespace {

constexpr int kStripLeft = 440;
constexpr int kStripTop = 66;

TEST(FilterStrip, ClickRowsToggleTheirKeyAndSendAllFour) {
    struct Case {
        int row;
        int buttons;
        int toggled;  // parameter 1 low, 2 band, 3 high, 4 slope
    };
    const Case cases[] = {
        {0, kKravnikLeft, 1},  {24, kKravnikLeft, 1},  {25, kKravnikLeft, 2},  {49, kKravnikLeft, 2},
        {50, kKravnikLeft, 3}, {74, kKravnikLeft, 3},  {75, kKravnikLeft, 4},  {107, kKravnikLeft, 4},
        {30, kKravnikRight, 2}, {60, kKravnikMiddle, 3},
    };
    for (const Case& c : cases) {
        Plugin p;
        p.openHeadless();
        for (int i = 1; i <= 4; ++i) p.set(i, 0.0f);
        p.host().calls().clear();
        p.click(kStripLeft + 20, kStripTop + c.row, c.buttons);
        std::vector<HostEvent> expected;
        for (int i = 1; i <= 4; ++i) expected.push_back({HostEventKind::automate, i, i == c.toggled ? 1.0f : 0.0f});
        EXPECT_EQ(p.events(), expected) << "row " << c.row;
        // A second click on the same row switches it off again.
        p.click(kStripLeft + 20, kStripTop + c.row, c.buttons);
        EXPECT_EQ(p->getParameter(c.toggled), 0.0f) << "row " << c.row;
    }
}

TEST(FilterStrip, KeysShowTheStateOfTheKeyAbove) {
    Plugin p;
    p.openHeadless();
    // Low and high pressed, band and slope released.
    p.set(1, 1.0f);
    p.set(2, 0.0f);
    p.set(3, 0.5f);
    p.set(4, 0.0f);
    const PixelBuffer low = paneltest::bitmap(130);
    const PixelBuffer band = paneltest::bitmap(131);
    const PixelBuffer high = paneltest::bitmap(132);
    const PixelBuffer slope = paneltest::bitmap(133);
    // Each key is visible down to where the next one starts; the slope key to the bottom.
    EXPECT_TRUE(paneltest::showsBlock(p, kStripLeft, kStripTop, low, 0, 37, 44, 25));          // image 1
    EXPECT_TRUE(paneltest::showsBlock(p, kStripLeft, kStripTop + 25, band, 0, 2 * 37, 44, 25)); // image 2
    EXPECT_TRUE(paneltest::showsBlock(p, kStripLeft, kStripTop + 50, high, 0, 1 * 37, 44, 25)); // image 1
    EXPECT_TRUE(paneltest::showsBlock(p, kStripLeft, kStripTop + 75, slope, 0, 2 * 33, 44, 33)); // image 2
    EXPECT_FALSE(paneltest::showsBlock(p, kStripLeft, kStripTop + 25, band, 0, 0, 44, 25));
}

// A button is drawn pressed exactly when the engine has it on (from 0.5 up, as the host text
// says), so a click on another button sends what the panel showed.
TEST(FilterStrip, ButtonsShowWhatTheEngineHasOnAndClicksSendIt) {
    struct Case {
        float value;
        bool on;
    };
    const Case cases[] = {
        {0.0f, false}, {0.3f, false}, {std::nextafter(0.5f, 0.0f), false}, {NAN, false}, {-1.0f, false},
        {0.5f, true},  {0.7f, true},  {1.0f, true},                       {1.5f, true},
    };
    const PixelBuffer high = paneltest::bitmap(132);
    const PixelBuffer slope = paneltest::bitmap(133);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "high-pass at " << c.value);
        Plugin p;
        p.openHeadless();
        for (int i = 1; i <= 4; ++i) p.set(i, 0.0f);
        p.set(3, c.value);
        EXPECT_EQ(p->parameterDisplay(3), c.on ? "On" : "Off");
        // The high key shows its own state, the slope key below it the state of the key above.
        EXPECT_TRUE(paneltest::showsBlock(p, kStripLeft, kStripTop + 50, high, 0, (c.on ? 1 : 0) * 37, 44, 25));
        EXPECT_TRUE(paneltest::showsBlock(p, kStripLeft, kStripTop + 75, slope, 0, (c.on ? 2 : 0) * 33, 44, 33));
        p.host().calls().clear();
        p.click(kStripLeft + 20, kStripTop + 10, kKravnikLeft);  // low
        const std::vector<HostEvent> expected = {{HostEventKind::automate, 1, 1.0f},
                                                 {HostEventKind::automate, 2, 0.0f},
                                                 {HostEventKind::automate, 3, c.on ? 1.0f : 0.0f},
                                                 {HostEventKind::automate, 4, 0.0f}};
        EXPECT_EQ(p.events(), expected);
    }
}

}  // namespace
