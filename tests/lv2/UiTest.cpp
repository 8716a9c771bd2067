// The UI binary under a virtual X server (label xvfb), hosted as lilv finds it with a parent
// window of the test's own: it embeds the panel the VST 2 module shows, port_event for every
// port redraws what it should, a drag writes the port inside a touch gesture, echoed writes
// cause no new ones, and open/close cycles leave no window or file descriptor behind.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "LilvHost.h"
#include "UiHost.h"
#include "LoadedModule.h"
#include "OpenDescriptors.h"
#include "X11Window.h"
#include "XTestDrag.h"

// Last: Xlib's macros (Bool, None) would break the LV2 headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using lv2test::UiHost;
using lv2test::uiDescriptor;
using lv2test::Written;

constexpr int kWidth = 512;
constexpr int kHeight = 237;
constexpr int kParentX = 60;
constexpr int kParentY = 200;

class X11Ui : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
        parent = x11test::openParent(display, kParentX, kParentY, kWidth, kHeight);
    }
    void TearDown() override {
        if (display == nullptr) return;
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    std::vector<Window> children() { return x11test::children(display, parent); }
    std::vector<std::uint32_t> shown() { return x11test::pixels(display, parent, 0, 0, kWidth, kHeight); }

    Display* display = nullptr;
    Window parent = 0;
};

// The headless panel of the VST 2 module for the same parameter values.
using Reference = moduletest::PanelReference;

// The parameter ports' defaults, as the bundle gives them.
std::vector<float> portDefaults() {
    lv2test::World world;
    std::vector<float> mins(lv2test::kNumPorts), maxs(lv2test::kNumPorts), defaults(lv2test::kNumPorts);
    lilv_plugin_get_port_ranges_float(world.plugin(), mins.data(), maxs.data(), defaults.data());
    return defaults;
}

// Pixels that differ between two renders, as the rectangle around them (empty: none).
struct Box {
    int left = kWidth, top = kHeight, right = 0, bottom = 0;
    bool empty() const { return right <= left; }
};
Box changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Box box;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (a[static_cast<std::size_t>(y * kWidth + x)] == b[static_cast<std::size_t>(y * kWidth + x)]) continue;
            box.left = std::min(box.left, x), box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

TEST_F(X11Ui, embeds_the_panel_in_the_parent_and_asks_for_its_size) {
    UiHost ui(parent);
    ASSERT_NE(ui.handle, nullptr);
    ASSERT_NE(ui.idleInterface, nullptr);
    const auto kids = children();
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ui.widget), kids[0]);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, kids[0], &attributes);
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    ASSERT_EQ(ui.resized.size(), 1u);
    EXPECT_EQ(ui.resized[0], std::make_pair(kWidth, kHeight));
    EXPECT_EQ(ui.idle(), 0);
}

TEST_F(X11Ui, without_a_parent_window_there_is_no_ui) {
    LV2UI_Widget widget = nullptr;
    const LV2_Feature* none[] = {nullptr};
    const LV2UI_Descriptor& d = uiDescriptor();
    EXPECT_EQ(d.instantiate(&d, lv2test::kPluginUri, KRAVNIK_LV2_BUNDLE "/", nullptr, nullptr, &widget, none), nullptr);
    EXPECT_TRUE(children().empty());
}

// Each parameter port moved in turn to a value whose knob, button or readout differs from the
// one before; after each, the window equals the module's headless panel for the same values.
TEST_F(X11Ui, port_event_for_every_parameter_redraws_as_the_vst2_panel) {
    UiHost ui(parent);
    ASSERT_NE(ui.handle, nullptr);
    Reference reference;
    ui.idleFor(100ms);
    ASSERT_EQ(shown(), reference.pixels()) << "the panel at its defaults";
    const std::vector<float> defaults = portDefaults();
    for (std::uint32_t port = 0; port < 30; ++port) {
        const bool isSwitch = port >= 1 && port <= 4;
        const float value = isSwitch ? (defaults[port] >= 0.5f ? 0.0f : 1.0f) : (defaults[port] > 0.5f ? 0.13f : 0.71f);
        const std::vector<std::uint32_t> before = shown();
        ui.portEvent(port, value);
        reference.set(static_cast<int>(port), value);
        ui.idleFor(30ms);
        const std::vector<std::uint32_t> after = shown();
        EXPECT_FALSE(changed(before, after).empty()) << "port " << port << " redrew nothing";
        EXPECT_EQ(after, reference.pixels()) << "port " << port;
    }
    EXPECT_TRUE(ui.written.empty()) << "values from the host were written back";
}

// A lit lamp changes its 13 x 13 pixels and nothing else; dark again, the panel is as before.
TEST_F(X11Ui, lamp_ports_light_and_darken_their_lamp_only) {
    UiHost ui(parent);
    ASSERT_NE(ui.handle, nullptr);
    ui.idleFor(100ms);
    const std::vector<std::uint32_t> dark = shown();
    for (std::uint32_t a = 0; a < 5; ++a) {
        ui.portEvent(lv2port::kFirstLamp + a, 1.0f);
        ui.idleFor(30ms);
        const Box box = changed(dark, shown());
        const int left = 18 + 83 * static_cast<int>(a);
        EXPECT_FALSE(box.empty()) << "lamp " << a;
        EXPECT_GE(box.left, left) << "lamp " << a;
        EXPECT_LE(box.right, left + 13) << "lamp " << a;
        EXPECT_GE(box.top, 70) << "lamp " << a;
        EXPECT_LE(box.bottom, 83) << "lamp " << a;
        ui.portEvent(lv2port::kFirstLamp + a, 0.0f);
        ui.idleFor(30ms);
        EXPECT_EQ(shown(), dark) << "lamp " << a;
    }
}

// A drag of 100 pixels up on the Samplerate knob while the host's UI thread idles.
void drag(UiHost& ui) {
    std::atomic<bool> done{false};
    std::thread mouse(dragUpThroughXTest, kParentX + 49, kParentY + 89, std::ref(done));
    while (!done.load()) {
        ui.idle();
        std::this_thread::sleep_for(5ms);
    }
    mouse.join();
    ui.idleFor(50ms);
}

class Drag : public X11Ui, public ::testing::WithParamInterface<bool> {};

// With the echo (Ardour sends every write back) and without (jalv): the port is written inside
// one touch gesture, the echo causes no further write, and the panel shows the last value.
TEST_P(Drag, writes_the_port_inside_a_touch_gesture) {
    const bool echo = GetParam();
    UiHost ui(parent);
    ASSERT_NE(ui.handle, nullptr);
    ui.portEvent(5, 0.0f);
    ui.idleFor(100ms);
    drag(ui);
    ASSERT_FALSE(ui.written.empty());
    for (const Written& w : ui.written) EXPECT_EQ(w.port, 5u);
    EXPECT_NEAR(ui.written.back().value, 0.5f, 1e-5f);
    ASSERT_EQ(ui.touched.size(), 2u);
    EXPECT_EQ(ui.touched[0].port, 5u);
    EXPECT_TRUE(ui.touched[0].grabbed);
    EXPECT_EQ(ui.touched[1].port, 5u);
    EXPECT_FALSE(ui.touched[1].grabbed);
    const std::size_t writes = ui.written.size();
    if (echo) {
        const std::vector<Written> sent = ui.written;
        for (const Written& w : sent) ui.portEvent(w.port, w.value);
        ui.idleFor(50ms);
        EXPECT_EQ(ui.written.size(), writes) << "the echo was written back";
    }
    Reference reference;
    reference.set(5, ui.written.back().value);
    EXPECT_EQ(shown(), reference.pixels());
}

INSTANTIATE_TEST_SUITE_P(Hosts, Drag, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Echoing" : "Silent"; });

// A host that offers no ui:touch still gets the writes.
TEST_F(X11Ui, a_host_without_touch_still_gets_the_writes) {
    UiHost ui(parent, false, false);
    ASSERT_NE(ui.handle, nullptr);
    ui.portEvent(5, 0.0f);
    ui.idleFor(100ms);
    drag(ui);
    ASSERT_FALSE(ui.written.empty());
    EXPECT_NEAR(ui.written.back().value, 0.5f, 1e-5f);
    EXPECT_TRUE(ui.touched.empty());
    EXPECT_TRUE(ui.resized.empty());
}

// Two plug-ins' windows open at once in one host: each panel shows its own values.
TEST_F(X11Ui, two_uis_at_once_each_show_their_own_values) {
    Window second = XCreateSimpleWindow(display, DefaultRootWindow(display), kParentX, kParentY + kHeight + 20, kWidth,
                                        kHeight, 0, 0, 0);
    XMapWindow(display, second);
    XSync(display, False);
    {
        UiHost a(parent);
        UiHost b(second);
        ASSERT_NE(a.handle, nullptr);
        ASSERT_NE(b.handle, nullptr);
        a.portEvent(7, 0.9f);
        b.portEvent(7, 0.1f);
        for (int i = 0; i < 10; ++i) {
            a.idle();
            b.idle();
            std::this_thread::sleep_for(5ms);
        }
        Reference reference;
        reference.set(7, 0.9f);
        EXPECT_EQ(shown(), reference.pixels());
        const Window first = parent;
        parent = second;
        reference.set(7, 0.1f);
        EXPECT_EQ(shown(), reference.pixels());
        parent = first;
    }
    XDestroyWindow(display, second);
}

// A host that destroys its window before cleaning the UI up (suil's GTK socket can go first)
// must survive the cleanup.
TEST_F(X11Ui, a_parent_destroyed_before_cleanup_is_survived) {
    auto ui = std::make_unique<UiHost>(parent);
    ASSERT_NE(ui->handle, nullptr);
    ui->idleFor(30ms);
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    EXPECT_EQ(ui->idle(), 0);
    ui.reset();
    XSync(display, False);
}

// A host that sends ui:scaleFactor 2 (a HiDPI screen) gets the panel at twice its size: the
// window and the size asked for are 1024 x 474, every panel pixel a 2 x 2 block.
TEST_F(X11Ui, a_scale_factor_of_2_opens_the_panel_at_twice_its_size) {
    Window big = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 2 * kWidth, 2 * kHeight, 0, 0, 0);
    XMapWindow(display, big);
    XSync(display, False);
    {
        UiHost ui(big, true, true, 2.0f);
        ASSERT_NE(ui.handle, nullptr);
        ASSERT_EQ(ui.resized.size(), 1u);
        EXPECT_EQ(ui.resized[0], std::make_pair(2 * kWidth, 2 * kHeight));
        ui.idleFor(100ms);
        XSync(display, False);
        XImage* image = XGetImage(display, big, 0, 0, 2 * kWidth, 2 * kHeight, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        const std::vector<std::uint32_t> panel = Reference().pixels();
        int wrong = 0;
        for (int y = 0; y < 2 * kHeight; ++y) {
            for (int x = 0; x < 2 * kWidth; ++x) {
                const auto shownPixel = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
                if (shownPixel != panel[static_cast<std::size_t>((y / 2) * kWidth + x / 2)]) ++wrong;
            }
        }
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0);
    }
    XDestroyWindow(display, big);
}

TEST_F(X11Ui, fifty_open_close_cycles_leave_no_window_or_descriptor_behind) {
    { UiHost warmUp(parent); }  // the first instance may set up what lasts (fonts, caches)
    const int descriptors = openDescriptors();
    for (int cycle = 0; cycle < 50; ++cycle) {
        UiHost ui(parent);
        ASSERT_NE(ui.handle, nullptr) << "cycle " << cycle;
        ui.portEvent(static_cast<std::uint32_t>(cycle % 30), 0.5f);
        ui.idle();
    }
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(openDescriptors(), descriptors);
}

}  // namespace
