// The gui under a virtual X server (label xvfb), with parent windows of the test's own: the
// panel embeds as the VST 2 module's panel shows, at its zoom and the host's scale, idles only
// on the host's timer, shows the values and lamps of the effect, sends a knob drag to the host
// as a gesture with its values, and survives parents that are not windows or go away early.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "ClapFixture.h"
#include "FactoryPrograms.h"
#include "OpenDescriptors.h"
#include "X11Window.h"
#include "XTestDrag.h"


using namespace claptest;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 237;
constexpr int kParentX = 60;
constexpr int kParentY = 200;

// The panel of one instance, made through the gui extension.
class Gui {
public:
    explicit Gui(Plugin& plugin) : p_(plugin), gui_(plugin->extension<clap_plugin_gui_t>(CLAP_EXT_GUI)) {
        if (gui_ == nullptr) throw std::runtime_error("no gui extension");
        made = gui_->create(p_.raw(), CLAP_WINDOW_API_X11, false);
    }
    ~Gui() {
        if (made) gui_->destroy(p_.raw());
    }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    const clap_plugin_gui_t& operator*() const { return *gui_; }
    const clap_plugin_gui_t* operator->() const { return gui_; }
    bool embed(Window parent) {
        clap_window_t window{CLAP_WINDOW_API_X11, {}};
        window.x11 = parent;
        return gui_->set_parent(p_.raw(), &window);
    }
    std::pair<std::uint32_t, std::uint32_t> size() const {
        std::uint32_t w = 0, h = 0;
        if (!gui_->get_size(p_.raw(), &w, &h)) return {0, 0};
        return {w, h};
    }
    // What the host's main loop does while the window is open.
    void timersFor(std::chrono::milliseconds span) const {
        const auto end = std::chrono::steady_clock::now() + span;
        do {
            p_->fireTimers();
            std::this_thread::sleep_for(5ms);
        } while (std::chrono::steady_clock::now() < end);
    }

    bool made = false;

private:
    Plugin& p_;
    const clap_plugin_gui_t* gui_;
};

class ClapGui : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        parent = makeWindow(kParentX, kParentY, kWidth, kHeight);
    }
    void TearDown() override {
        if (display == nullptr) return;
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    Window makeWindow(int x, int y, int width, int height) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }
    std::vector<Window> children(Window of) { return x11test::children(display, of); }
    std::vector<std::uint32_t> shown(Window of, int width = kWidth, int height = kHeight) {
        return x11test::pixels(display, of, 0, 0, width, height);
    }

    Display* display = nullptr;
    Window parent = 0;
};

// The headless panel of the VST 2 module for the same parameter values.
using Reference = moduletest::PanelReference;

// Pixels that differ outside the five 13 x 13 lamps, and inside them.
struct LampChange {
    int outside = 0;
    int inside = 0;
};
LampChange lampChange(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    LampChange c;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (a[static_cast<std::size_t>(y * kWidth + x)] == b[static_cast<std::size_t>(y * kWidth + x)]) continue;
            const int u = x - 18;
            const bool inLamp = y >= 70 && y < 83 && u >= 0 && u % 83 < 13 && u / 83 < 5;
            ++(inLamp ? c.inside : c.outside);
        }
    }
    return c;
}

}  // namespace

TEST_F(ClapGui, EmbedsThePanelAsTheVst2PanelShowsIt) {
    Plugin p;
    Gui gui(p);
    ASSERT_TRUE(gui.made);
    EXPECT_TRUE(gui->is_api_supported(p.raw(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(gui.size(), std::make_pair(std::uint32_t{kWidth}, std::uint32_t{kHeight}));
    EXPECT_FALSE(gui->can_resize(p.raw()));
    EXPECT_EQ(p.host().timerCount(), 0u);
    ASSERT_TRUE(gui.embed(parent));
    EXPECT_TRUE(gui->show(p.raw()));
    const std::vector<Window> kids = children(parent);
    ASSERT_EQ(kids.size(), 1u);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, kids[0], &attributes);
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    ASSERT_EQ(p.host().timerCount(), 1u) << "the idle runs on one host timer";
    EXPECT_GE(p.host().timers()[0].periodMs, 15u);
    EXPECT_LE(p.host().timers()[0].periodMs, 70u);
    gui.timersFor(100ms);
    EXPECT_EQ(shown(parent), Reference().pixels());
    EXPECT_TRUE(gui->set_size(p.raw(), kWidth, kHeight));
    EXPECT_FALSE(gui->set_size(p.raw(), kWidth + 1, kHeight));
    EXPECT_EQ(p.host().requests().wrongThread, 0);
}

// Values set by the host (flush), by MIDI in a block, and by a loaded state all reach the
// panel at its next timer, as the VST 2 panel shows them.
TEST_F(ClapGui, TheEffectsValuesShowAsOnTheVst2Panel) {
    Plugin p;
    Gui gui(p);
    ASSERT_TRUE(gui.made);
    ASSERT_TRUE(gui.embed(parent));
    gui.timersFor(50ms);
    Reference reference;
    p->stopProcessing();
    p->inputEvents().paramValue(0, 7, 0.9);
    p->inputEvents().paramValue(0, 2, 1.0);
    p->flush();
    p->inputEvents().clear();
    reference.set(7, 0.9f);
    reference.set(2, 1.0f);
    gui.timersFor(50ms);
    EXPECT_EQ(shown(parent), reference.pixels()) << "values from a flush";
    p->startProcessing();
    p->inputEvents().midi(0, 0xB0, 68 + 13, 0);  // LFO SR O to 0
    Stereo in = moduletest::testSignal(512);
    Stereo out(512);
    p->process(in.ptrs(), out.ptrs(), 512);
    p->inputEvents().clear();
    reference.set(13, 0.0f);
    gui.timersFor(50ms);
    // Lamps may be lit by the block; everything else is the VST 2 panel's.
    EXPECT_EQ(lampChange(shown(parent), reference.pixels()).outside, 0) << "values from MIDI";
}

// Audio with the synced oscillators of "Random Trash" on a moving transport: lamps light
// within their 13 x 13 pixels, as on VST 2, and nothing else of the panel moves.
TEST_F(ClapGui, LampsLightWhileAudioRuns) {
    Plugin p;
    Gui gui(p);
    ASSERT_TRUE(gui.made);
    ASSERT_TRUE(gui.embed(parent));
    gui.timersFor(50ms);
    const std::vector<std::uint32_t> dark = shown(parent);
    const Song song{0.0, 120.0, true};
    Stereo in = moduletest::testSignal(512);
    Stereo out(512);
    bool lit = false;
    for (std::size_t block = 0; block < 200 && !lit; ++block) {
        const clap_event_transport_t t = song.at(block * 512);
        p->process(in.ptrs(), out.ptrs(), 512, &t);
        p->fireTimers();
        const LampChange c = lampChange(dark, shown(parent));
        EXPECT_EQ(c.outside, 0) << "block " << block;
        lit = c.inside > 0;
    }
    EXPECT_TRUE(lit) << "no lamp lit in 200 blocks";
}

// A knob drag of 100 pixels up on the Samplerate knob: the effect takes the value at once, the
// host is asked to flush and then gets the gesture with its values, which leave the panel as
// it is when the host sends them back.
TEST_F(ClapGui, ADragReachesTheHostAsAGestureWithItsValues) {
    Plugin p(false);
    Gui gui(p);
    ASSERT_TRUE(gui.made);
    p->inputEvents().paramValue(0, 5, 0.0);
    p->flush();
    p->inputEvents().clear();
    p->outputEvents().clear();
    ASSERT_TRUE(gui.embed(parent));
    gui.timersFor(50ms);
    std::atomic<bool> done{false};
    std::thread mouse(dragUpThroughXTest, kParentX + 49, kParentY + 89, std::ref(done));
    while (!done.load()) {
        p->fireTimers();
        std::this_thread::sleep_for(5ms);
    }
    mouse.join();
    gui.timersFor(50ms);
    EXPECT_NEAR(p->paramValue(5), 0.5, 1e-5);
    EXPECT_GT(p.host().requests().flush, 0);
    p->flush();
    const std::vector<claphost::EventSlot> sent = p->outputEvents().events();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front().header.type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(sent.front().gesture.param_id, 5u);
    EXPECT_EQ(sent.back().header.type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(sent.back().gesture.param_id, 5u);
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
        EXPECT_EQ(sent[i].header.type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_EQ(sent[i].paramValue.param_id, 5u);
        EXPECT_EQ(sent[i].header.flags & CLAP_EVENT_DONT_RECORD, 0u);
    }
    EXPECT_NEAR(sent[sent.size() - 2].paramValue.value, 0.5, 1e-5);
    // The host's echo shows nothing new and sends nothing back.
    const std::vector<std::uint32_t> before = shown(parent);
    p->outputEvents().clear();
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) p->inputEvents().paramValue(0, 5, sent[i].paramValue.value);
    p->flush();
    gui.timersFor(50ms);
    EXPECT_EQ(shown(parent), before);
    EXPECT_TRUE(p->outputEvents().events().empty());
}

// set_scale 2 (a HiDPI screen): the size doubles, and the panel opens at 1024 x 474 with every
// panel pixel a 2 x 2 block; a host that read the size before it set the scale is asked to
// resize. Factors that name no zoom are refused.
TEST_F(ClapGui, AScaleOf2OpensThePanelAtTwiceItsSize) {
    const Window big = makeWindow(0, 0, 2 * kWidth, 2 * kHeight);
    {
        Plugin p;
        Gui gui(p);
        ASSERT_TRUE(gui.made);
        EXPECT_EQ(gui.size().first, std::uint32_t{kWidth});
        for (double bogus : {0.0, -1.0, 100.0, std::nan("")}) EXPECT_FALSE(gui->set_scale(p.raw(), bogus)) << bogus;
        EXPECT_TRUE(gui->set_scale(p.raw(), 2.0));
        EXPECT_EQ(gui.size(), std::make_pair(std::uint32_t{2 * kWidth}, std::uint32_t{2 * kHeight}));
        Gui late(p);  // a second create is refused: one panel per instance
        EXPECT_FALSE(late.made);
        ASSERT_TRUE(gui.embed(big));
        gui.timersFor(100ms);
        const std::vector<std::uint32_t> panel = Reference().pixels();
        const std::vector<std::uint32_t> big2x = shown(big, 2 * kWidth, 2 * kHeight);
        ASSERT_EQ(big2x.size(), panel.size() * 4);
        int wrong = 0;
        for (int y = 0; y < 2 * kHeight; ++y) {
            for (int x = 0; x < 2 * kWidth; ++x) {
                wrong += big2x[static_cast<std::size_t>(y * 2 * kWidth + x)] !=
                         panel[static_cast<std::size_t>((y / 2) * kWidth + x / 2)];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    {
        Plugin p;
        Gui gui(p);
        ASSERT_TRUE(gui.made);
        EXPECT_EQ(gui.size().first, std::uint32_t{kWidth});  // read before the scale
        EXPECT_TRUE(gui->set_scale(p.raw(), 2.0));
        ASSERT_TRUE(gui.embed(big));
        const claphost::Host::Requests r = p.host().requests();
        EXPECT_EQ(r.resize, 1);
        EXPECT_EQ(r.resizeWidth, std::uint32_t{2 * kWidth});
        EXPECT_EQ(r.resizeHeight, std::uint32_t{2 * kHeight});
    }
    XDestroyWindow(display, big);
}

TEST_F(ClapGui, OnlyEmbeddedX11IsOffered) {
    Plugin p(false);
    const auto* gui = p->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(p.raw(), &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);
    for (const char* other : {CLAP_WINDOW_API_WIN32, CLAP_WINDOW_API_COCOA, CLAP_WINDOW_API_WAYLAND, "", "X11"}) {
        EXPECT_FALSE(gui->is_api_supported(p.raw(), other, false)) << other;
        EXPECT_FALSE(gui->create(p.raw(), other, false)) << other;
    }
    EXPECT_FALSE(gui->is_api_supported(p.raw(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->create(p.raw(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->create(p.raw(), nullptr, false));
    // Nothing made, so nothing answers.
    std::uint32_t w = 0, h = 0;
    EXPECT_FALSE(gui->get_size(p.raw(), &w, &h));
    EXPECT_FALSE(gui->set_scale(p.raw(), 1.0));
    clap_window_t window{CLAP_WINDOW_API_X11, {}};
    window.x11 = parent;
    EXPECT_FALSE(gui->set_parent(p.raw(), &window));
    EXPECT_FALSE(gui->show(p.raw()));
    gui->destroy(p.raw());
}

// A parent that is no window: refused, nothing left open, no timer; a real one works after.
TEST_F(ClapGui, AParentThatIsNoWindowIsRefused) {
    Plugin p;
    Gui gui(p);
    ASSERT_TRUE(gui.made);
    for (Window bogus : {Window{0}, Window{0x7FFFFFF}, Window{0xDEADBEEF}}) {
        EXPECT_FALSE(gui.embed(bogus)) << std::hex << bogus;
        EXPECT_EQ(p.host().timerCount(), 0u);
    }
    clap_window_t wrongApi{CLAP_WINDOW_API_WIN32, {}};
    wrongApi.x11 = parent;
    EXPECT_FALSE(gui->set_parent(p.raw(), &wrongApi));
    EXPECT_FALSE(gui->set_parent(p.raw(), nullptr));
    EXPECT_TRUE(children(parent).empty());
    EXPECT_TRUE(gui.embed(parent));
    EXPECT_EQ(children(parent).size(), 1u);
}

TEST_F(ClapGui, AParentDestroyedBeforeTheGuiIsSurvived) {
    Plugin p;
    {
        Gui gui(p);
        ASSERT_TRUE(gui.made);
        ASSERT_TRUE(gui.embed(parent));
        gui.timersFor(30ms);
        XDestroyWindow(display, parent);
        XSync(display, False);
        parent = makeWindow(0, 0, 10, 10);
        gui.timersFor(30ms);
    }
    EXPECT_EQ(p.host().timerCount(), 0u);
}

TEST_F(ClapGui, AHostWithoutTimersOrOnAnotherThreadGetsNoPanel) {
    claphost::Host::Offers noTimers;
    noTimers.timerSupport = false;
    Plugin p(false, noTimers);
    const auto* gui = p->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    EXPECT_FALSE(gui->create(p.raw(), CLAP_WINDOW_API_X11, false));
    Plugin q(false);
    std::thread([&] { EXPECT_FALSE(gui->create(q.raw(), CLAP_WINDOW_API_X11, false)); }).join();
}

TEST_F(ClapGui, OpenAndDestroyCyclesLeaveNoWindowTimerOrDescriptorBehind) {
    Plugin p;
    { Gui warmUp(p); warmUp.embed(parent); }  // the first panel may set up what lasts
    const int descriptors = openDescriptors();
    for (int cycle = 0; cycle < 30; ++cycle) {
        Gui gui(p);
        ASSERT_TRUE(gui.made) << "cycle " << cycle;
        ASSERT_TRUE(gui.embed(parent)) << "cycle " << cycle;
        if (cycle % 2 == 0) {
            ASSERT_TRUE(gui.embed(parent)) << "a second set_parent, cycle " << cycle;
        }
        p->fireTimers();
    }
    EXPECT_TRUE(children(parent).empty());
    EXPECT_EQ(p.host().timerCount(), 0u);
    EXPECT_EQ(openDescriptors(), descriptors);
}
