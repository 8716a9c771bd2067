// The panel's life through the module: the window rectangle, open and close, lamps, the about
// picture, changes while closed, ignored indices and idle calls that have nothing to draw.
#include "PanelFixture.h"

#include <vector>

using paneltest::Plugin;

namespace {

constexpr int kLampBitmap = 129;
constexpr int kAboutBitmap = 137;

bool lampLit(const Plugin& p, int lamp) {
    const PixelBuffer strip = paneltest::bitmap(kLampBitmap);
    return paneltest::showsBlock(p, 18 + 83 * lamp, 70, strip, 0, 13, 13, 13);
}

bool lampDark(const Plugin& p, int lamp) {
    const PixelBuffer strip = paneltest::bitmap(kLampBitmap);
    return paneltest::showsBlock(p, 18 + 83 * lamp, 70, strip, 0, 0, 13, 13);
}

void processSeconds(Plugin& p, float seconds) {
    constexpr int kFrames = 512;
    std::vector<float> in(kFrames, 0.0f), outL(kFrames), outR(kFrames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    for (int done = 0; done < static_cast<int>(seconds * 44100.0f); done += kFrames) {
        p.instance->processReplacing(inputs, outputs, kFrames);
    }
}

TEST(PanelWindow, RectIsThereBeforeOpenAndStaysPut) {
    Plugin p;
    const testhost::EditorRect before = p.instance->editGetRect();
    ASSERT_EQ(before.answer, 1);
    ASSERT_NE(before.rect, nullptr);
    EXPECT_EQ(before.rect->right - before.rect->left, 512);
    EXPECT_EQ(before.rect->bottom - before.rect->top, 237);
    EXPECT_NE(p.instance->effect()->flags & vst::effFlagsHasEditor, 0);
    p.instance->editIdle();  // before any open: nothing to do
    EXPECT_EQ(p.access->pixels(p.fx()), nullptr);
    EXPECT_EQ(p.instance->editOpen(nullptr), 1);
    EXPECT_EQ(p.instance->editGetRect().rect, before.rect);
    EXPECT_EQ(p.access->width(p.fx()), 512);
    EXPECT_EQ(p.access->height(p.fx()), 237);
}

TEST(PanelWindow, OpenAndCloseManyTimes) {
    Plugin p;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(p.instance->editOpen(nullptr), 1);
        if (i % 2 == 0) {
            ASSERT_EQ(p.instance->editOpen(nullptr), 1);  // again without a close
        }
        p.instance->editIdle();
        ASSERT_NE(p.access->pixels(p.fx()), nullptr);
        p.instance->editClose();
        p.instance->editIdle();  // after close: nothing to do
        ASSERT_EQ(p.access->pixels(p.fx()), nullptr);
    }
}

TEST(PanelWindow, IdleWithNothingChangedDrawsNothing) {
    Plugin p;
    p.openHeadless();
    const long drawn = p.access->drawCount(p.fx());
    EXPECT_GE(drawn, 60);  // the first idle drew the whole panel
    p.instance->editIdle();
    EXPECT_EQ(p.access->drawCount(p.fx()), drawn);
    p.set(7, 0.25f);  // one knob and its readout
    EXPECT_EQ(p.access->drawCount(p.fx()), drawn + 2);
}

TEST(PanelWindow, ForeignIndicesAndKeysChangeNothing) {
    Plugin p;
    p.openHeadless();
    const auto shown = p.pixels();
    const long drawn = p.access->drawCount(p.fx());
    for (int index : {-1, 30, 31, 1000}) p.set(index, 0.7f);
    EXPECT_EQ(p.dispatchKey(), 0);
    p.instance->editIdle();
    EXPECT_EQ(p.pixels(), shown);
    EXPECT_EQ(p.access->drawCount(p.fx()), drawn);
}

TEST(PanelWindow, ChangeWhileClosedShowsAtNextOpen) {
    Plugin changedWhileClosed;
    changedWhileClosed.openHeadless();
    changedWhileClosed.instance->editClose();
    changedWhileClosed.instance->setParameter(7, 0.5f);
    changedWhileClosed.instance->setParameter(2, 0.0f);
    changedWhileClosed.openHeadless();

    Plugin changedWhileOpen;
    changedWhileOpen.openHeadless();
    const auto before = changedWhileOpen.pixels();
    changedWhileOpen.set(7, 0.5f);
    changedWhileOpen.set(2, 0.0f);
    EXPECT_NE(changedWhileOpen.pixels(), before);
    EXPECT_EQ(changedWhileClosed.pixels(), changedWhileOpen.pixels());
}

TEST(PanelLamps, LitOnAWrapAndDarkAfterTheHold) {
    Plugin p;
    p.instance->setSampleRate(44100.0f);
    p.instance->mainsChanged(true);
    p.openHeadless();
    for (int lamp = 0; lamp < 5; ++lamp) EXPECT_TRUE(lampDark(p, lamp)) << lamp;
    p.instance->setParameter(10, 0.8f);  // oscillator 0 free-running, 0.36 cycles per update
    processSeconds(p, 0.1f);
    p.instance->editIdle();
    EXPECT_TRUE(lampLit(p, 0));
    EXPECT_TRUE(lampDark(p, 1));
    p.instance->setParameter(10, 0.0f);  // 32 bars: no wrap for a long while
    processSeconds(p, 0.5f);
    p.instance->editIdle();
    EXPECT_TRUE(lampDark(p, 0));
}

TEST(PanelAbout, PictureBlocksOtherClicksUntilClicked) {
    Plugin p;
    p.openHeadless();
    const auto panel = p.pixels();
    const float resonance = p.instance->getParameter(7);
    const float dryWet = p.instance->getParameter(0);
    const PixelBuffer about = paneltest::bitmap(kAboutBitmap);
    p.click(20, 20, kKravnikLeft);
    EXPECT_TRUE(paneltest::showsBlock(p, 74, 18, about, 0, 0, 364, 201));
    p.host.calls().clear();
    p.click(463, 190, kKravnikLeft | kKravnikControl);  // the dry/wet knob, outside the picture
    p.click(462, 120, kKravnikLeft);                     // the filter strip
    EXPECT_TRUE(p.events().empty());
    EXPECT_EQ(p.instance->getParameter(0), dryWet);
    p.set(7, resonance == 0.9f ? 0.1f : 0.9f);  // a knob under the picture moves; the picture stays on top
    EXPECT_TRUE(paneltest::showsBlock(p, 74, 18, about, 0, 0, 364, 201));
    p.set(7, resonance);
    p.click(200, 100, kKravnikLeft);  // on the picture: it goes and the panel is whole again
    EXPECT_EQ(p.pixels(), panel);
    p.click(463, 190, kKravnikLeft | kKravnikControl);
    EXPECT_EQ(p.instance->getParameter(0), 0.5f);
}

}  // namespace
