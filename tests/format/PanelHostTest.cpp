// The layer's panel host without a window: the size it tells an adapter before and after
// opening at a host's scale factor, and the values it holds for the panel.
#include <gtest/gtest.h>

#include <vector>

#include "FactoryPrograms.h"
#include "PanelHost.h"
#include "ScopedEnv.h"

namespace {

struct Heard final : PanelHost::Listener {
    std::vector<int> calls;
    void valueEdited(std::int32_t index, float) override { calls.push_back(index); }
    void gestureBegan(std::int32_t index) override { calls.push_back(100 + index); }
    void gestureEnded(std::int32_t index) override { calls.push_back(200 + index); }
    void resizeRequested(int width, int) override { calls.push_back(width); }
};

struct Scale {
    float factor;
    int zoom;
};

class PanelHostScale : public ::testing::TestWithParam<Scale> {};

TEST_P(PanelHostScale, SizeIsThePanelAtTheFactorsZoom) {
    const moduletest::ScopedEnv noOverride("KRAVNIK_UI_SCALE", nullptr);
    const moduletest::ScopedEnv noDensity("GDK_SCALE", nullptr);
    const moduletest::ScopedEnv noDisplay("DISPLAY", nullptr);
    Heard heard;
    auto panel = PanelHost::create(heard);
    panel->setScaleFactor(GetParam().factor);
    const PanelSize before = panel->size();
    EXPECT_EQ(before.width, 512 * GetParam().zoom);
    EXPECT_EQ(before.height, 237 * GetParam().zoom);
    EXPECT_FALSE(panel->open(0));  // no window: it draws headless
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->window(), 0u);
    EXPECT_EQ(panel->zoom(), GetParam().zoom);
    EXPECT_EQ(panel->size().width, before.width);
    panel->idle();
    panel->close();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(panel->zoom(), 0);
    EXPECT_TRUE(heard.calls.empty());  // a headless open asks the host for nothing
}

INSTANTIATE_TEST_SUITE_P(Factors, PanelHostScale,
                         ::testing::Values(Scale{0.0f, 1}, Scale{1.0f, 1}, Scale{2.0f, 2}, Scale{2.6f, 3},
                                           Scale{5.0f, 3}, Scale{-1.0f, 1}));

TEST(PanelHost, HoldsProgramZerosValuesUntilTheHostReportsOthers) {
    Heard heard;
    auto panel = PanelHost::create(heard);
    for (std::int32_t i = 0; i < kNumParams; ++i) EXPECT_EQ(panel->value(i), factoryPrograms[0].values[i]) << i;
    panel->setValue(kCutoff, 0.125f);
    panel->setValue(kNumParams, 0.5f);  // no such parameter
    panel->setValue(-1, 0.5f);
    panel->setLamp(kNumLamps, 1.0f);  // no such lamp
    panel->setLamp(0, 1.0f);
    EXPECT_EQ(panel->value(kCutoff), 0.125f);
    EXPECT_EQ(panel->value(kNumParams), 0.0f);
    panel->open(0);
    panel->idle();
    EXPECT_EQ(panel->value(kCutoff), 0.125f);
    EXPECT_TRUE(heard.calls.empty());  // the host's own values are not sent back
}

}  // namespace
