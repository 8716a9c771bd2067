// The editor's view in a real X window (run under xvfb-run): embedded in the host's window at
// the panel's size, idled by the host's run-loop timer, showing what the VST 2 panel shows for
// the same values, its lamps lit by the audio, a knob drag reported as one edit gesture; a
// parent that is no window is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ScopedEnv.h"
#include "Vst3Fixture.h"
#include "X11Window.h"
#include "XTestDrag.h"

using namespace vst3test;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 237;
// The parent's place on the screen. Pixel reads are relative to the window and ignore it, while
// the simulated mouse needs screen coordinates and adds it.
constexpr int kParentX = 40;
constexpr int kParentY = 30;

// The view is reference counted, so the smart pointer gives its reference back with release()
// instead of deleting the object.
struct ViewReleaser {
    void operator()(vst3::IPlugView* view) const { view->release(); }
};
using ViewPtr = std::unique_ptr<vst3::IPlugView, ViewReleaser>;

class Vst3View : public ::testing::Test {
protected:
    // The frame is set before any test attaches the view, because attaching registers the view's
    // timer with that frame.
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        parent = x11test::openParent(display, kParentX, kParentY, kWidth, kHeight);
        plugin = newPlugin(true, 512);
        view.reset(plugin->controller()->createView("editor"));
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
    }
    // GoogleTest runs this even when SetUp stopped at a failed assertion, so the view and the
    // display may still be null. The order matters: the view goes first, then the instance it came
    // from, then the window it was embedded in, and the display connection last.
    void TearDown() override {
        if (view != nullptr) {
            view->removed();
            view->setFrame(nullptr);
        }
        view.reset();
        plugin.reset();
        if (display == nullptr) return;
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    // No host event loop runs in these tests, so the view's timer fires only when a test calls
    // runTimers. This calls it about every 5 ms until the time is up.
    void idleFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            frame.runTimers();
            std::this_thread::sleep_for(5ms);
        }
    }
    // Reads from the parent window, so it returns what the embedded panel has really drawn there.
    // The panel fills the parent, so the coordinates are also panel coordinates.
    std::vector<std::uint32_t> shown(int left = 0, int top = 0, int width = kWidth, int height = kHeight) {
        return x11test::pixels(display, parent, left, top, width, height);
    }
    // X11 windows are plain numbers, so the pointer argument carries the window ID itself and not
    // an address.
    vst3::tresult attach() {
        return view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                              vst3::kPlatformTypeX11EmbedWindowID);
    }

    // Fixes the scale at 1, so the 512 by 237 size holds whatever the environment says. It is set
    // before SetUp creates the plug-in and, as the first member, restored after the others are
    // gone.
    moduletest::ScopedEnv zoom{"KRAVNIK_UI_SCALE", "1"};
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<vst3host::Plugin> plugin;
    vst3host::PlugFrame frame;
    ViewPtr view;
};

}  // namespace

TEST_F(Vst3View, EmbedsThePanelAtItsSizeAndIdlesFromTheHostsTimer) {
    EXPECT_EQ(view->isPlatformTypeSupported(vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(vst3::kPlatformTypeHWND), vst3::kResultFalse);
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    EXPECT_EQ(size.right - size.left, kWidth);
    EXPECT_EQ(size.bottom - size.top, kHeight);
    ASSERT_EQ(attach(), vst3::kResultOk);
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_GE(frame.timers[0].milliseconds, 15u);
    EXPECT_LE(frame.timers[0].milliseconds, 70u);
    idleFor(150ms);

    // What the VST 2 module's panel shows for program 0.
    moduletest::Plugin reference;
    std::vector<std::uint32_t> expected(kWidth * kHeight);
    // The return value 1 means the snapshot was taken; without this check, a buffer full of zeros
    // could be taken for the expected picture.
    ASSERT_EQ(reference.access().snapshot(reference.effect(), expected.data(), kWidth, kHeight), 1);
    // Drops the top byte, so that only the 24 colour bits are compared.
    for (auto& p : expected) p &= 0xFFFFFF;
    EXPECT_EQ(shown(), expected);

    ASSERT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_TRUE(frame.timers.empty());
}

TEST_F(Vst3View, AHostsScaleFactorOfTwoOpensThePanelAtTwiceItsSize) {
    // The view was created under the fixture's setting of 1; this replaces that setting before the
    // host's factor arrives. The expected size is then 1024 by 474.
    moduletest::ScopedEnv noOverride{"KRAVNIK_UI_SCALE", nullptr};
    void* object = nullptr;
    ASSERT_EQ(view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.id(), &object), vst3::kResultOk);
    auto* scale = static_cast<vst3::IPlugViewContentScaleSupport*>(object);
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), vst3::kResultOk);
    // queryInterface handed out a reference of its own, which is returned here; the view stays
    // alive through the fixture's pointer.
    scale->release();
    vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
    EXPECT_EQ(size.right, 2 * kWidth);
    EXPECT_EQ(size.bottom, 2 * kHeight);
}

TEST_F(Vst3View, TheLampsLightAsTheAudioRuns) {
    ASSERT_EQ(attach(), vst3::kResultOk);
    idleFor(100ms);
    // The cutoff oscillator's lamp of program 0 (1/8 bar at 120 BPM: a quarter second).
    const std::vector<std::uint32_t> dark = shown(18 + 83, 70, 13, 13);
    moduletest::Stereo input = moduletest::testSignal(512, 3);
    moduletest::Stereo output(512);
    bool lit = false;
    for (int block = 0; block < 60 && !lit; ++block) {
        // At 120 BPM two quarters pass per second, so the block's start time in seconds is doubled
        // to get the musical position.
        vst3::ProcessContext context = vst3host::playingContext(kRate, 120.0, block * 512 / kRate * 2.0);
        ASSERT_EQ(plugin->process(input.ptrs(), output.ptrs(), 512, nullptr, &context), vst3::kResultOk);
        frame.runTimers();
        // Any changed pixel in the lamp's 13 by 13 square counts as lit, and the loop then stops
        // early.
        lit = shown(18 + 83, 70, 13, 13) != dark;
    }
    EXPECT_TRUE(lit);
}

TEST_F(Vst3View, AKnobDragIsOneEditGestureToTheHost) {
    ASSERT_EQ(attach(), vst3::kResultOk);
    vst3host::ParameterChanges zero;
    // Puts the knob at a known start, so the drag's first and last values can be checked exactly.
    zero.add(kSampleRate, 0, 0.0);
    moduletest::Stereo io(64);
    ASSERT_EQ(plugin->process(io.ptrs(), io.ptrs(), 64, &zero), vst3::kResultOk);
    idleFor(100ms);
    // Forgets edits reported before the drag, so that the list holds this gesture alone.
    plugin->handler().edits.clear();
    std::atomic<bool> done{false};
    // The drag runs on its own thread because this one has to keep the view's timer going
    // meanwhile. The knob at 49, 89 in the panel is at 89, 119 on the screen.
    std::thread mouse(dragUpThroughXTest, kParentX + 49, kParentY + 89, std::ref(done));
    while (!done.load()) {
        frame.runTimers();
        std::this_thread::sleep_for(5ms);
    }
    mouse.join();
    // Gives the view time to handle mouse events that arrived after the last timer run, such as
    // the button's release.
    idleFor(50ms);
    const std::vector<vst3host::Edit>& edits = plugin->handler().edits;
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), (vst3host::Edit{vst3host::Edit::Kind::begin, kSampleRate, 0.0}));
    EXPECT_EQ(edits.back(), (vst3host::Edit{vst3host::Edit::Kind::end, kSampleRate, 0.0}));
    // Checks everything between the begin and the end; the begin, at least one change and the end
    // make up the minimum of three.
    for (std::size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i].kind, vst3host::Edit::Kind::perform);
        EXPECT_EQ(edits[i].id, static_cast<vst3::ParamID>(kSampleRate));
    }
    EXPECT_NEAR(edits[edits.size() - 2].value, 0.5, 1e-5);
    EXPECT_NEAR(plugin->controller()->getParamNormalized(kSampleRate), 0.5, 1e-5);
}

TEST_F(Vst3View, AParentThatIsNoWindowIsRefused) {
    // An ID no window has, and the wrong platform type for a real one.
    EXPECT_NE(view->attached(reinterpret_cast<void*>(std::uintptr_t{0x7FFFFF0}), vst3::kPlatformTypeX11EmbedWindowID),
              vst3::kResultOk);
    // A failed attach must not leave a timer behind with the host's run loop.
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_NE(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), vst3::kPlatformTypeHWND),
              vst3::kResultOk);
    EXPECT_NE(view->attached(nullptr, vst3::kPlatformTypeX11EmbedWindowID), vst3::kResultOk);
    // The view still opens in a real window afterwards.
    EXPECT_EQ(attach(), vst3::kResultOk);
}
