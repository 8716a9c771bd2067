// The filter strip through the module: which key a click row toggles, the four automated
// switch values per click and the composed key images.
#include "PanelFixture.h"

using paneltest::Plugin;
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
        p.host.calls().clear();
        p.click(kStripLeft + 20, kStripTop + c.row, c.buttons);
        std::vector<HostEvent> expected;
        for (int i = 1; i <= 4; ++i) expected.push_back({HostEventKind::automate, i, i == c.toggled ? 1.0f : 0.0f});
        EXPECT_EQ(p.events(), expected) << "row " << c.row;
        // A second click on the same row switches it off again.
        p.click(kStripLeft + 20, kStripTop + c.row, c.buttons);
        EXPECT_EQ(p.instance->getParameter(c.toggled), 0.0f) << "row " << c.row;
    }
}

TEST(FilterStrip, KeysShowTheStateOfTheKeyAbove) {
    Plugin p;
    p.openHeadless();
    // Low and high pressed (0.3 counts as pressed too), band and slope released.
    p.set(1, 1.0f);
    p.set(2, 0.0f);
    p.set(3, 0.3f);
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

}  // namespace
