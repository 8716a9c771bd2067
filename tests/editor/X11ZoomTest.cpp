// The zoomed editor in a real X window (run under xvfb-run with the X11 tests): the density
// comes from Xft.dpi as xrdb loads it into the server, or GDK_SCALE; the override and the
// host's factor come first and bad values fall back. Clicks and drags through XTest at 2x move
// the same parameters by the same amounts as at 1x.
// gtest first: Xlib defines macros (None, Bool) that clash with its names.
#include <gtest/gtest.h>

#include "LoadedModule.h"
#include "ScopedEnv.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using moduletest::ScopedEnv;

using namespace std::chrono_literals;
using Loaded = moduletest::Plugin;
using Image = std::vector<std::uint32_t>;

constexpr int kW = KRAVNIK_PANEL_WIDTH;
constexpr int kH = KRAVNIK_PANEL_HEIGHT;
constexpr int kParentX = 100;
constexpr int kParentY = 300;
constexpr vst::VstInt32 kHostScaleIndex = 0x50726553;  // 'PreS'
constexpr vst::VstIntPtr kHostScaleValue = 0x41654373;  // 'AeCs'
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Replaces the server's resource database with `text`, as a desktop session's xrdb does.
void loadResources(const std::string& text) {
    std::FILE* xrdb = popen("xrdb -nocpp -load", "w");
    ASSERT_NE(xrdb, nullptr);
    std::fputs(text.c_str(), xrdb);
    ASSERT_EQ(pclose(xrdb), 0) << "xrdb failed";
}

class ZoomedX11 : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        // Room for the largest zoom; the host resizes nothing in these tests.
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), kParentX, kParentY, kW * 3, kH * 3, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        loadResources("Xft.dpi: 192\n");
    }
    void TearDown() override {
        loadResources("");
        if (display == nullptr) return;
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    void idleFor(testhost::Instance& fx, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            fx.editIdle();
            std::this_thread::sleep_for(5ms);
        }
    }
    // The editor's window inside the parent, as the server has it.
    std::pair<unsigned, unsigned> childSize() {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::pair<unsigned, unsigned> size{0, 0};
        if (XQueryTree(display, parent, &root, &up, &children, &count) && count == 1) {
            int x = 0, y = 0;
            unsigned border = 0, depth = 0;
            XGetGeometry(display, children[0], &root, &x, &y, &size.first, &size.second, &border, &depth);
        }
        if (children != nullptr) XFree(children);
        return size;
    }
    Image windowImage(int zoom) {
        XImage* image = XGetImage(display, parent, 0, 0, kW * zoom, kH * zoom, AllPlanes, ZPixmap);
        Image out;
        if (image == nullptr) return out;
        for (int y = 0; y < kH * zoom; ++y) {
            for (int x = 0; x < kW * zoom; ++x) out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return out;
    }

    Display* display = nullptr;
    Window parent = 0;
};

Image headlessImage(int zoom) {
    Loaded headless;
    headless.access().setZoom(headless.effect(), zoom);
    headless.openHeadless();
    const std::uint32_t* p = headless.access().windowPixels(headless.effect());
    Image out(p, p + static_cast<std::size_t>(kW * zoom) * kH * zoom);
    for (std::uint32_t& pixel : out) pixel &= 0xFFFFFF;
    return out;
}

TEST_F(ZoomedX11, XftDpiOf192OpensAtTwoAndTheHostLearnsTheSize) {
    ScopedEnv noOverride("KRAVNIK_UI_SCALE", nullptr);
    ScopedEnv noGdk("GDK_SCALE", nullptr);
    Loaded asked;
    const testhost::EditorRect before = asked->editGetRect();
    ASSERT_NE(before.rect, nullptr);
    EXPECT_EQ(before.rect->right, kW * 2);
    EXPECT_EQ(before.rect->bottom, kH * 2);
    ASSERT_EQ(asked->editOpen(reinterpret_cast<void*>(parent)), 1);
    EXPECT_EQ(asked.access().isHeadless(asked.effect()), 0);
    EXPECT_EQ(asked.access().zoom(asked.effect()), 2);
    EXPECT_EQ(childSize(), (std::pair<unsigned, unsigned>{kW * 2, kH * 2}));
    // It read the size before the open; nothing to tell it.
    EXPECT_EQ(asked.host().calls().count(vst::audioMasterSizeWindow), 0);
    idleFor(*asked, 300ms);
    EXPECT_EQ(windowImage(2), headlessImage(2));
    asked->editClose();

    // A host that opens without asking is told before open returns.
    Loaded unasked;
    ASSERT_EQ(unasked->editOpen(reinterpret_cast<void*>(parent)), 1);
    EXPECT_EQ(unasked.host().calls().count(vst::audioMasterSizeWindow), 1);
    EXPECT_EQ(unasked.host().windowSize(), (testhost::Host::WindowSize{kW * 2, kH * 2}));
    EXPECT_EQ(unasked->editGetRect().rect->right, kW * 2);
    unasked->editClose();
}

TEST_F(ZoomedX11, SourcesInOrderAndBadValuesFallBack) {
    struct Case {
        const char* resources;
        const char* gdkScale;
        const char* override;
        std::optional<float> host;
        int zoom;
    };
    const Case cases[] = {
        {"Xft.dpi: 192\n", nullptr, nullptr, std::nullopt, 2},
        {"Xft.dpi: 288\n", nullptr, nullptr, std::nullopt, 3},
        {"Xft.dpi: 480\n", nullptr, nullptr, std::nullopt, 3},
        {"Xft.dpi: 120\n", nullptr, nullptr, std::nullopt, 1},
        {"Xft.dpi: 144\n", nullptr, nullptr, std::nullopt, 2},
        {"Xft.dpi: 96\n", "3", nullptr, std::nullopt, 1},
        {"Xft.dpi: abc\n", "2", nullptr, std::nullopt, 2},
        {"Xft.dpi: 0\n", "3", nullptr, std::nullopt, 3},
        {"Xft.dpi: -192\n", nullptr, nullptr, std::nullopt, 1},
        {"Xft.dpi: 9600\n", "2", nullptr, std::nullopt, 2},
        {"", "2", nullptr, std::nullopt, 2},
        {"", "nan", nullptr, std::nullopt, 1},
        {"", "100", nullptr, std::nullopt, 1},
        {"Xft.dpi: 192\n", nullptr, "3", std::nullopt, 3},
        {"Xft.dpi: 192\n", nullptr, "1", 3.0f, 1},
        {"Xft.dpi: 192\n", nullptr, nullptr, 1.0f, 1},
        {"Xft.dpi: 192\n", nullptr, nullptr, 3.0f, 3},
        // Bad overrides and host factors fall back to the display's density.
        {"Xft.dpi: 192\n", nullptr, "0", std::nullopt, 2},
        {"Xft.dpi: 192\n", nullptr, "-1", std::nullopt, 2},
        {"Xft.dpi: 192\n", nullptr, "nan", std::nullopt, 2},
        {"Xft.dpi: 192\n", nullptr, "100", std::nullopt, 2},
        {"Xft.dpi: 192\n", nullptr, "large", std::nullopt, 2},
        {"Xft.dpi: 192\n", nullptr, nullptr, 0.0f, 2},
        {"Xft.dpi: 192\n", nullptr, nullptr, -2.0f, 2},
        {"Xft.dpi: 192\n", nullptr, nullptr, kNaN, 2},
        {"Xft.dpi: 192\n", nullptr, nullptr, 100.0f, 2},
        {"Xft.dpi: 192\n", nullptr, "0", 3.0f, 3},
    };
    const Image expected[] = {headlessImage(1), headlessImage(2), headlessImage(3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "resources '" << c.resources << "', GDK_SCALE "
                                          << (c.gdkScale ? c.gdkScale : "(unset)") << ", override "
                                          << (c.override ? c.override : "(unset)") << ", host "
                                          << (c.host ? std::to_string(*c.host) : "(none)"));
        loadResources(c.resources);
        ScopedEnv gdk("GDK_SCALE", c.gdkScale);
        ScopedEnv override("KRAVNIK_UI_SCALE", c.override);
        Loaded live;
        if (c.host) {
            EXPECT_EQ(live->dispatch(vst::effVendorSpecific, kHostScaleIndex, kHostScaleValue, nullptr, *c.host), 1);
        }
        ASSERT_EQ(live->editOpen(reinterpret_cast<void*>(parent)), 1);
        EXPECT_EQ(live.access().zoom(live.effect()), c.zoom);
        const auto size = childSize();
        EXPECT_EQ(size, (std::pair<unsigned, unsigned>(kW * c.zoom, kH * c.zoom)));
        EXPECT_EQ(live->editGetRect().rect->right, kW * c.zoom);
        idleFor(*live, 60ms);
        // Never a broken window: the whole panel at that zoom.
        EXPECT_EQ(windowImage(c.zoom), expected[c.zoom - 1]);
        live->editClose();
        XSync(display, False);
    }
}

// One gesture in panel pixels: the press, the pointer's path and the keys held throughout.
struct Gesture {
    const char* name;
    int x, y;
    unsigned button;
    KeySym key;  // 0: none
    int dx, dy;  // moved in ten steps; 0, 0: a click
    int watched;
    float start;
};

const Gesture kGestures[] = {
    {"large knob 100 up", 49, 89, 1, 0, 0, -100, 5, 0.0f},
    {"small knob 120 right and 40 down", 196, 143, 1, 0, 120, 40, 18, 0.2f},
    {"shift 200 up", 49, 89, 1, XK_Shift_L, 0, -200, 5, 0.1f},
    {"ctrl-click resets", 463, 190, 1, XK_Control_L, 0, 0, 0, 0.9f},
    {"strip row 25: band", 460, 66 + 25, 1, 0, 0, 0, 2, 0.0f},
    {"strip row 24: low", 460, 66 + 24, 1, 0, 0, 0, 1, 0.0f},
    {"strip right click row 107", 460, 66 + 107, 3, 0, 0, 0, 4, 0.0f},
};

// Drives the gesture from a second connection at `zoom` window pixels per panel pixel.
void perform(const Gesture& g, int zoom, std::atomic<bool>& done) {
    Display* d = XOpenDisplay(nullptr);
    const int screen = DefaultScreen(d);
    const auto step = [d](auto action) {
        action();
        XSync(d, False);
        std::this_thread::sleep_for(30ms);
    };
    // The last window pixel of each panel pixel's block: the mapping must round down.
    const auto at = [&](int px, int py) {
        XTestFakeMotionEvent(d, screen, kParentX + px * zoom + zoom - 1, kParentY + py * zoom + zoom - 1, 0);
    };
    const KeyCode key = g.key != 0 ? XKeysymToKeycode(d, g.key) : 0;
    step([&] { at(g.x, g.y); });
    if (key != 0) step([&] { XTestFakeKeyEvent(d, key, True, 0); });
    step([&] { XTestFakeButtonEvent(d, g.button, True, 0); });
    if (g.dx != 0 || g.dy != 0) {
        for (int i = 1; i <= 10; ++i) step([&] { at(g.x + g.dx * i / 10, g.y + g.dy * i / 10); });
    }
    step([&] { XTestFakeButtonEvent(d, g.button, False, 0); });
    if (key != 0) step([&] { XTestFakeKeyEvent(d, key, False, 0); });
    XCloseDisplay(d);
    done.store(true);
}

struct Outcome {
    std::vector<testhost::HostEvent> events;
    float value;
};

TEST_F(ZoomedX11, XTestGesturesAtTwoMoveWhatTheyMoveAtOne) {
    ScopedEnv noGdk("GDK_SCALE", nullptr);
    const auto outcome = [&](const Gesture& g, const char* override) {
        ScopedEnv scale("KRAVNIK_UI_SCALE", override);
        Loaded live;
        EXPECT_EQ(live->editOpen(reinterpret_cast<void*>(parent)), 1);
        live->setParameter(g.watched, g.start);
        idleFor(*live, 100ms);
        live.host().calls().clear();
        std::atomic<bool> done{false};
        std::thread mouse(perform, std::cref(g), live.access().zoom(live.effect()), std::ref(done));
        while (!done.load()) {
            live->editIdle();
            std::this_thread::sleep_for(5ms);
        }
        mouse.join();
        idleFor(*live, 50ms);
        Outcome out{live.events(), live->getParameter(g.watched)};
        live->editClose();
        XSync(display, False);
        return out;
    };
    for (const Gesture& g : kGestures) {
        SCOPED_TRACE(g.name);
        const Outcome one = outcome(g, "1");
        const Outcome two = outcome(g, nullptr);  // Xft.dpi 192
        ASSERT_FALSE(one.events.empty()) << "the gesture reached the panel";
        EXPECT_EQ(two.value, one.value);
        if (g.dx == 0 && g.dy == 0) {
            EXPECT_EQ(two.events, one.events);
            continue;
        }
        // A drag's intermediate values depend on when the loop read the pointer; its
        // gesture, parameter and end value do not.
        ASSERT_GE(two.events.size(), 3u);
        EXPECT_EQ(two.events.front(), one.events.front());
        EXPECT_EQ(two.events.back(), one.events.back());
        for (const testhost::HostEvent& e : two.events) EXPECT_EQ(e.index, g.watched);
        EXPECT_EQ(two.events[two.events.size() - 2].value, one.events[one.events.size() - 2].value);
    }
}

}  // namespace
