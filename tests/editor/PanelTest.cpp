// The panel's life through the module: the window rectangle, open and close, lamps, the about
// picture, changes while closed, ignored indices and idle calls that have nothing to draw.
#include "PanelFixture.h"

#include <vector>

using moduletest::Plugin;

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
        p->processReplacing(inputs, outputs, kFrames);
    }
}

TEST(PanelWindow, RectIsThereBeforeOpenAndStaysPut) {
    Plugin p;
    const testhost::EditorRect before = p->editGetRect();
    ASSERT_EQ(before.answer, 1);
    ASSERT_NE(before.rect, nullptr);
    EXPECT_EQ(before.rect->right - before.rect->left, 512);
    EXPECT_EQ(before.rect->bottom - before.rect->top, 237);
    EXPECT_NE(p->effect()->flags & vst::effFlagsHasEditor, 0);
    p->editIdle();  // before any open: nothing to do
    EXPECT_EQ(p.access().pixels(p.effect()), nullptr);
    EXPECT_EQ(p->editOpen(nullptr), 1);
    EXPECT_EQ(p->editGetRect().rect, before.rect);
    EXPECT_EQ(p.access().width(p.effect()), 512);
    EXPECT_EQ(p.access().height(p.effect()), 237);
}

TEST(PanelWindow, OpenAndCloseManyTimes) {
    Plugin p;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(p->editOpen(nullptr), 1);
        if (i % 2 == 0) {
            ASSERT_EQ(p->editOpen(nullptr), 1);  // again without a close
        }
        p->editIdle();
        ASSERT_NE(p.access().pixels(p.effect()), nullptr);
        p->editClose();
        p->editIdle();  // after close: nothing to do
        ASSERT_EQ(p.access().pixels(p.effect()), nullptr);
    }
}

TEST(PanelWindow, IdleWithNothingChangedDrawsNothing) {
    Plugin p;
    p.openHeadless();
    const long drawn = p.access().drawCount(p.effect());
    EXPECT_GE(drawn, 60);  // the first idle drew the whole panel
    p->editIdle();
    EXPECT_EQ(p.access().drawCount(p.effect()), drawn);
    p.set(7, 0.25f);  // one knob and its readout
    EXPECT_EQ(p.access().drawCount(p.effect()), drawn + 2);
}

TEST(PanelWindow, ForeignIndicesAndKeysChangeNothing) {
    Plugin p;
    p.openHeadless();
    const auto shown = p.pixels();
    const long drawn = p.access().drawCount(p.effect());
    for (int index : {-1, 30, 31, 1000}) p.set(index, 0.7f);
    EXPECT_EQ(p.dispatchKey(), 0);
    p->editIdle();
    EXPECT_EQ(p.pixels(), shown);
    EXPECT_EQ(p.access().drawCount(p.effect()), drawn);
}

TEST(PanelWindow, ChangeWhileClosedShowsAtNextOpen) {
    Plugin changedWhileClosed;
    changedWhileClosed.openHeadless();
    changedWhileClosed->editClose();
    changedWhileClosed->setParameter(7, 0.5f);
    changedWhileClosed->setParameter(2, 0.0f);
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
    p->setSampleRate(44100.0f);
    p->mainsChanged(true);
    p.openHeadless();
    for (int lamp = 0; lamp < 5; ++lamp) EXPECT_TRUE(lampDark(p, lamp)) << lamp;
    p->setParameter(10, 0.8f);  // oscillator 0 free-running, 0.36 cycles per update
    processSeconds(p, 0.1f);
    p->editIdle();
    EXPECT_TRUE(lampLit(p, 0));
    EXPECT_TRUE(lampDark(p, 1));
    p->setParameter(10, 0.0f);  // 32 bars: no wrap for a long while
    processSeconds(p, 0.5f);
    p->editIdle();
    EXPECT_TRUE(lampDark(p, 0));
}

TEST(PanelAbout, PictureBlocksOtherClicksUntilClicked) {
    Plugin p;
    p.openHeadless();
    const auto panel = p.pixels();
    const float resonance = p->getParameter(7);
    const float dryWet = p->getParameter(0);
    const PixelBuffer about = paneltest::bitmap(kAboutBitmap);
    p.click(20, 20, kKravnikLeft);
    EXPECT_TRUE(paneltest::showsBlock(p, 74, 18, about, 0, 0, 364, 201));
    p.host().calls().clear();
    p.click(463, 190, kKravnikLeft | kKravnikControl);  // the dry/wet knob, outside the picture
    p.click(462, 120, kKravnikLeft);                     // the filter strip
    EXPECT_TRUE(p.events().empty());
    EXPECT_EQ(p->getParameter(0), dryWet);
    p.set(7, resonance == 0.9f ? 0.1f : 0.9f);  // a knob under the picture moves; the picture stays on top
    EXPECT_TRUE(paneltest::showsBlock(p, 74, 18, about, 0, 0, 364, 201));
    p.set(7, resonance);
    p.click(200, 100, kKravnikLeft);  // on the picture: it goes and the panel is whole again
    EXPECT_EQ(p.pixels(), panel);
    p.click(463, 190, kKravnikLeft | kKravnikControl);
    EXPECT_EQ(p->getParameter(0), 0.5f);
}

}  // namespace
